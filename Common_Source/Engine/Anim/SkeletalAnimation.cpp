/*
 * Implements the skeleton instance on top of the skeletal runtime: skeleton data is read once from
 * JSON and shared by clones, while each instance owns its skeleton, state data and animation
 * state. Playing calls drive track 0 and record its animation name in trackAnimations; the
 * runtime's entry listener reports completions and "play_sound" events back through the state's
 * rendererObject. Drawing walks the draw order and appends triangles for region and mesh
 * attachments to one module-wide vertex batch, flushing it when the page texture or blend mode
 * changes; clipping attachments clip the slots that follow, and upright regions may be trimmed to
 * their page's visible part.
 */
#include "Engine/Anim/SkeletalAnimation.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/SkeletonAtlas.h"
#include "Engine/Texture/Texture.h"
#include "Platform/Log.h"
#include "skeletal/AnimationState.h"
#include "skeletal/Atlas.h"
#include "skeletal/Bone.h"
#include "skeletal/ClippingAttachment.h"
#include "skeletal/Event.h"
#include "skeletal/EventData.h"
#include "skeletal/Extension.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/RegionAttachment.h"
#include "skeletal/Skeleton.h"
#include "skeletal/SkeletonClipping.h"
#include "skeletal/SkeletonJson.h"
#include "skeletal/Slot.h"

// OnStateEvent checks it before each call, so leaving it empty just drops sound events.
std::function<void(const std::string&)> SkeletonSoundEventHandler;

// ---- Shared batch ----

namespace {
// Two triangles over the runtime's four corners (0 bottom-right, 1 bottom-left, 2 top-left, 3
// top-right): 0-1-2 and 2-3-0, sharing the diagonal 0-2.
const unsigned short kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// Shared by every instance; it only grows, to the largest mesh drawn so far.
std::vector<float>& WorldVertexScratch() {
  static std::vector<float> scratch;
  return scratch;
}

// Any other blend mode of the runtime, the normal one included, draws as alpha.
int BlendModeOf(const skSlot* slot) {
  switch (slot->data->blendMode) {
    case SP_BLEND_MODE_ADDITIVE: return kBlendModeAdditive;
    case SP_BLEND_MODE_MULTIPLY: return kBlendModeMultiply;
    default: return kBlendModeAlpha;
  }
}

// The page's rendererObject holds the engine texture; null when the attachment has no region or
// the region no page.
Texture* PageTexture(void* atlasRegion) {
  auto* region = static_cast<skAtlasRegion*>(atlasRegion);
  return region && region->page ? static_cast<Texture*>(region->page->rendererObject) : nullptr;
}

// Without a renderer the bytes come from PackColorBytes, so colours can be packed before a
// renderer exists.
void PackColor(uint8_t out[4], const Color& c) {
  if (MainRenderer)
    MainRenderer->PackColor(out, &c);
  else
    PackColorBytes(out, c);
}

// skeleton x slot x attachment colour; alpha also x the instance's alpha.
Color SlotColor(const skSkeleton* skeleton, const skSlot* slot, const skColor& attachment, float alpha) {
  // For example skeleton alpha 1, slot alpha 0.5, attachment alpha 1 and instance alpha 0.5 give
  // alpha 0.25.
  const skColor& k = skeleton->color;
  const skColor& s = slot->color;
  return {k.r * s.r * attachment.r, k.g * s.g * attachment.g, k.b * s.b * attachment.b,
          k.a * s.a * attachment.a * alpha};
}

// The quad of a region: corners through the bone, in the runtime's corner order (bottom-right,
// bottom-left, top-left, top-right), emitted as two triangles.
void RegionCorners(skRegionAttachment* region, skSlot* slot, float world[8]) {
  // Offset 0, stride 2: four x, y pairs in skeleton space, before the instance position is added.
  skRegionAttachment_computeWorldVertices(region, slot->bone, world, 0, 2);
}

void AppendQuad(std::vector<Vertex>& out, const float world[8], const float uvs[8], Vec2 at, const uint8_t color[4],
                float z) {
  for (unsigned short i : kQuadIndices) {
    Vertex v;
    v.x = at.x + world[i * 2];
    // Subtracted because the skeleton's y grows upward while the window's grows downward.
    v.y = at.y - world[i * 2 + 1];
    v.z = z;
    v.r = color[0], v.g = color[1], v.b = color[2], v.a = color[3];
    v.u = uvs[i * 2];
    v.v = uvs[i * 2 + 1];
    out.push_back(v);
  }
}

// Null for a missing skeleton or slot, an empty slot or a non-region attachment; outSlot is
// written only on success.
skRegionAttachment* SlotRegion(const skSkeleton* skeleton, const std::string& slotName, skSlot** outSlot) {
  if (!skeleton) return nullptr;
  skSlot* slot = skSkeleton_findSlot(skeleton, slotName.c_str());
  if (!slot || !slot->attachment || slot->attachment->type != SP_ATTACHMENT_REGION) return nullptr;
  if (outSlot) *outSlot = slot;
  return reinterpret_cast<skRegionAttachment*>(slot->attachment);
}

// Texture coordinates of an upright picture over the quad's corners.
const float kUprightUVs[8] = {1, 1, 0, 1, 0, 0, 1, 0};
}  // namespace

