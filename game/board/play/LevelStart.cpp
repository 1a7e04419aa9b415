/*
 * Starts the current level on its board, then records the board's starting tallies in the level:
 * background layer counts, obstacle type counts and the number of occupied cells. The colour-slot
 * shuffle runs even when there is no board. The tallies are taken only after StartLevel and
 * ResetRunning, and only for a match-3 board.
 */
#include "game/board/play/LevelStart.h"

#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/play/PQField.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {
void CountStartTallies(const PQField& field, Level& level) {
  // The tallies are zeroed first, so counting never adds onto a previous run's numbers.
  for (int32_t& n : level.startLayerCounts) n = 0;
  for (int32_t& n : level.startObstacleCounts) n = 0;
  int occupied = 0;
  for (const Tile& tile : field.Tiles()) {
    // Layer counts outside 0..2 and obstacle types outside 0..4 are not tallied at all.
    if (tile.layers >= 0 && tile.layers <= 2) ++level.startLayerCounts[tile.layers];
    if (!tile.IsOutside() && tile.kind != kKindEmpty) ++occupied;
    if (tile.obstacle && tile.obstacle->Type() >= 0 && tile.obstacle->Type() < 5)
      ++level.startObstacleCounts[tile.obstacle->Type()];
  }
  // Never below 1: an empty board records 1, and so does a board with one occupied cell.
  level.startOccupiedCells = occupied > 1 ? occupied : 1;
}
}  // namespace

void StartLevelField() {
  if (CurrentLevel.shuffleColours) ShuffleChipSlotOrder();
  if (!CurrentField) return;
  CurrentField->StartLevel();
  CurrentLevel.ResetRunning();
  if (const auto* field = dynamic_cast<const PQField*>(CurrentField)) CountStartTallies(*field, CurrentLevel);
}
