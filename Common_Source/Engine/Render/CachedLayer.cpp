#include "Engine/Render/CachedLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/Log.h"
#include "Platform/Memory.h"

namespace {
bool Touch(const FloatRect& a, const FloatRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

bool Inside(const FloatRect& a, const FloatRect& within) {
  return within.x0 <= a.x0 && a.x1 <= within.x1 && within.y0 <= a.y0 && a.y1 <= within.y1;
}

// `pieces` less `area`, in pieces: above, below, then left and right of it within its rows.
void Cut(std::vector<FloatRect>& pieces, const FloatRect& a) {
  std::vector<FloatRect> cut;
  for (const FloatRect& p : pieces) {
    if (!(a.x0 < p.x1 && p.x0 < a.x1 && a.y0 < p.y1 && p.y0 < a.y1)) {
      cut.push_back(p);
      continue;
    }
    const float y0 = std::max(p.y0, a.y0), y1 = std::min(p.y1, a.y1);
    if (p.y0 < a.y0) cut.emplace_back(p.x0, p.y0, p.x1, a.y0);
    if (a.y1 < p.y1) cut.emplace_back(p.x0, a.y1, p.x1, p.y1);
    if (p.x0 < a.x0) cut.emplace_back(p.x0, y0, a.x0, y1);
    if (a.x1 < p.x1) cut.emplace_back(a.x1, y0, p.x1, y1);
  }
  pieces.swap(cut);
}

// An area grown to whole 4x4 blocks of the window (counted from its bottom-left, as the
// rasterizer does): a block it shares with what is drawn around it is shaded by both.
FloatRect OnBlocks(const FloatRect& a, float width, float height) {
  const float x0 = std::floor(a.x0 / 4) * 4, x1 = std::min(width, std::ceil(a.x1 / 4) * 4);
  const float y0 = std::max(0.0f, height - std::ceil((height - a.y0) / 4) * 4);
  const float y1 = height - std::floor((height - a.y1) / 4) * 4;
  return FloatRect(std::max(0.0f, x0), y0, x1, std::min(height, y1));
}

// Areas where something changed on each side of the last mark (a hint's chips under the
// tutorial's character each keep their own).
constexpr size_t kMostAreas = 8;

// The largest share of the window that is drawn again to bring the full texture up to date.
constexpr float kMostChanged = 0.25f;

// The largest share of the window copied back into the textures in one frame: a copy costs the
// rasterizer what drawing its pixels once does, and the frame where a pulse ends would copy back
// every area it kept out. The rest lags behind one frame more (drawn again, copied then). A layer
// drawn again from the cleared screen (the map) copies back at once: its areas are few and large
// (the water's columns), and one left behind would cost a drawing in full in the next frame.
constexpr float kMostCopied = 0.04f;

// The most of the window that drawing the calls after the steady part over its texture may shade
// beyond drawing the areas one by one, for the draws it saves.
constexpr float kMostShadedOver = 0.5f;

// The top or bottom half of the window, on whole blocks: a texture of the window is filled half a
// frame, as a copy of the whole window costs the rasterizer what drawing it does.
FloatRect WindowHalf(bool bottom, int width, int height) {
  const float h = (float)height, cut = h - std::floor(h / 8) * 4;
  return bottom ? FloatRect(0, cut, (float)width, h) : FloatRect(0, 0, (float)width, cut);
}

// The draws sent to play the record's calls [from, to) within `area` (all of them without one):
// a draw that reaches it after a change of state, as the renderer joins the others to it (a call
// that sets what the same kind of call set last changes nothing).
size_t DrawsSent(const LayerRecord& record, size_t from, size_t to, const std::vector<FloatRect>& bounds,
                 const FloatRect* area) {
  size_t sent = 0;
  bool fresh = true;
  const LayerOp* last[LayerOp::kCustom + 1] = {};
  for (size_t i = from; i < to && i < record.ops.size(); ++i) {
    const LayerOp& op = record.ops[i];
    if (!op.Draws()) {
      const bool known = op.kind >= 0 && op.kind <= LayerOp::kCustom;
      if (!known || !last[op.kind] || std::memcmp(last[op.kind], &op, sizeof(LayerOp)) != 0) fresh = true;
      if (known) last[op.kind] = &op;
      continue;
    }
    const bool reaches = !area || i >= bounds.size() ||
                         (bounds[i].x0 < area->x1 && area->x0 < bounds[i].x1 && bounds[i].y0 < area->y1 &&
                          area->y0 < bounds[i].y1);
    if (reaches && fresh) ++sent;
    fresh = fresh && !reaches;
  }
  return sent;
}
}  // namespace

// One Draw's working values.
struct CachedLayer::Frame {
  Renderer& r;
  LayerStart start;
  int width, height;
  LayerSplit steady;  // the last mark at or before the first change: the part that may be kept
  LayerSplit upper;   // the record's last mark, when after `steady`
  bool upperHeld = false;  // upper_ holds the part before `upper`
  size_t split = 0;   // where the steady part drawn this frame ends
  size_t end = 0;     // the record's calls
  std::vector<FloatRect> areas;  // where vertices moved, when only that changed
  std::vector<size_t> areaFirst;  // the first call that changed in each area
  size_t changedAreas = 0;  // of f.areas, those where something changed (the rest lag behind)
  bool fromClear = false;  // no marks, and the areas are drawn again from the cleared screen
  bool copiedWhole = false;  // half the window or more was copied into a texture this frame
  bool halfLags = false;     // the full texture lags behind in the window's bottom half alone