std::vector<Vertex>& SkeletonBatch() {
  static std::vector<Vertex> batch;
  return batch;
}

// Indices pick vertices, so a quad costs six vertices and no index buffer; z is fixed at 2 here,
// unlike AppendQuad's caller-given z.
void EmitTriangles(const float* worldVertices, const unsigned short* indices, int count, const float* uvs,
                   Vec2 position, const uint8_t color[4]) {
  std::vector<Vertex>& batch = SkeletonBatch();
  for (int i = 0; i < count; ++i) {
    int k = indices[i];
    Vertex v;
    v.x = position.x + worldVertices[k * 2];
    v.y = position.y - worldVertices[k * 2 + 1];
    v.z = 2.0f;
    v.r = color[0], v.g = color[1], v.b = color[2], v.a = color[3];
    v.u = uvs[k * 2];
    v.v = uvs[k * 2 + 1];
    batch.push_back(v);
  }
}

namespace {
// The visible part of an atlas region (the page's image units), by the region's texture
// coordinates: measured once per region.
struct RegionPart {
  // uv is the cache key (the region's texture rectangle), part its visible rectangle padded by one
  // texel, and shows the result of VisiblePartOf.
  FloatRect uv, part;
  bool shows = false;
};

// A region's quad (corners and texture coordinates in the runtime's order: bottom-right,
// bottom-left, top-left, top-right) cut down to its visible part and the texel beside it, when the
// region is upright on a measured page and its blend leaves clear texels without effect. False
// when the quad is to be emitted whole.
bool EmitTrimmedRegion(const float corners[8], const float uvs[8], const Texture* page, int blendMode, Vec2 position,
                       const uint8_t color[4]) {
  int src = 0, dst = 0;
  BlendPairForMode(blendMode, src, dst);
  // Only pages with measured visible cells, and blends under which clear texels change nothing,
  // can lose the clear border; otherwise the quad is drawn whole.
  if (!page || page->atlas || page->visibleCells.empty() || !ClearTexelsChangeNothing(src, -1)) return false;
  if (!(page->uvScale == Vec2(1, 1)) || !(page->uvOffset == Vec2(0, 0))) return false;
  // Upright: u changes from left to right only, v from top to bottom only.
  const FloatRect uv(uvs[4], uvs[5], uvs[0], uvs[1]);
  // The other two corners must match that rectangle and it must have positive width and height;
  // rotated or flipped regions draw whole.
  if (uvs[6] != uv.x1 || uvs[7] != uv.y0 || uvs[2] != uv.x0 || uvs[3] != uv.y1 || !(uv.x1 > uv.x0) || !(uv.y1 > uv.y0))
    return false;
  // One list per page texture, searched linearly by the region's texture rectangle, so each region
  // is measured on its first draw only.
  static std::unordered_map<const Texture*, std::vector<RegionPart>> parts;
  std::vector<RegionPart>& known = parts[page];
  auto found = std::find_if(known.begin(), known.end(), [&](const RegionPart& p) { return p.uv == uv; });
  if (found == known.end()) {
    RegionPart p;
    p.uv = uv;
    FloatRect visible;
    p.shows = page->VisiblePartOf(uv, visible);
    const float w = (float)page->imageWidth, h = (float)page->imageHeight;
    // Padded by one texel on each side: on a 512-wide page that is 1/512, about 0.002, in u.
    p.part = FloatRect(visible.x0 - 1 / w, visible.y0 - 1 / h, visible.x1 + 1 / w, visible.y1 + 1 / h);
    known.push_back(p);
    found = known.end() - 1;
  }
  // When VisiblePartOf found no part, the quad is emitted whole.
  if (!found->shows) return false;
  // Top-left, top-right, bottom-left, bottom-right, in the window's y.
  Vec3 p0(position.x + corners[4], position.y - corners[5], 2.0f), p1(position.x + corners[6], position.y - corners[7], 2.0f);
  Vec3 p2(position.x + corners[2], position.y - corners[3], 2.0f), p3(position.x + corners[0], position.y - corners[1], 2.0f);
  FloatRect tex = uv;
  bool empty = false;
  // False leaves the whole quad to the caller; empty means nothing of the region shows, so nothing
  // is emitted but the quad counts as handled.
  if (!TrimQuadToPart(p0, p1, p2, p3, tex, found->part, empty)) return false;
  if (empty) return true;
  // Back in the runtime's corner order so kQuadIndices builds the same two triangles.
  const float world[8] = {p3.x, p3.y, p2.x, p2.y, p0.x, p0.y, p1.x, p1.y};
  // The cut texture rectangle in the same order: bottom-right (u1, v1), bottom-left (u0, v1),
  // top-left (u0, v0), top-right (u1, v0).
  const float cut[8] = {tex.x1, tex.y1, tex.x0, tex.y1, tex.x0, tex.y0, tex.x1, tex.y0};
  std::vector<Vertex>& batch = SkeletonBatch();
  for (unsigned short i : kQuadIndices) {
    Vertex v;
    v.x = world[i * 2], v.y = world[i * 2 + 1], v.z = 2.0f;
    v.r = color[0], v.g = color[1], v.b = color[2], v.a = color[3];
    v.u = cut[i * 2], v.v = cut[i * 2 + 1];
    batch.push_back(v);
  }
  return true;
}
}  // namespace

