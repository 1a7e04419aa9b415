#include "game/effects/GameFXHost.h"

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Effects/FX.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "game/core/graphics/AnimationRegistry.h"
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

std::vector<FloatRect> CharacterBodiesOverScenes() {
  std::vector<FloatRect> bodies;
  for (FXBase* fx : FXHostInstance.effects) {
    auto* shown = dynamic_cast<AnimationFX*>(fx);
    if (!shown || fx->layer < 7 || fx->IsFinished() || !shown->animation) continue;
    const SkeletalAnimation& figure = *shown->animation;
    if (figure.name.rfind("character_", 0) != 0) continue;
    // Its setup pose at its scale: the size it grows to, not the size it has this frame.
    SkeletalAnimation* standIn = AcquireAnimation(figure.name);
    if (!standIn) {
      bodies.push_back(figure.GetSlotRect("body", figure.position));
      continue;
    }
    standIn->SetScale(figure.scaleX, figure.scaleY);
    standIn->AdvanceAndApply(0);
    bodies.push_back(standIn->GetSlotRect("body", figure.position));
    FreeAnimation(standIn);
  }
  return bodies;
}

void CollectIntersceneFX(std::vector<IntersceneFX*>& result) {
  result.clear();
  for (FXBase* fx : FXHostInstance.effects)
    if (auto* flight = dynamic_cast<IntersceneFX*>(fx)) result.push_back(flight);
}