  bool StartScissored() const { return !(start.scissor.x0 == start.scissor.x1 && start.scissor.y0 == start.scissor.y1); }
  void StartScissor() {
    if (StartScissored())
      r.EnableScissor(&start.scissor);
    else
      r.DisableScissor();
  }
  void RestoreStart() { start.Restore(r); }
};

bool CachedLayer::allowed = true;
bool CachedLayer::check = false;

CachedLayer::CachedLayer() = default;
CachedLayer::~CachedLayer() { LetGoOfOwn(); }

// Each texture asks ahead under its own name: a layer may have several on their way.
void CachedLayer::LetGoOfOwn() {
  for (const std::unique_ptr<Texture>* t : {&full_, &steady_, &upper_}) LetGoOfTargets(t);
}

void CachedLayer::Invalidate() {
  current_.valid = previous_.valid = false;
  fullHolds_ = steadyHolds_ = upperHolds_ = steadyHalf_ = false;
  stale_.clear();
  upperStale_.clear();
  moved_.clear();
}

void CachedLayer::Release() {
  Invalidate();
  for (std::unique_ptr<Texture>* t : {&full_, &steady_, &upper_}) RetireTarget(*t);
  LetGoOfOwn();
}

namespace {
struct RetiredTarget {
  std::unique_ptr<Texture> texture;
  const Renderer* renderer = nullptr;  // the one that made it (tests make several)
  int frames = 0;                      // FreeRetiredTargets calls since it was let go of
  // Asked for ahead and made off the frame thread: the texture has no name until it is taken in.
  std::shared_ptr<TextureMake> make;
  const void* owner = nullptr;  // the layer that asked for it, until it takes it or lets it go
};

bool Fits(const RetiredTarget& t, const Renderer& r, int width, int height) {
  return t.renderer == &r && t.texture->imageWidth == width && t.texture->imageHeight == height &&
         (t.make || t.texture->glName != kNoGLTexture);
}

// A made-ahead target taken in (waiting for it when not made yet); false when it could not be made.
bool TakeIn(Renderer& r, RetiredTarget& t) {
  if (!t.make) return true;
  t.texture->glName = r.TakeMadeTexture(*t.make);
  t.make.reset();
  if (t.texture->glName == kNoGLTexture) return false;
  // Only ever put on the screen texel for pixel.
  Texture* bound = BoundTexture;
  r.BindTexture(t.texture.get());
  r.SetTextureNearest(true);
  r.BindTexture(bound);
  return true;
}
// A window-sized copy's texture, not on the device yet.
std::unique_ptr<Texture> NewTarget(int width, int height) {
  auto texture = std::make_unique<Texture>("cached layer");
  texture->imageWidth = texture->textureWidth = width;
  texture->imageHeight = texture->textureHeight = height;
  return texture;
}

// Never destroyed: layers that are statics themselves let go of theirs as the process ends.
std::vector<RetiredTarget>& Retired() {
  static auto* retired = new std::vector<RetiredTarget>;
  return *retired;
}
}  // namespace

void CachedLayer::RetireTarget(std::unique_ptr<Texture>& target) {
  if (target && target->glName != kNoGLTexture && MainRenderer)
    Retired().push_back({std::move(target), MainRenderer, 0, nullptr, nullptr});
  target.reset();
}

void CachedLayer::FreeRetiredTargets(bool all) {
  std::vector<RetiredTarget>& retired = Retired();
  Renderer* r = MainRenderer;
  // Another renderer's went with it.
  std::erase_if(retired, [r](const RetiredTarget& t) { return t.renderer != r; });
  if (all) {
    for (RetiredTarget& t : retired) {
      if (t.make)
        r->DropTextureMake(*t.make);
      else
        r->DeleteTexture(t.texture.get());
    }
    retired.clear();
    return;
  }
  // Made ahead and done: taken in now (nothing to wait for), kept for its layer.
  std::erase_if(retired, [r](RetiredTarget& t) { return t.make && r->TextureMakeDone(*t.make) && !TakeIn(*r, t); });
  for (RetiredTarget& t : retired) ++t.frames;
  // One on its way or asked for by a layer is not due.
  const auto unclaimed = [](const RetiredTarget& t) { return !t.make && !t.owner; };
  auto due = std::find_if(retired.begin(), retired.end(), [r, &unclaimed](const RetiredTarget& t) {
    return unclaimed(t) && !FitsTarget(t.texture.get(), r->GetWidth(), r->GetHeight());
  });
  if (due == retired.end())
    due = std::find_if(retired.begin(), retired.end(),
                       [&unclaimed](const RetiredTarget& t) { return unclaimed(t) && t.frames >= kRetiredFrames; });
  if (due == retired.end()) return;
  r->DeleteTexture(due->texture.get());
  retired.erase(due);
}

size_t CachedLayer::RetiredTargets() { return Retired().size(); }

bool CachedLayer::Keeps(Renderer& r) const {
  return enabled && allowed && r.KeepsLayers() && g_shaderHost.defaultShaderId >= 0;
}

bool CachedLayer::MakeTexture(bool upper) {
  Renderer* r = MainRenderer;
  if (!r || !Keeps(*r)) return false;
  const int width = r->GetWidth(), height = r->GetHeight();
  for (std::unique_ptr<Texture>* t : {&full_, &steady_, &upper_}) {
    // Without marks the full texture is the only one.
    if ((t == &steady_ && redrawFromClear) || (t == &upper_ && !upper)) break;
    if (PrepareTarget(*r, *t, width, height, t)) return true;
  }
  return false;
}

void CachedLayer::WarmUp() {
  Renderer* r = MainRenderer;
  if (!r || !Keeps(*r) || !MakeTarget(*r, full_, r->GetWidth(), r->GetHeight(), &full_)) return;
  const LayerStart start = LayerStart::Current();
  const FloatRect previous = SetScissorRect(FloatRect(0, 0, 4, 4));
  Blit(*r, full_.get());
  FlushDrawing();
  SetScissorRect(previous);
  start.Restore(*r);
}

std::vector<uint8_t> CachedLayer::StartState(Renderer& r) const {
  std::vector<uint8_t> s = LayerStartState(r);
  AppendBytes(s, clearColour);
  return s;
}

bool CachedLayer::Prepare() {
  Renderer* r = MainRenderer;
  if (!r || !enabled || !allowed || !r->KeepsLayers()) return false;
  const int width = r->GetWidth(), height = r->GetHeight();
  if (!PrepareTarget(*r, full_, width, height, &full_)) return false;
  Invalidate();
  return true;
}

bool CachedLayer::FitsTarget(const Texture* target, int width, int height) {
  return target && target->imageWidth == width && target->imageHeight == height && target->glName != kNoGLTexture;
}

bool CachedLayer::MakeTarget(Renderer& r, std::unique_ptr<Texture>& target, int width, int height,
                             const void* owner) {
  if (FitsTarget(target.get(), width, height)) return true;
  RetireTarget(target);
  std::vector<RetiredTarget>& retired = Retired();
  // A kept one first, then one on its way (waited for): the caller's own, or one nobody asked for.
  const auto mine = [&](const RetiredTarget& t) { return !t.owner || t.owner == owner; };
  auto kept = std::find_if(retired.begin(), retired.end(), [&](const RetiredTarget& t) {
    return !t.make && mine(t) && Fits(t, r, width, height);
  });
  if (kept == retired.end())
    kept = std::find_if(retired.begin(), retired.end(), [&](const RetiredTarget& t) { return mine(t) && Fits(t, r, width, height); });
  if (kept != retired.end()) {
    const bool made = TakeIn(r, *kept);
    if (made) target = std::move(kept->texture);
    retired.erase(kept);
    if (made) return true;
  }
  Texture* bound = BoundTexture;
  target = NewTarget(width, height);
  target->glName = r.CreateTexture(width, height, nullptr, kTexFormatBGRA, 0, 0);
  // Only ever put on the screen texel for pixel.
  if (target->glName != kNoGLTexture) r.SetTextureNearest(true);
  // Making a texture binds it; put back what the drawing helpers think is bound.
  r.BindTexture(bound);
  return target->glName != kNoGLTexture;
}

bool CachedLayer::PrepareTarget(Renderer& r, std::unique_ptr<Texture>& target, int width, int height,
                                const void* owner) {
  if (FitsTarget(target.get(), width, height)) return false;
  std::vector<RetiredTarget>& retired = Retired();
  const auto fits = [&](const RetiredTarget& t) { return Fits(t, r, width, height); };
  if (std::any_of(retired.begin(), retired.end(), [&](const RetiredTarget& t) { return t.owner == owner && fits(t); }))
    return false;  // on its way already
  if (std::any_of(retired.begin(), retired.end(), [&](const RetiredTarget& t) { return !t.make && !t.owner && fits(t); }))
    return MakeTarget(r, target, width, height, owner);
  // Zero pages, not touched here: the maker's thread touches the texture's memory as it fills it.
  const size_t bytes = (size_t)width * (size_t)height * 4;
  std::shared_ptr<uint8_t[]> zeros(static_cast<uint8_t*>(calloc(bytes, 1)), free);
  if (!zeros) return MakeTarget(r, target, width, height, owner);
  std::shared_ptr<TextureMake> make = r.StartTextureMake(width, height, std::move(zeros), kTexFormatBGRA, 0, 0);
  if (!make) return MakeTarget(r, target, width, height, owner);
  retired.push_back({NewTarget(width, height), &r, 0, std::move(make), owner});
  return true;
}

void CachedLayer::LetGoOfTargets(const void* owner) {
  for (RetiredTarget& t : Retired())
    if (t.owner == owner) t.owner = nullptr;
}

// Screen coordinates, no blending, the texture bound: ready to copy it onto the window.
static void ReadyScreenCopy(Renderer& r, Texture* texture) {
  Matrix4 identity;
  identity.SetIdentity();
  const Matrix4 projection = ScreenProjection((float)r.GetWidth(), (float)r.GetHeight());
  r.SetRenderState(kStateBlend, false);
  r.SetViewMatrix(&identity);
  r.SetModelMatrix(&identity);
  r.SetProjectionMatrix(&projection);
  r.BindTexture(texture);
}

void CachedLayer::Blit(Renderer& r, Texture* texture) {
  const float w = (float)r.GetWidth(), h = (float)r.GetHeight();
  ReadyScreenCopy(r, texture);
  // Copied from the framebuffer: row 0 is the bottom of the screen.
  Vertex v[4] = {};
  const float pos[4][4] = {{0, 0, 0, 1}, {w, 0, 1, 1}, {0, h, 0, 0}, {w, h, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0], v[i].y = pos[i][1], v[i].z = 2.0f;
    v[i].u = pos[i][2], v[i].v = pos[i][3];
    v[i].r = v[i].g = v[i].b = v[i].a = 255;
  }
  r.DrawTriangleStrip(v, 4, g_shaderHost.defaultShaderId);
}

// The texture on the screen within `box`, clipped to it (the scissor is left on it), as one
// triangle: the two triangles of a quad both shade the 4x4 blocks along their shared edge. The
// triangle stands in the window: Mesa cuts one reaching past it into a fan, whose inner edges
// cost as a quad's does. A box no such triangle holds (a band across the window) is halved.
void CachedLayer::BlitIn(Renderer& r, Texture* texture, const FloatRect& box, int halvings) {
  const float w = (float)r.GetWidth(), h = (float)r.GetHeight();
  // The right angle at a corner outside the box, the legs running into the window.
  float cx = box.x0 - 4, cy = box.y0 - 4, lx = 3 * (box.x1 - cx), ly = 3 * (box.y1 - cy);
  auto fits = [&](float sx, float sy) {
    const float ax = std::clamp(sx > 0 ? box.x0 - 4 : box.x1 + 4, 0.0f, w);
    const float ay = std::clamp(sy > 0 ? box.y0 - 4 : box.y1 + 4, 0.0f, h);
    const float ex = sx > 0 ? w - ax : ax, ey = sy > 0 ? h - ay : ay;  // the legs' room
    const float dx = sx > 0 ? box.x1 + 4 - ax : ax - box.x0 + 4, dy = sy > 0 ? box.y1 + 4 - ay : ay - box.y0 + 4;
    if (!(ex > 0 && ey > 0 && dx / ex + dy / ey <= 1.0f)) return false;
    cx = ax, cy = ay, lx = sx * ex, ly = sy * ey;
    return true;
  };
  if (!(fits(1, 1) || fits(-1, 1) || fits(1, -1) || fits(-1, -1)) && halvings > 0) {
    // Halved on a block's edge, so that the halves share no block.
    const bool across = box.x1 - box.x0 >= box.y1 - box.y0;
    const float cut = across ? std::floor((box.x0 + box.x1) / 8) * 4 : h - std::floor((2 * h - box.y0 - box.y1) / 8) * 4;
    if (across ? box.x0 < cut && cut < box.x1 : box.y0 < cut && cut < box.y1) {
      BlitIn(r, texture, across ? FloatRect(box.x0, box.y0, cut, box.y1) : FloatRect(box.x0, box.y0, box.x1, cut),
             halvings - 1);
      BlitIn(r, texture, across ? FloatRect(cut, box.y0, box.x1, box.y1) : FloatRect(box.x0, cut, box.x1, box.y1),
             halvings - 1);
      r.EnableScissor(&box);
      return;
    }
  }
  r.EnableScissor(&box);
  ReadyScreenCopy(r, texture);
  const float corners[3][2] = {{cx, cy}, {cx + lx, cy}, {cx, cy + ly}};
  Vertex v[3] = {};
  for (int i = 0; i < 3; ++i) {
    // Copied from the framebuffer: row 0 is the bottom of the screen.
    v[i].x = corners[i][0], v[i].y = corners[i][1], v[i].z = 2.0f;
    v[i].u = corners[i][0] / w, v[i].v = 1.0f - corners[i][1] / h;
    v[i].r = v[i].g = v[i].b = v[i].a = 255;
  }
  r.DrawTriangles(v, 3, g_shaderHost.defaultShaderId);
}

// The texture on the screen outside the areas (drawn in full afterwards): the window cut into
// bands at the areas' top and bottom edges, each band less the areas that cross it, and pieces
// of the same columns in bands one under the other joined. Each piece is a draw under a scissor
// of its own, and Mesa's software rasterizer keeps the state of each such draw (some tens of KB)
// until it has drawn the frame: as few pieces as the areas allow. (One draw of two triangles a
// piece costs less memory, but shades the blocks along each diagonal twice: 2% more fragments
// on the map at rest.)
void CachedLayer::BlitAround(Renderer& r, Texture* texture, const std::vector<FloatRect>& areas) {
  if (areas.empty()) return Blit(r, texture);
  const float w = (float)r.GetWidth(), h = (float)r.GetHeight();
  std::vector<float> edges{0, h};
  for (const FloatRect& a : areas) edges.insert(edges.end(), {std::clamp(a.y0, 0.0f, h), std::clamp(a.y1, 0.0f, h)});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<float, float>> spans;
  std::vector<FloatRect> pieces;
  auto add = [&](float x0, float y0, float x1, float y1) {
    for (FloatRect& p : pieces)
      if (p.x0 == x0 && p.x1 == x1 && p.y1 == y0) return (void)(p.y1 = y1);
    pieces.emplace_back(x0, y0, x1, y1);
  };
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    const float y0 = edges[k], y1 = edges[k + 1];
    spans.clear();
    for (const FloatRect& a : areas)
      if (a.y0 <= y0 && a.y1 >= y1) spans.emplace_back(a.x0, a.x1);
    std::sort(spans.begin(), spans.end());
    float x = 0;
    for (const auto& [x0, x1] : spans) {
      if (x0 > x) add(x, y0, x0, y1);
      x = std::max(x, x1);
    }
    if (x < w) add(x, y0, w, y1);
  }
  for (const FloatRect& p : pieces) BlitIn(r, texture, p);
}

