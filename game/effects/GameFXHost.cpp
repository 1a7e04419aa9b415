#include "game/effects/GameFXHost.h"

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "game/effects/DiamondEffects.h"

GameFXHost FXHostInstance;
bool TextBatching = true;

namespace {
void DrawLayer(int layer) {
  // Drawing never adds effects, so the list stays put while walked.
  for (FXBase* fx : FXHostInstance.effects)
    if (fx->layer == layer) fx->Draw();
}
}  // namespace

void DrawEffects() {
  for (int layer = 1; layer <= 6; ++layer) {
    // Texts pick their own font, so every font's batch is emptied before and drawn after.
    if (layer == 6 && TextBatching) ClearFontBatches();
    DrawLayer(layer);
    if (layer >= 2 && layer <= 4) FlushSkeletonBatch(BoundTexture);
    if (layer == 6 && TextBatching) {
      for (Font* font : Fonts)
        if (font) font->DrawCache(false);
      ClearFontBatches();
    }
  }
}

bool EffectsUnderContent() {
  for (FXBase* fx : FXHostInstance.effects)
    if (fx->layer >= 1 && fx->layer <= 6) return true;
  return false;
}

void DrawEffectLayer(int layer) { DrawLayer(layer); }

void CollectIntersceneFX(std::vector<IntersceneFX*>& result) {
  result.clear();
  for (FXBase* fx : FXHostInstance.effects)
    if (auto* flight = dynamic_cast<IntersceneFX*>(fx)) result.push_back(flight);
}
