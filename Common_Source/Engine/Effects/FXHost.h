#pragma once
// Owns every running effect: advances them once per frame, ends and deletes the finished ones and
// starts the delayed ones when their delay has run out. The game keeps one instance.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Effects/FX.h"

class SkeletalAnimation;

class FXHost {
 public:
  struct DelayedFX {
    FXBase* fx = nullptr;  // owned
    float delay = 0;       // ms left before the start
  };

  FXHost() = default;
  virtual ~FXHost();
  FXHost(const FXHost&) = delete;
  FXHost& operator=(const FXHost&) = delete;

  // One frame of `frameStep` ms. Effects added meanwhile (by an OnFinish, or started from the
  // delayed list) are first updated in the next frame.
  virtual void Update(float frameStep);
  // Deletes every effect, running or waiting, without OnFinish.
  void DeleteAll();
  // Settles every effect, running or waiting, then deletes them all.
  void SettleAll();

  // Takes ownership: started at once when `delay` <= 0, else queued. Returns `fx`.
  FXBase* Add(FXBase* fx, float delay = 0);

  // A skeleton animation at a fixed place. Lifetime 0: a day when looping, else the animation's
  // length. Null (nothing added) when the pool has no such skeleton.
  AnimationFX* AddAnimationFX(int32_t layer, Vec2 position, const std::string& skeletonName,
                              const std::string& skinName, const std::string& animationName, float delay,
                              bool loop, float lifetime);
  // An animation flying along `points` on layer 7 (duration 0: the animation's length).
  BezierSplineFX* AddSplineFX(const std::vector<Vec2>& points, const std::string& skeletonName,
                              const std::string& skinName, const std::string& animationName, float delay,
                              float duration);
  // A textured quad flying along `points` on layer 7, with the animation when the pool has it.
  FX* AddFlyFX(const std::vector<Vec2>& points, Vec2 size, Texture* texture, const FloatRect& textureRect,
               const std::string& skeletonName, const std::string& skinName, const std::string& animationName,
               float angleFrom, float angleTo, float valueFrom, float valueTo, float duration);
  // Ends every animation effect of that skeleton standing exactly at `position`.
  void StopAnimationFXAt(const std::string& skeletonName, Vec2 position);

  std::vector<FXBase*> effects;  // owned, running, in the order added
  std::vector<DelayedFX> delayed;
};

// Stops the instance when its track-0 animation completes.
bool AlwaysFinish(void* context);
// A pooled instance of `skeletonName` that stops itself when its track-0 animation completes;
// null for an empty or unknown name.
SkeletalAnimation* AcquireFXAnimation(const std::string& skeletonName);