void CachedLayer::MarkSteadyPart() { MarkLayerSplit(); }

void CachedLayer::Count(Outcome outcome) {
  last_ = outcome;
  switch (outcome) {
    case kDirect: ++counts_.direct; break;
    case kRendered: ++counts_.rendered; break;
    case kReused: ++counts_.reused; break;
    case kUpdated: ++counts_.updated; break;
    case kSteadyReused: ++counts_.steady; break;
    default: break;
  }
}

void CachedLayer::CopyScreen(Frame& f, Texture* texture, const FloatRect* area, Texture* bindAfter) {
  const int x0 = area ? (int)area->x0 : 0, y0 = area ? (int)area->y0 : 0;
  const int x1 = area ? (int)area->x1 : f.width, y1 = area ? (int)area->y1 : f.height;
  f.r.CopyFramebufferRect(texture, x0, f.height - y1, x1 - x0, y1 - y0);
  copiedPixels_ += (uint64_t)(x1 - x0) * (uint64_t)(y1 - y0);
  // Copying binds the texture: back to what the calls that follow expect (at the layer's end,
  // what the drawing helpers think is bound).
  f.r.BindTexture(bindAfter);
}

// The steady part on the screen: from its texture, or drawn and then kept in it (once it
// repeated; again when it now reaches a later mark), half the window a frame: it holds the part
// once the same part was drawn in two frames in a row. False when there is none: nothing drawn.
// Sets where the part ends.
bool CachedLayer::DrawSteady(Frame& f) {
  const bool steadySame = f.steady.ops > 0;
  if (steadyHolds_ &&
      (!steadySame || steadySplit_ == f.steady || !MakeTarget(f.r, steady_, f.width, f.height, &steady_))) {
    f.split = steadySplit_.ops;
    Blit(f.r, steady_.get());
    f.RestoreStart();
    ReplayLayer(f.r, current_, 0, f.split, false);
    return true;
  }
  if (!steadySame || !MakeTarget(f.r, steady_, f.width, f.height, &steady_)) return false;
  f.split = f.steady.ops;
  ReplayLayer(f.r, current_, 0, f.split, true);
  const bool second = steadyHalf_ && steadySplit_ == f.steady;
  const FloatRect half = WindowHalf(second, f.width, f.height);
  CopyScreen(f, steady_.get(), &half, LayerTextureAt(current_, f.split, f.start.bound));
  f.copiedWhole = true;
  steadyHalf_ = !second;
  steadyHolds_ = second;
  steadySplit_ = f.steady;
  if (second) ++counts_.rendered;
  return true;
}

