#pragma once
// Skeletal animations and the effect host as the engine core sees them: the skeleton pool
// (AnimationPool.h) and the effect host stand-in, which draws nothing until effects land.
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"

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
