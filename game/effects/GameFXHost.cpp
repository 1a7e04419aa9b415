#include "game/effects/GameFXHost.h"

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "game/board/AlchemyField.h"
#include "game/board/Board.h"
#include "game/effects/BoardEffects.h"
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

void DrawEffectLayer(int layer) { DrawLayer(layer); }

bool IsBonusFXRunning() {
  for (FXBase* fx : FXHostInstance.effects)
    if (dynamic_cast<BonusFX*>(fx)) return true;
  return false;
}

void GetBonusFXTargets(std::vector<TileIdx>& targets) {
  targets.clear();
  for (FXBase* fx : FXHostInstance.effects)
    if (auto* bonus = dynamic_cast<BonusFX*>(fx)) targets.push_back(bonus->target);
}

void CollectIntersceneFX(std::vector<IntersceneFX*>& result) {
  result.clear();
  for (FXBase* fx : FXHostInstance.effects)
    if (auto* flight = dynamic_cast<IntersceneFX*>(fx)) result.push_back(flight);
}

void ClearReactionFX() {
  std::vector<FXBase*>& effects = FXHostInstance.effects;
  for (size_t i = effects.size(); i-- > 0;) {
    if (i >= effects.size()) continue;  // an OnFinish may have ended others
    FXBase* fx = effects[i];
    if (!dynamic_cast<ReactionFX*>(fx)) continue;
    effects.erase(effects.begin() + (std::ptrdiff_t)i);
    fx->OnFinish();
    delete fx;
  }
}

AlchemyField* GetAlchemyField() { return dynamic_cast<AlchemyField*>(CurrentField); }