// The whole layer on the screen, kept in the full texture (and the part before the last mark in
// its own, when wanted); or, when the steady part's texture was made first, drawn directly.
void CachedLayer::RenderFull(Frame& f) {
  size_t from = DrawSteady(f) ? f.split : 0;
  if (f.copiedWhole) {
    // A copy of half the window costs the rasterizer what drawing that half does: one a frame.
    // The steady part's texture was made (or half of it) now; the rest is drawn directly and the
    // full texture made in the next frames, from it.
    ReplayLayer(f.r, current_, from, f.end, true);
    fullHolds_ = false;
    stale_.clear();
    upperStale_.clear();
    moved_.clear();
    Count(kSteadyReused);
    return;
  }
  if (wantUpper_ && f.upper.ops > from && MakeTarget(f.r, upper_, f.width, f.height, &upper_)) {
    ReplayLayer(f.r, current_, from, f.upper.ops, true);
    CopyScreen(f, upper_.get(), nullptr, LayerTextureAt(current_, f.upper.ops, f.start.bound));
    upperHolds_ = true;
    upperSplit_ = f.upper;
    from = f.upper.ops;
  }
  ReplayLayer(f.r, current_, from, f.end, true);
  stale_.clear();
  if (steadyHolds_ && !f.fromClear && f.split == steadySplit_.ops && !upperHolds_) {
    // Half the full texture now; the other half lags behind, drawn again (from the steady part's
    // texture) and copied back whole in the next frame.
    const FloatRect top = WindowHalf(false, f.width, f.height);
    CopyScreen(f, full_.get(), &top, BoundTexture);
    stale_.push_back(WindowHalf(true, f.width, f.height));
    halfLags_ = true;
  } else {
    CopyScreen(f, full_.get(), nullptr, BoundTexture);
  }
  fullHolds_ = true;
  upperStale_.clear();
  moved_.clear();
  Count(kRendered);
}

