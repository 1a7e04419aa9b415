#pragma once
// One playing skeleton: its runtime skeleton, animation state and mixes, where it stands on the
// screen, how it draws into the shared vertex batch and which runtime events reach the engine.
// Instances live in the animation pool (AnimationPool.h); owners acquire and stop them.
//
// Sections of SkeletalAnimation.cpp: shared batch; construction; playing; events; drawing and
// slot queries.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Vertex.h"
#include "Platform/Types.h"

struct skSkeleton;
struct skSkeletonData;
struct skAnimationState;
struct skAnimationStateData;
struct skTrackEntry;
class SkeletonAtlas;

class SkeletalAnimation {
 public:
  using FinishCallback = bool (*)(void* context);
  using CompletionListener = std::function<void(int trackIndex)>;

  // Reads "<name>.json" with the atlas `atlasName` (from the atlas pool) at `scale`. A file that
  // cannot be read or parsed leaves the instance unloaded (IsLoaded false) and logs why.
  SkeletalAnimation(const std::string& name, const std::string& atlasName, float scale);
  // A clone: same name, atlas and skeleton data, every other field at its default.
  explicit SkeletalAnimation(const SkeletalAnimation& other);
  ~SkeletalAnimation();
  SkeletalAnimation& operator=(const SkeletalAnimation&) = delete;

  bool IsLoaded() const { return skeleton != nullptr; }
  // The scale its data was read at: one unit of the skeleton's file is this many pixels before
  // the root scale (SetScale) applies.
  float DataScale() const { return dataScale; }
  const std::string& LoadError() const { return loadError; }

  void Reset();
  void Play(const std::string& skinName, const std::string& animationName, bool loop);
  skTrackEntry* SetAnimation(const std::string& animationName, bool loop);
  skTrackEntry* QueueAnimation(const std::string& animationName, bool loop, float delay);
  void Stop();
  void SetSkin(const std::string& skinName);
  void SetScale(float x, float y);
  bool HasAnimation(const std::string& animationName) const;
  // Mix time (seconds) between two animations of this instance's state data.
  void SetMix(const std::string& from, const std::string& to, float seconds);
  void AddCompletionListener(CompletionListener listener) { completionListeners.push_back(std::move(listener)); }

  std::string GetAnimationName() const;
  float GetDurationMs() const;
  float GetAnimationDurationMs(const std::string& animationName) const;
  void SetDurationMs(float ms);
  // Track 0: the entry's time and its animation's length, both in seconds (0 without an entry).
  float GetTrackTime() const;
  void SetTrackTime(float seconds);
  float GetTrackDuration() const;

  // One frame: dt = timeScale x frameStep / 1000 s; clock, state, pose and world transforms.
  void Update(float frameStepMs);
  // Advances by `seconds` (ignoring timeScale) and applies the pose at once.
  void AdvanceAndApply(float seconds);

  void Draw(bool regionsOnly, const Color& tint);
  // Two opposite corners (top-left, bottom-right of the unrotated quad) of a slot's region
  // placed at `position`; zeros when the slot is missing or holds no region.
  FloatRect GetSlotRect(const std::string& slotName, Vec2 position) const;
  // Appends the slot region's six vertices (placed at x, y) to `out`.
  bool BuildSlotQuad(std::vector<Vertex>& out, const std::string& slotName, int& outBlendMode,
                     std::string& outAttachmentName, float x, float y) const;
  // Appends the slot's quad in white, its texture coordinates mapped into textureRect
  // (uMin, vMin, uMax, vMax), to the shared batch; the caller binds and flushes.
  void DrawSlotRegion(const std::string& slotName, const FloatRect& textureRect, float x, float y) const;
  Color GetSlotColor(const std::string& slotName) const;

  std::vector<CompletionListener> completionListeners;
  std::string name;
  std::map<int, std::string> trackAnimations;
  SkeletonAtlas* atlas = nullptr;  // shared with the atlas pool
  skAnimationState* state = nullptr;
  skAnimationStateData* stateData = nullptr;
  skSkeleton* skeleton = nullptr;
  float timeScale = 1.0f;
  bool playing = false;
  Vec2 position;
  float alpha = 1.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  bool reusable = true;
  bool keepPlaying = false;
  FinishCallback finishCallback = nullptr;
  void* finishContext = nullptr;
  float userValues[2] = {0, 0};  // free for owners; cleared by construction and Reset

 private:
  void InitState();
  void ApplyRootScale();
  void InstallListener(skTrackEntry* entry);

  std::shared_ptr<skSkeletonData> data;  // clones share it
  float dataScale = 1.0f;
  std::string loadError;
};

// Called with the sound name of every "play_sound" event that carries one; empty by default.
extern std::function<void(const std::string& soundName)> SkeletonSoundEventHandler;

// ---- The shared vertex batch ----
std::vector<Vertex>& SkeletonBatch();
// Appends `count` vertices: vertex i takes world vertex and uv indices[i]; x = position.x + wx,
// y = position.y - wy, z = 2.
void EmitTriangles(const float* worldVertices, const unsigned short* indices, int count, const float* uvs,
                   Vec2 position, const uint8_t color[4]);
// Binds `texture`, draws the batch as a triangle list and empties it (nothing when empty).
void FlushSkeletonBatch(struct Texture* texture);
// The same under blend mode `blendMode`; the blend pair in force before is restored afterwards.
void FlushSkeletonBatchWithBlend(int blendMode, struct Texture* texture);
// "<fileName>" from the store as a zero-terminated buffer of the runtime's allocator (the caller
// frees it); null when the entry is missing or empty.
char* ReadSkeletonFile(const std::string& fileName, int* outSize);