void FlushSkeletonBatch(Texture* texture) {
  std::vector<Vertex>& batch = SkeletonBatch();
  // Cleared even without a renderer, so vertices do not pile up across frames.
  if (batch.empty() || !MainRenderer) {
    batch.clear();
    return;
  }
  SetTexture(texture);
  DrawTriangleList(batch.data(), (int)batch.size());
  batch.clear();
}

void FlushSkeletonBatchWithBlend(int blendMode, Texture* texture) {
  // Without a renderer the batch is only discarded, and no blend state is touched.
  if (!MainRenderer) return FlushSkeletonBatch(texture);
  SetBlendMode(blendMode);
  FlushSkeletonBatch(texture);
  RestoreBlend();
}

char* ReadSkeletonFile(const std::string& fileName, int* outSize) {
  Store& store = GetStore();
  int count = 0;
  const uint8_t* bytes = store.GetData(fileName, count);
  // Fetched data is released on every return path; for example a 120-byte entry becomes a 121-byte
  // buffer with a zero at the end and outSize 120.
  if (!bytes || count <= 0) {
    if (bytes) store.Release(fileName);
    return nullptr;
  }
  char* text = SK_MALLOC(char, (size_t)count + 1);
  std::memcpy(text, bytes, (size_t)count);
  text[count] = 0;
  if (outSize) *outSize = count;
  store.Release(fileName);
  return text;
}