// From the full texture, then through the layer's own state changes, so what follows starts
// where it would have.
void CachedLayer::DrawFull(Frame& f) {
  Blit(f.r, full_.get());
  f.RestoreStart();
  ReplayLayer(f.r, current_, 0, f.end, false);
}

// Only some draws moved (a chip idling): the full texture on the screen around them, and where
// they were and are drawn again (from the steady part's texture and the rest of the calls,
// clipped to each area). An area that changed only after the last mark is drawn from the texture
// of the part before it; the others bring that texture up to date on their way.
void CachedLayer::UpdateFull(Frame& f) {
  const size_t steadyEnd = f.fromClear ? 0 : steadySplit_.ops, upperEnd = f.upper.ops;
  const bool upperUseful = upperEnd > steadyEnd;
  bool someAfterUpper = false;
  for (size_t first : f.areaFirst) someAfterUpper |= upperUseful && first >= upperEnd;
  if (someAfterUpper && !f.upperHeld) {
    // Worth the texture: made now, with the rest of the frame.
    wantUpper_ = true;
    RenderFull(f);
    return;
  }
  const bool upper = upperUseful && f.upperHeld;
  // What moved last frame and again now will most likely move on: it stays out of the full
  // texture, drawn again next frame. The places that lag behind are drawn again too.
  const std::vector<FloatRect> moved = f.areas;
  const size_t changed = AddLagging(f);
  Count(kUpdated);
  // A custom draw changes in steps (the map water's frames): its area goes back at once.
  const auto leave = [this, changed, &f](size_t i, const FloatRect& area) {
    return i < changed && current_.ops[f.areaFirst[i]].kind != LayerOp::kCustom &&
           std::any_of(moved_.begin(), moved_.end(), [&](const FloatRect& m) { return Touch(m, area); });
  };
  if (!upper && !f.fromClear && (f.areas.size() > kMostAreas || AreasCostMore(f, steadyEnd)))
    DrawOverSteady(f, leave);
  else
    DrawAreas(f, steadyEnd, upperEnd, upper, leave);
  moved_ = moved;
  upperHolds_ = upper;
}

