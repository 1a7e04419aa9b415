#include "Engine/Anim/Animations.h"

void UpdateAnimations(float) {}
SkeletalAnimation* PlayAnimation(const std::string&, Vec2, bool, float) { return nullptr; }
void RekeyAnimation(SkeletalAnimation*, const std::string&) {}
void UnregisterAnimationsOf(const std::string&) {}
void FreeAnimation(SkeletalAnimation* animation) { delete animation; }
void FreeAnimations() {}
void FreeAtlases() {}

FXHost& GetFXHost() {
  static FXHost host;
  return host;
}

void DrawEffects() {
  for (int layer = 0; layer <= 6; ++layer) GetFXHost().DrawLayer(layer);
}

void DrawEffectLayer(int layer) { GetFXHost().DrawLayer(layer); }