// ---- Construction ----

SkeletalAnimation::SkeletalAnimation(const std::string& name_, const std::string& atlasName, float scale)
    : name(name_), dataScale(scale) {
  // A name not in the atlas pool leaves atlas null, and the reader is then created with no atlas.
  atlas = FindSkeletonAtlas(atlasName);
  std::string file = name + ".json";
  int size = 0;
  char* text = ReadSkeletonFile(file, &size);
  // skeleton stays null, so IsLoaded is false and LoadInstance logs loadError.
  if (!text) {
    loadError = "Unable to read skeleton file: " + file;
    return;
  }
  skSkeletonJson* reader = skSkeletonJson_create(atlas ? atlas->atlas : nullptr);
  // The scale is applied while reading, so every length in the data is already scaled; DataScale
  // reports it.
  reader->scale = scale;
  skSkeletonData* read = skSkeletonJson_readSkeletonData(reader, text);
  if (!read) loadError = file + ": " + (reader->error ? reader->error : "unreadable skeleton");
  // The reader and the text are freed on both paths before the failure return.
  skSkeletonJson_dispose(reader);
  SK_FREE(text);
  if (!read) return;
  // Owned through the shared pointer with the runtime's disposer, so the data is freed when the
  // last instance sharing it is deleted.
  data.reset(read, skSkeletonData_dispose);
  InitState();
}

// The clone shares the data but builds its own skeleton and state, so it plays independently; an
// unloaded source gives an unloaded clone.
SkeletalAnimation::SkeletalAnimation(const SkeletalAnimation& other)
    : name(other.name), atlas(other.atlas), data(other.data), dataScale(other.dataScale) {
  if (data) InitState();
}

// Only the runtime objects built by InitState are disposed; the data goes with the shared pointer
// and the atlas belongs to the pool.
SkeletalAnimation::~SkeletalAnimation() {
  if (state) skAnimationState_dispose(state);
  if (stateData) skAnimationStateData_dispose(stateData);
  if (skeleton) skSkeleton_dispose(skeleton);
}

void SkeletalAnimation::InitState() {
  skeleton = skSkeleton_create(data.get());
  stateData = skAnimationStateData_create(data.get());
  // With no default mix, switching animations cuts at once unless SetMix gave that pair a time.
  stateData->defaultMix = 0;
  state = skAnimationState_create(stateData);
  // Lets OnStateEvent get from the state back to this instance.
  state->rendererObject = this;
  // Zero-time update and apply pose the skeleton at once, so a fresh instance can draw before its
  // first frame.
  skSkeleton_update(skeleton, 0);
  skAnimationState_update(state, 0);
  skAnimationState_apply(state, skeleton);
  skSkeleton_updateWorldTransform(skeleton);
}

void SkeletalAnimation::Reset() {
  // SetScale rewrites the root scale at once; Stop acts only when playing, so an idle instance
  // keeps its current pose.
  SetScale(1, 1);
  finishCallback = nullptr;
  finishContext = nullptr;
  completionListeners.clear();
  timeScale = 1.0f;
  reusable = true;
  keepPlaying = false;
  userValues[0] = userValues[1] = 0;
  Stop();
}

// ---- Playing ----

namespace {
skAnimation* FindAnimation(const std::shared_ptr<skSkeletonData>& data, const std::string& name) {
  return data ? skSkeletonData_findAnimation(data.get(), name.c_str()) : nullptr;
}
}  // namespace

bool SkeletalAnimation::HasAnimation(const std::string& animationName) const {
  return FindAnimation(data, animationName) != nullptr;
}

void SkeletalAnimation::SetMix(const std::string& from, const std::string& to, float seconds) {
  // Ignored for an unloaded instance or when either name is not an animation of the data.
  if (!stateData || !HasAnimation(from) || !HasAnimation(to)) return;
  skAnimationStateData_setMixByName(stateData, from.c_str(), to.c_str(), seconds);
}