// Whether drawing the areas one by one sends more draws than drawing the calls after the steady
// part once over its texture (each area its piece of a texture and the draws that reach it),
// while that shades at most half the window more (a shade over it all stays with the areas).
bool CachedLayer::AreasCostMore(Frame& f, size_t steadyEnd) const {
  const Matrix4 startMatrices[3] = {f.start.view, f.start.model, f.start.projection};
  const float width = (float)f.width, height = (float)f.height;
  const std::vector<FloatRect> bounds = LayerDrawBounds(current_, startMatrices, width, height);
  auto pixels = [&](const FloatRect& a, const FloatRect& within) {
    return std::max(0.0f, std::min(a.x1, within.x1) - std::max(a.x0, within.x0)) *
           std::max(0.0f, std::min(a.y1, within.y1) - std::max(a.y0, within.y0));
  };
  const FloatRect window(0, 0, width, height);
  // The full texture around the areas: a piece or two for each.
  size_t areaDraws = 1 + f.areas.size();
  float areaPixels = 0, overPixels = 0;
  for (const FloatRect& area : f.areas) {
    areaDraws += 1 + DrawsSent(current_, steadyEnd, f.end, bounds, &area);
    for (size_t i = steadyEnd; i < f.end && i < bounds.size(); ++i)
      if (current_.ops[i].Draws()) areaPixels += pixels(bounds[i], area);
  }
  for (size_t i = steadyEnd; i < f.end && i < bounds.size(); ++i)
    if (current_.ops[i].Draws()) overPixels += pixels(bounds[i], window);
  return areaDraws > 1 + DrawsSent(current_, steadyEnd, f.end, bounds, nullptr) &&
         overPixels <= areaPixels + kMostShadedOver * width * height;
}

// Many areas (a chain taken, the board settling, the places left behind meanwhile): each would
// send its share of the calls again, and each draw costs the software rasterizer a copy of its
// draw state. The steady part's texture and the calls after it cost fewer draws; the areas are
// then copied back into the full texture from the screen as DrawAreas would. When the full
// texture was made in the last frame but for its bottom half, that half is copied back whole.
void CachedLayer::DrawOverSteady(Frame& f, const std::function<bool(size_t, const FloatRect&)>& leave) {
  f.StartScissor();
  Blit(f.r, steady_.get());
  f.RestoreStart();
  ReplayLayer(f.r, current_, 0, steadySplit_.ops, false);
  ReplayLayer(f.r, current_, steadySplit_.ops, f.end, true);
  std::vector<FloatRect> stale, copies;
  const FloatRect bottom = WindowHalf(true, f.width, f.height);
  if (f.halfLags) copies.push_back(bottom);
  float copied = 0;
  for (size_t i = 0; i < f.areas.size(); ++i) {
    const FloatRect& area = f.areas[i];
    const float copy = (area.x1 - area.x0) * (area.y1 - area.y0);
    const bool inBottom = f.halfLags && Inside(area, bottom);
    if (inBottom && !leave(i, area)) continue;
    if (leave(i, area) || (copied > 0 && copied + copy > kMostCopied * (float)f.width * (float)f.height)) {
      stale.push_back(area);
    } else {
      copied += copy;
      copies.push_back(area);
    }
  }
  Texture* const bound = BoundTexture;
  for (const FloatRect& area : copies) CopyScreen(f, full_.get(), &area, bound);
  stale_ = std::move(stale);
  upperStale_.clear();
  f.StartScissor();
  f.RestoreStart();
  ReplayLayer(f.r, current_, 0, f.end, false);
}

// The places where the full texture lags behind that this frame's areas leave out, as areas of
// their own (drawn again and copied back): each lagging place less every area, in pieces. Returns
// how many areas there were before.
size_t CachedLayer::AddLagging(Frame& f) {
  const size_t changed = f.changedAreas = f.areas.size();
  std::vector<FloatRect> pieces = stale_;
  for (size_t i = 0; i < changed; ++i) Cut(pieces, f.areas[i]);
  constexpr size_t kMostPieces = 48;
  if (pieces.size() > kMostPieces) {
    // Joined where that costs least (not all into one: slivers around far apart areas would
    // make a rectangle over much of the window).
    std::vector<FloatRect> joined;
    std::vector<size_t> firsts;
    for (const FloatRect& p : pieces) AddLayerArea(joined, firsts, p, f.end, 0, kMostAreas);
    pieces.swap(joined);
  }
  for (const FloatRect& p : pieces) {
    f.areas.push_back(p);
    f.areaFirst.push_back(f.end);
  }
  return changed;
}

// The same record as the last frame's, but the full texture lags behind it in places (they moved
// until then): drawn again there and copied back. False when no texture holds what is under them.
bool CachedLayer::CatchUpFull(Frame& f, bool upperHeld) {
  const bool upper = upperHeld && upperSplit_.ops <= f.end;
  if (!upper && !steadyHolds_ && !f.fromClear) return false;
  f.areas = stale_;
  f.areaFirst.assign(f.areas.size(), f.end);
  f.changedAreas = 0;
  Count(kUpdated);
  DrawAreas(f, upper || !steadyHolds_ ? 0 : steadySplit_.ops, upper ? upperSplit_.ops : 0, upper,
            [](size_t, const FloatRect&) { return false; });
  moved_.clear();
  upperHolds_ = upper;
  return true;
}

