/*
 * Draws the effect host's layers zero through six in order, or one chosen layer.
 */
#include "Engine/Anim/Animations.h"

FXHost& GetFXHost() {
  static FXHost host;
  return host;
}

void DrawEffects() {
  for (int layer = 0; layer <= 6; ++layer) GetFXHost().DrawLayer(layer);
}

void DrawEffectLayer(int layer) { GetFXHost().DrawLayer(layer); }