void SkeletalAnimation::Play(const std::string& skinName, const std::string& animationName, bool loop) {
  skAnimation* animation = FindAnimation(data, animationName);
  // An unknown animation stops the instance instead of keeping the previous one playing.
  if (!animation) {
    Stop();
    return;
  }
  trackAnimations[0] = animationName;
  // Undoes any earlier SetDurationMs, so every Play starts at normal speed.
  timeScale = 1.0f;
  SetSkin(skinName);
  skTrackEntry* entry = skAnimationState_setAnimation(state, 0, animation, loop ? 1 : 0);
  // The runtime reports through each entry's listener, so every new entry needs it.
  InstallListener(entry);
  playing = true;
}

// Unlike Play, this neither sets playing nor changes skin or timeScale; null for an unknown
// animation.
skTrackEntry* SkeletalAnimation::SetAnimation(const std::string& animationName, bool loop) {
  skAnimation* animation = FindAnimation(data, animationName);
  if (!animation) return nullptr;
  trackAnimations[0] = animationName;
  skTrackEntry* entry = skAnimationState_setAnimation(state, 0, animation, loop ? 1 : 0);
  InstallListener(entry);
  return entry;
}

// trackAnimations is not updated here; OnStateEvent records the queued name when the current entry
// completes.
skTrackEntry* SkeletalAnimation::QueueAnimation(const std::string& animationName, bool loop, float delay) {
  skAnimation* animation = FindAnimation(data, animationName);
  if (!animation) return nullptr;
  skTrackEntry* entry = skAnimationState_addAnimation(state, 0, animation, loop ? 1 : 0, delay);
  InstallListener(entry);
  return entry;
}

void SkeletalAnimation::Stop() {
  // Does nothing for an idle instance, so a second Stop or a Reset of an idle one leaves the pose
  // alone.
  if (!playing) return;
  trackAnimations.clear();
  playing = false;
  skAnimationState_clearTracks(state);
  // The setup pose also resets the root bone's scale, which is why ApplyRootScale reapplies scaleX
  // and scaleY afterwards.
  skSkeleton_setBonesToSetupPose(skeleton);
  skSkeleton_setSlotsToSetupPose(skeleton);
  ApplyRootScale();
}

void SkeletalAnimation::SetSkin(const std::string& skinName) {
  // An empty name keeps the current skin.
  if (skinName.empty() || !skeleton) return;
  skSkeleton_setSkinByName(skeleton, skinName.c_str());
  skSkeleton_setSlotsToSetupPose(skeleton);
}

void SkeletalAnimation::ApplyRootScale() {
  if (!skeleton) return;
  // Only a bone named "root" is scaled; without one the world transform is still recomputed.
  if (skBone* root = skSkeleton_findBone(skeleton, "root")) {
    root->scaleX = scaleX;
    root->scaleY = scaleY;
  }
  skSkeleton_updateWorldTransform(skeleton);
}

void SkeletalAnimation::SetScale(float x, float y) {
  scaleX = x;
  scaleY = y;
  ApplyRootScale();
}

std::string SkeletalAnimation::GetAnimationName() const {
  // Track 0 only; empty after Stop or before any animation was set.
  auto it = trackAnimations.find(0);
  return it == trackAnimations.end() ? std::string() : it->second;
}

float SkeletalAnimation::GetAnimationDurationMs(const std::string& animationName) const {
  skAnimation* animation = FindAnimation(data, animationName);
  // For example a 1.5 s animation at timeScale 2 gives 750 ms; 0 for an unknown name or a
  // timeScale of 0.
  if (!animation || timeScale == 0) return 0;
  return animation->duration * 1000.0f / timeScale;
}

float SkeletalAnimation::GetDurationMs() const {
  auto it = trackAnimations.find(0);
  return it == trackAnimations.end() ? 0.0f : GetAnimationDurationMs(it->second);
}