// The full texture on the screen outside f.areas (which may overlap), then each area drawn again in full. With
// `upper`, an area that changed only after `upperEnd` comes from the texture of the part before it
// and the calls after; the others, from the steady part's texture and the calls after `steadyEnd`,
// bringing the upper texture up to date on the way. Those come last: they draw over whatever
// came from the upper texture where it lagged behind. Each area is copied back into the full
// texture, unless `leave` says it will be drawn again next frame anyway: then it is kept as a
// place where the full texture lags behind; one that changed before `upperEnd` is then left out
// of the upper texture too.
void CachedLayer::DrawAreas(Frame& f, size_t steadyEnd, size_t upperEnd, bool upper,
                            const std::function<bool(size_t, const FloatRect&)>& leave) {
  Texture* const boundAtUpper = upper ? LayerTextureAt(current_, upperEnd, f.start.bound) : nullptr;
  // Each area's calls leave out the draws that miss it.
  const Matrix4 startMatrices[3] = {f.start.view, f.start.model, f.start.projection};
  const std::vector<FloatRect> bounds = LayerDrawBounds(current_, startMatrices, (float)f.width, (float)f.height);
  BlitAround(f.r, full_.get(), f.areas);
  auto above = [&](size_t i) { return upper && f.areaFirst[i] >= upperEnd; };
  auto touchesLag = [&](const FloatRect& area) {
    return std::any_of(upperStale_.begin(), upperStale_.end(), [&](const FloatRect& l) { return Touch(l, area); });
  };
  const size_t n = f.areas.size();
  std::vector<uint8_t> fromUpper(n);
  for (size_t i = 0; i < n; ++i) fromUpper[i] = above(i) && (i < f.changedAreas || !touchesLag(f.areas[i]));
  if (upper && !upperStale_.empty()) {
    // Where the upper texture lags behind under an area drawn from it, and no area under the mark
    // is drawn again: drawn again in full after it.
    std::vector<FloatRect> lag = upperStale_;
    for (size_t i = 0; i < f.changedAreas; ++i)
      if (!above(i)) Cut(lag, f.areas[i]);
    for (size_t i = 0; i < n; ++i) {
      if (!fromUpper[i]) continue;
      for (const FloatRect& l : lag) {
        const FloatRect& a = f.areas[i];
        const FloatRect part(std::max(l.x0, a.x0), std::max(l.y0, a.y0), std::min(l.x1, a.x1), std::min(l.y1, a.y1));
        if (part.x0 < part.x1 && part.y0 < part.y1) {
          f.areas.push_back(part);
          f.areaFirst.push_back(0);
          fromUpper.push_back(0);
        }
      }
    }
  }
  std::vector<FloatRect> stale, upperStale;
  std::vector<size_t> order;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < f.areas.size(); ++i)
      if ((fromUpper[i] != 0) == (pass == 0)) order.push_back(i);
  // The full texture is brought up to date once every area is drawn: an area drawn from the upper
  // texture leaves out what the areas drawn in full after it cover.
  std::vector<FloatRect> copies, pieces;
  std::vector<size_t> drawnFull;
  const float mostCopied = kMostCopied * (float)f.width * (float)f.height;
  float copied = 0;
  const FloatRect bottom = WindowHalf(true, f.width, f.height);
  for (size_t i : order) {
    const FloatRect area = f.areas[i];
    const float copy = (area.x1 - area.x0) * (area.y1 - area.y0) * (upper && !fromUpper[i] ? 2.0f : 1.0f);
    // The full texture's bottom half, left out when it was made, goes back whole.
    const bool owed = f.halfLags && Inside(area, bottom);
    const bool left =
        (i < n && leave(i, area)) || (!f.fromClear && !owed && copied > 0 && copied + copy > mostCopied);
    if (!left) copied += copy;
    // An area drawn in full leaves out what the ones drawn in full before it covered (they may
    // overlap): those pixels are final already.
    pieces.assign(1, area);
    for (size_t k : fromUpper[i] ? order : drawnFull)
      if (!fromUpper[k]) Cut(pieces, f.areas[k]);
    if (!fromUpper[i]) drawnFull.push_back(i);
    if (upper && left && !fromUpper[i]) upperStale.push_back(area);
    for (const FloatRect& piece : pieces) {
      // The calls' own scissors are cut to the piece: the screen around it is done.
      if (fromUpper[i]) {
        BlitIn(f.r, upper_.get(), piece);
        f.RestoreStart();
        ReplayLayer(f.r, current_, 0, upperEnd, false, &piece);
      } else {
        if (f.fromClear) {
          // Nothing was drawn there since the screen was cleared: the texture went around the
          // areas, and the areas drawn before this one are cut out of it.
          f.r.EnableScissor(&piece);
        } else {
          BlitIn(f.r, steady_.get(), piece);
        }
        f.RestoreStart();
        ReplayLayer(f.r, current_, 0, steadyEnd, false, &piece);
        ReplayLayerIn(f.r, current_, steadyEnd, upperEnd, bounds, piece);
        if (upper && !left) CopyScreen(f, upper_.get(), &piece, boundAtUpper);
      }
      ReplayLayerIn(f.r, current_, std::max(steadyEnd, upperEnd), f.end, bounds, piece);
    }
    if (left)
      stale.push_back(area);
    else
      copies.push_back(area);
  }
  for (const FloatRect& area : copies) CopyScreen(f, full_.get(), &area, BoundTexture);
  stale_ = std::move(stale);
  upperStale_ = std::move(upperStale);
  f.StartScissor();
  f.RestoreStart();
  ReplayLayer(f.r, current_, 0, f.end, false);
}

// The same frame drawn directly, over the cleared screen, and compared.
void CachedLayer::Check(Frame& f) {
  const std::vector<uint8_t> cached = f.r.ReadFramebuffer(f.width, f.height);
  f.RestoreStart();
  f.StartScissor();
  f.r.Clear(&clearColour);
  ReplayLayer(f.r, current_, 0, f.end, true);
  const std::vector<uint8_t> direct = f.r.ReadFramebuffer(f.width, f.height);
  size_t differ = 0, first = 0;
  for (size_t i = 0; i + 3 < direct.size() && i + 3 < cached.size(); i += 4)
    if (std::memcmp(&direct[i], &cached[i], 3) != 0 && differ++ == 0) first = i;
  if (differ)
    LogDebug("Cached layer: %zu pixels differ from drawing directly (outcome %d), the first at %d,%d: %d,%d,%d "
             "instead of %d,%d,%d\n",
             differ, (int)last_, (int)(first / 4 % (size_t)f.width), f.height - 1 - (int)(first / 4 / (size_t)f.width),
             cached[first], cached[first + 1], cached[first + 2], direct[first], direct[first + 1], direct[first + 2]);
}

