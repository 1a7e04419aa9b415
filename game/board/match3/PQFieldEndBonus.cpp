// The end-of-level bonus: what is left of the limit becomes bonuses (or points) one step at a
// time, then the bonus chips still on the board fire one by one.
#include "Platform/Random.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/match3/PQField.h"

void PQField::EndBonusStep() {
  Level& level = CurrentLevel;
  if (!IsLevelGoalReached() || !level.endBonusAllowed) {
    NextState();
    return;
  }
  const float left = level.timeLimit > 0 ? level.timeLimit - level.elapsedTime : (float)(level.moveLimit - level.movesUsed);
  if (left <= 0 || level.moveLimit > 1000) {
    NextState();
    return;
  }
  ++endBonusStep;
  ApplyEndBonusStep();
  if (level.bonusesOnFieldEnabled && level.mode != kModeAlchemy) {
    const GameplayParams& g = gameplayParams;
    const int selector = g.LightningBonusSelector;
    const int lightning = selector >= 0 && (size_t)selector < g.LightningBonus.size() ? g.LightningBonus[selector] : 0;
    int kind = GetBombBonusKind();
    if (lightning >= 1 && lightning <= 3 && (GameRand() & 1)) kind = lightning == 3 ? 3 : 2;
    pendingBonuses.fill(0);
    pendingBonuses[kind] = 1;
    bonusFlyStart = Vec2(0, 0);
    PlacePendingBonuses();  // the landing scores the step
  } else {
    // Row first, then column: one seed, one cell, whatever the compiler's argument order.
    const int row = GameRand() % 5 + 1;
    const int column = GameRand() % 5 + 1;
    lastCell = TileIdx(row, column);
    SetTileBonus(lastCell, 0);
  }
}

void PQField::FireNextRemainingBonus() {
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    // Items keep their place through a blast: firing one would pick it again and again.
    if (!t.bonusBits || t.obstacle || t.IsItem()) continue;
    if (!t.IsInChainOrPassed() && !t.IsOutside()) t.chainState = kChainHit;
    t.destroyDelay = 0;
    lastCell = TileIdx(i / kBoardSize, i % kBoardSize);
    ++remainingBonusesFired;
    SetState(kStateResolve);
    return;
  }
}