void SkeletalAnimation::SetDurationMs(float ms) {
  if (trackAnimations.empty() || !(ms > 0)) return;
  // For example a 2 s animation at timeScale 1 measures 2000 ms, and SetDurationMs(500) then sets
  // timeScale 4; zero, negative or NaN ms are ignored.
  timeScale = GetDurationMs() / ms;
}

float SkeletalAnimation::GetTrackTime() const {
  skTrackEntry* entry = state ? skAnimationState_getCurrent(state, 0) : nullptr;
  return entry ? entry->trackTime : 0.0f;
}

void SkeletalAnimation::SetTrackTime(float seconds) {
  // Written only when track 0 has an entry; the seconds are not scaled by timeScale.
  if (skTrackEntry* entry = state ? skAnimationState_getCurrent(state, 0) : nullptr) entry->trackTime = seconds;
}

float SkeletalAnimation::GetTrackDuration() const {
  skTrackEntry* entry = state ? skAnimationState_getCurrent(state, 0) : nullptr;
  return entry && entry->animation ? entry->animation->duration : 0.0f;
}

void SkeletalAnimation::Update(float frameStepMs) {
  if (!skeleton) return;
  // For example a 16 ms frame at timeScale 0.5 advances 0.008 s.
  float dt = timeScale * frameStepMs / 1000.0f;
  skSkeleton_update(skeleton, dt);
  skAnimationState_update(state, dt);
  skAnimationState_apply(state, skeleton);
  skSkeleton_updateWorldTransform(skeleton);
}

void SkeletalAnimation::AdvanceAndApply(float seconds) {
  if (!skeleton) return;
  skSkeleton_update(skeleton, seconds);
  skAnimationState_update(state, seconds);
  skAnimationState_apply(state, skeleton);
  skSkeleton_updateWorldTransform(skeleton);
}

// ---- Events ----

namespace {
void OnStateEvent(skAnimationState* state, skEventType type, skTrackEntry* entry, skEvent* event) {
  // Set by InitState; a state without it is ignored.
  auto* self = static_cast<SkeletalAnimation*>(state->rendererObject);
  if (!self) return;
  if (type == SP_ANIMATION_COMPLETE) {
    // Completions of looping entries are ignored, so listeners and the finish callback run only
    // for non-looping ones.
    if (entry->loop) return;
    int track = entry->trackIndex;
    // A queued entry follows: its name becomes the track's animation, and listeners do not run
    // because the track goes on.
    if (entry->next) {
      self->trackAnimations[track] = skAnimation_getName(entry->next->animation);
      return;
    }
    // Listeners may add more listeners; walk a copy.
    std::vector<SkeletalAnimation::CompletionListener> listeners = self->completionListeners;
    for (auto& listener : listeners)
      if (listener) listener(track);
    // Only track 0 reaches finishCallback; a true return stops the instance.
    if (track == 0 && self->finishCallback && self->finishCallback(self->finishContext)) self->Stop();
  } else if (type == SP_ANIMATION_EVENT) {
    if (!SkeletonSoundEventHandler || !event || !event->data || !event->data->name) return;
    // Only events named "play_sound" that carry a string value are forwarded.
    if (std::strcmp(event->data->name, "play_sound") != 0 || !event->stringValue) return;
    SkeletonSoundEventHandler(event->stringValue);
  }
}
}  // namespace

void SkeletalAnimation::InstallListener(skTrackEntry* entry) {
  if (entry) entry->listener = OnStateEvent;
}

// ---- Drawing and slot queries ----