void CachedLayer::Draw(const std::function<void()>& draw) {
  Renderer& r = *MainRenderer;
  copiedPixels_ = 0;
  if (!Keeps(r)) {
    Invalidate();
    Count(kDirect);
    draw();
    return;
  }

  // Record without drawing.
  Frame f{r, LayerStart::Current(), r.GetWidth(), r.GetHeight(), {}, {}, false, 0, 0, {}, {}};
  std::swap(current_, previous_);
  current_.Clear();
  current_.start = StartState(r);
  // Any texture made, uploaded, rendered to or re-wrapped since the last frame's layer ended.
  const bool texturesChanged = r.TextureChanges() != changesSeen_;
  const Renderer::LayerRecording recorded = r.RecordLayer(current_, draw);
  current_.valid = recorded == Renderer::kLayerKept;
  if (recorded == Renderer::kLayerDrivesDevice) {
    // It drew at once, out of order with the recorded calls, and cannot be kept.
    LogDebug("Cached layer: the layer drives GL outside the renderer; it is drawn directly from now on\n");
    enabled = false;
    Invalidate();
    Count(kDirect);
    ReplayLayer(r, current_, 0, current_.ops.size(), true);
    return;
  }
  const LayerRecord& now = current_;
  const LayerRecord& before = previous_;
  f.halfLags = halfLags_;
  halfLags_ = false;
  f.end = now.ops.size();

  const bool comparable = now.valid && before.valid && !texturesChanged && now.start == before.start;
  const bool same = comparable && SameLayer(now, before);
  // The first call (or its vertices) that differs from the last frame's, and the last mark at or
  // before it: the steady part that may come from its texture.
  const size_t firstDiff = comparable ? FirstLayerDifference(now, before) : 0;
  for (size_t k = 0; k < now.splits.size() && k < before.splits.size(); ++k) {
    const LayerSplit& m = now.splits[k];
    if (m.ops > firstDiff || !(m == before.splits[k])) break;
    f.steady = m;
  }
  // Without marks, a layer drawn from the cleared screen needs no steady texture.
  f.fromClear = redrawFromClear && now.splits.empty() && before.splits.empty();
  const bool steadySame = f.steady.ops > 0 || f.fromClear;
  f.split = f.steady.ops;
  if (!now.splits.empty() && now.splits.back().ops > f.steady.ops) f.upper = now.splits.back();
  // The upper texture stays good while the layer is reused or updated by area (each keeps it).
  f.upperHeld = upperHolds_ && comparable && upperSplit_ == f.upper && fullHolds_;
  // Unchanged, the upper texture still holds what it held.
  const bool upperHeldBefore = upperHolds_ && same;
  upperHolds_ = false;
  // The steady texture stays good while nothing before its end changes.
  if (!comparable || firstDiff < steadySplit_.ops) steadyHolds_ = steadyHalf_ = false;
  // The full texture may still be brought up to date from the previous record.
  const bool fullHeld = fullHolds_;

  // The same calls with only some vertices moved, over a small part of the window: the full
  // texture is worth updating there. (A fade over the whole screen is not: it is drawn over the
  // steady part's texture.)
  const Matrix4 startMatrices[3] = {f.start.view, f.start.model, f.start.projection};
  float customPixels = 0;
  bool smallChange = !same && comparable && SameLayerCalls(now, before) && steadySame && !f.StartScissored() &&
                     ChangedLayerAreas(now, before, startMatrices, (float)f.width, (float)f.height, f.areas,
                                       &f.areaFirst, f.upper.ops, kMostAreas, &customPixels);
  // A custom draw that changed is drawn again over its whole scissor either way (the map's water
  // columns): only the rest counts against drawing the frame directly.
  float changed = -customPixels;
  for (FloatRect& area : f.areas) {
    area = OnBlocks(area, (float)f.width, (float)f.height);
    changed += (area.x1 - area.x0) * (area.y1 - area.y0);
  }
  smallChange = smallChange && changed <= kMostChanged * (float)f.width * (float)f.height;
  const bool steadyUsable = f.fromClear || (steadyHolds_ && (!steadySame || steadySplit_ == f.steady));

  if (same && (fullHolds_ || MakeTarget(r, full_, f.width, f.height, &full_))) {
    if (fullHolds_ && stale_.empty() && upperStale_.empty()) {
      Count(kReused);
      upperHolds_ = f.upperHeld;
      moved_.clear();
      DrawFull(f);
    } else if (!fullHolds_ || !CatchUpFull(f, upperHeldBefore)) {
      RenderFull(f);
    }
  } else if (fullHeld && smallChange && steadyUsable) {
    UpdateFull(f);
  } else {
    fullHolds_ = false;
    stale_.clear();
    upperStale_.clear();
    moved_.clear();
    if (smallChange && MakeTarget(r, full_, f.width, f.height, &full_)) {
      // The same calls with other vertices (an idle animation going on): worth the full texture,
      // which the next frames only update around what moves.
      RenderFull(f);
    } else if (DrawSteady(f)) {
      Count(kSteadyReused);
      ReplayLayer(r, current_, f.split, f.end, true);
    } else {
      // Changed (or first seen): drawn as it is, waiting for it to repeat.
      Count(kDirect);
      ReplayLayer(r, current_, 0, f.end, true);
    }
  }
  if (check && last_ != kDirect) Check(f);
  // Mesa builds code for the state of each new kind of frame and frees its work: given back once
  // per kind after a texture was made.
  if (trimmedFor_ != full_.get()) trimmedFor_ = full_.get(), trimmed_ = 0;
  if (last_ != kDirect && !(trimmed_ & (1u << last_))) {
    trimmed_ |= 1u << last_;
    ReturnFreeHeapPages();
  }
  // Our own textures' making and rendering are no change to the layer's inputs.
  changesSeen_ = r.TextureChanges();
}
