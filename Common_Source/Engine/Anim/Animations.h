#pragma once
// Skeletal-animation pool and effect host as the engine core sees them. The pool is empty until
// the animation lists load, so PlayAnimation returns null: callers then take their no-animation
// path (a scene transition finishes at once).
#include <string>

#include "Platform/Types.h"

class SkeletalAnimation {
 public:
  using CompletionCallback = void (*)(void* user);
  CompletionCallback onComplete = nullptr;
  void* onCompleteUser = nullptr;
  Vec2 scale{1, 1};

  virtual ~SkeletalAnimation() = default;
  virtual void SetAnimation(const std::string& name, bool loop) { (void)name, (void)loop; }
  virtual bool QueueAnimation(const std::string& name, bool loop, float delay) { (void)name, (void)loop, (void)delay; return false; }
  virtual void Stop() {}
  virtual void SetScale(float x, float y) { scale = {x, y}; }
  virtual void SetDurationMs(float ms) { (void)ms; }
  virtual std::string GetAnimationName() const { return {}; }
  virtual bool HasAnimation(const std::string& name) const { (void)name; return false; }
  virtual FloatRect GetSlotRect(const std::string& slot, Vec2 offset) const { (void)slot, (void)offset; return {}; }
  // Mix duration between two named animations (seconds).
  virtual void SetMix(const std::string& from, const std::string& to, float seconds) { (void)from, (void)to, (void)seconds; }
  // Advances the skeleton time and applies the pose at once.
  virtual void AdvanceAndApply(float seconds) { (void)seconds; }
  // Track-0 time and the current animation's duration, in seconds.
  virtual float GetTrackTime() const { return 0; }
  virtual void SetTrackTime(float seconds) { (void)seconds; }
  virtual float GetDuration() const { return 0; }
};

void UpdateAnimations(float frameStep);
SkeletalAnimation* PlayAnimation(const std::string& name, Vec2 position, bool loop, float durationMs = 0);
void RekeyAnimation(SkeletalAnimation* animation, const std::string& newAnimationName);
void UnregisterAnimationsOf(const std::string& name);
void FreeAnimation(SkeletalAnimation* animation);
void FreeAnimations();
void FreeAtlases();

class FXHost {
 public:
  virtual ~FXHost() = default;
  virtual void Update(float frameStep) { (void)frameStep; }
  virtual void DeleteAll() {}
  virtual void DrawLayer(int layer) { (void)layer; }
};
FXHost& GetFXHost();

// Effect layers 0..6 (between a scene's background and its content), and one later layer.
void DrawEffects();
void DrawEffectLayer(int layer);