void SkeletalAnimation::Draw(bool regionsOnly, const Color& tint) {
  if (!skeleton) return;
  Texture* texture = nullptr;
  int blend = kBlendModeAlpha;
  skSkeletonClipping* clipper = nullptr;
  std::vector<float>& world = WorldVertexScratch();
  // Flushes what was appended under the previous texture and blend when either changes; before the
  // first switch there is no texture, so nothing is flushed.
  auto use = [&](Texture* t, int b) {
    if (texture && (t != texture || b != blend)) FlushSkeletonBatchWithBlend(blend, texture);
    texture = t;
    blend = b;
  };
  // The slot colour is multiplied by the instance alpha and then by the tint.
  auto pack = [&](const skSlot* slot, const skColor& c, uint8_t out[4]) {
    Color k = SlotColor(skeleton, slot, c, alpha);
    k = Color(k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a);
    PackColor(out, k);
  };
  // Layout rectangles (alpha 0) and faded-out slots would still shade every pixel they cover.
  auto invisible = [&](const skSlot* slot, const uint8_t color[4]) {
    // In regions-only drawing nothing is skipped as invisible.
    return !regionsOnly && DrawsNothing(BlendModeOf(slot), color[3]);
  };
  for (int i = 0; i < skeleton->slotsCount; ++i) {
    skSlot* slot = skeleton->drawOrder[i];
    skAttachment* attachment = slot->attachment;
    if (attachment) {
      uint8_t color[4];
      if (attachment->type == SP_ATTACHMENT_CLIPPING) {
        if (!clipper) clipper = skSkeletonClipping_create();
        // Clipping starts at the clipping slot; clipEndAtSlot runs for every slot, the skipped
        // ones included, so the clip ends at its end slot.
        skSkeletonClipping_clipStart(clipper, slot, reinterpret_cast<skClippingAttachment*>(attachment));
      } else if (attachment->type == SP_ATTACHMENT_REGION) {
        auto* region = reinterpret_cast<skRegionAttachment*>(attachment);
        pack(slot, region->color, color);
        if (invisible(slot, color)) {
          if (clipper) skSkeletonClipping_clipEndAtSlot(clipper, slot);
          continue;
        }
        // In regions-only drawing no texture is chosen or flushed; vertices stay in the batch for
        // the caller.
        if (!regionsOnly) use(PageTexture(region->rendererObject), BlendModeOf(slot));
        float corners[8];
        RegionCorners(region, slot, corners);
        // Clipped regions are never trimmed; unclipped ones try the trim and fall back to the
        // whole quad.
        if (clipper && skSkeletonClipping_isClipping(clipper)) {
          skSkeletonClipping_clipTriangles(clipper, corners, 8, kQuadIndices, 6, region->uvs);
          EmitTriangles(clipper->clippedVertices->items, clipper->clippedTriangles->items,
                        clipper->clippedTriangles->size, clipper->clippedUVs->items, position, color);
        } else if (!EmitTrimmedRegion(corners, region->uvs, PageTexture(region->rendererObject), BlendModeOf(slot),
                                      position, color)) {
          EmitTriangles(corners, kQuadIndices, 6, region->uvs, position, color);
        }
      } else if (attachment->type == SP_ATTACHMENT_MESH || attachment->type == SP_ATTACHMENT_LINKED_MESH) {
        // Meshes draw nothing in regions-only drawing.
        if (!regionsOnly) {
          auto* mesh = reinterpret_cast<skMeshAttachment*>(attachment);
          pack(slot, mesh->color, color);
          if (invisible(slot, color)) {
            if (clipper) skSkeletonClipping_clipEndAtSlot(clipper, slot);
            continue;
          }
          use(PageTexture(mesh->rendererObject), BlendModeOf(slot));
          int length = mesh->super.worldVerticesLength;
          // Grows the shared scratch to the mesh's length; it is never shrunk.
          if ((int)world.size() < length) world.resize((size_t)length);
          skVertexAttachment_computeWorldVertices(&mesh->super, slot, 0, length, world.data(), 0);
          if (clipper && skSkeletonClipping_isClipping(clipper)) {
            skSkeletonClipping_clipTriangles(clipper, world.data(), length, mesh->triangles, mesh->trianglesCount,
                                             mesh->uvs);
            EmitTriangles(clipper->clippedVertices->items, clipper->clippedTriangles->items,
                          clipper->clippedTriangles->size, clipper->clippedUVs->items, position, color);
          } else {
            EmitTriangles(world.data(), mesh->triangles, mesh->trianglesCount, mesh->uvs, position, color);
          }
        }
      }
    }
    if (clipper) skSkeletonClipping_clipEndAtSlot(clipper, slot);
  }
  // Created on the first clipping attachment and disposed at the end of every Draw.
  if (clipper) skSkeletonClipping_dispose(clipper);
  // Sends the last run of vertices under the texture and blend still in use.
  if (!regionsOnly && texture) FlushSkeletonBatchWithBlend(blend, texture);
}

