// Until the effect classes land, flights land at once.
#include "game/effects/BoardEffects.h"

#include "game/board/Board.h"
#include "game/board/Level.h"
#include "game/board/PQField.h"

void AddFieldTextFX(const WString& text, Vec2 position, int32_t chipKind) {
  (void)text, (void)position, (void)chipKind;
}

void AddChipToGoalFX(const Tile& tile) { (void)tile; }

void AddChipFlyFX(int32_t chipKind, int32_t variant, const FloatRect& cellRect, int32_t code,
                  bool isChain, int32_t goalPart) {
  (void)chipKind, (void)variant, (void)cellRect;
  if (CurrentLevel.mode == kModeChipTasks) CountCutChip(code);
  if (CurrentLevel.mode == kModeChainTasks && isChain) CountCutChain(code, goalPart);
}

void AddScoreFlyFX(int32_t score, int32_t source, const FloatRect& cellRect) {
  (void)cellRect;
  AddLevelScore(score, source);
}

void AddBombFlyFX(TileIdx target, int32_t bonusKind, const std::vector<Vec2>& points, float duration) {
  (void)points, (void)duration;
  if (auto* field = dynamic_cast<PQField*>(CurrentField)) field->SetTileBonus(target, bonusKind);
}
