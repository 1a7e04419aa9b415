/*
 * Starts the current level's board and records the tallies its goals count against.
 */
#include "game/board/running/LevelStart.h"

#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/core/graphics/GameTextureHost.h"

void StartLevelField() {
  // The colour order is shuffled before the null check, so it changes even when there is no board.
  if (CurrentLevel.shuffleColours) ShuffleChipSlotOrder();
  if (!CurrentField) return;
  CurrentField->StartLevel();
  CurrentLevel.ResetRunning();
  Level& level = CurrentLevel;
  int32_t occupied = 0;
  // Tallies are kept only when CountStartTallies reports true; the occupied count is held at 1 or
  // more.
  if (CurrentField->CountStartTallies(level.startLayerCounts, level.startObstacleCounts, occupied))
    level.startOccupiedCells = occupied > 1 ? occupied : 1;
}