// Texture coordinates come from kUprightUVs, 0 to 1 over the quad, not from the region; on false
// the outputs are left untouched.
bool SkeletalAnimation::BuildSlotQuad(std::vector<Vertex>& out, const std::string& slotName, int& outBlendMode,
                                      std::string& outAttachmentName, float x, float y) const {
  skSlot* slot = nullptr;
  skRegionAttachment* region = SlotRegion(skeleton, slotName, &slot);
  if (!region) return false;
  outAttachmentName = region->super.name ? region->super.name : "";
  outBlendMode = BlendModeOf(slot);
  uint8_t color[4];
  PackColor(color, SlotColor(skeleton, slot, region->color, alpha));
  float corners[8];
  RegionCorners(region, slot, corners);
  AppendQuad(out, corners, kUprightUVs, {x, y}, color, 0.0f);
  return true;
}

FloatRect SkeletalAnimation::GetSlotRect(const std::string& slotName, Vec2 at) const {
  std::vector<Vertex> quad;
  int blend = 0;
  std::string attachmentName;
  if (!BuildSlotQuad(quad, slotName, blend, attachmentName, at.x, at.y)) return {};
  // Vertices run over the corners bottom-right, bottom-left, top-left, top-left, top-right,
  // bottom-right: the third and the first are the top-left and bottom-right of the upright quad.
  return {quad[2].x, quad[2].y, quad[0].x, quad[0].y};
}

void SkeletalAnimation::DrawSlotRegion(const std::string& slotName, const FloatRect& textureRect, float x,
                                       float y) const {
  skSlot* slot = nullptr;
  // The region's own texture coordinates are replaced: for textureRect (0.25, 0.5, 0.75, 1) the
  // bottom-right corner gets (0.75, 1) and the top-left (0.25, 0.5).
  skRegionAttachment* region = SlotRegion(skeleton, slotName, &slot);
  if (!region) return;
  float corners[8];
  RegionCorners(region, slot, corners);
  float uvs[8];
  for (int i = 0; i < 4; ++i) {
    uvs[i * 2] = textureRect.x0 + (textureRect.x1 - textureRect.x0) * kUprightUVs[i * 2];
    uvs[i * 2 + 1] = textureRect.y0 + (textureRect.y1 - textureRect.y0) * kUprightUVs[i * 2 + 1];
  }
  // Plain white at z 0, so neither slot colour nor instance alpha affects the quad.
  const uint8_t white[4] = {255, 255, 255, 255};
  AppendQuad(SkeletonBatch(), corners, uvs, {x, y}, white, 0.0f);
}

Color SkeletalAnimation::GetSlotColor(const std::string& slotName) const {
  if (!skeleton) return {};
  skSlot* slot = skSkeleton_findSlot(skeleton, slotName.c_str());
  // A default colour for a missing skeleton, slot or attachment; region and mesh colours both
  // include the instance alpha.
  if (!slot || !slot->attachment) return {};
  if (slot->attachment->type == SP_ATTACHMENT_REGION)
    return SlotColor(skeleton, slot, reinterpret_cast<skRegionAttachment*>(slot->attachment)->color, alpha);
  if (slot->attachment->type == SP_ATTACHMENT_MESH || slot->attachment->type == SP_ATTACHMENT_LINKED_MESH)
    return SlotColor(skeleton, slot, reinterpret_cast<skMeshAttachment*>(slot->attachment)->color, alpha);
  // Attachments other than regions and meshes give the default colour.
  return {};
}
