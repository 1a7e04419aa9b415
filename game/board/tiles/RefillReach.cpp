/*
 * Computes row by row from the top which open cells the refill reaches, and tests a proposed fix
 * by comparing reach with and without it.
 */
#include "game/board/tiles/RefillReach.h"

namespace {
int Index(int row, int column) { return row * kBoardSize + column; }
}  // namespace

BoardCellMask RefillReach(const BoardCellMask& fixed) {
  BoardCellMask reached{};
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      if (fixed[(size_t)Index(r, c)]) continue;
      // Testing the top row first keeps the loop from reading row -1.
      bool fed = r == 0;
      for (int dc = -1; dc <= 1 && !fed; ++dc) {
        const int from = c + dc;
        fed = from >= 0 && from < kBoardSize && reached[(size_t)Index(r - 1, from)];
      }
      reached[(size_t)Index(r, c)] = fed;
    }
  return reached;
}

bool FixingSealsRefill(const BoardCellMask& fixed, TileIdx cell) {
  if (!cell.IsValid()) return false;
  const size_t at = (size_t)Index(cell.row, cell.column);
  // Fixing a cell that is already fixed changes nothing.
  if (fixed[at]) return false;
  const BoardCellMask before = RefillReach(fixed);
  BoardCellMask after = fixed;
  after[at] = true;
  const BoardCellMask reachedAfter = RefillReach(after);
  for (size_t i = 0; i < before.size(); ++i)
    if (i != at && before[i] && !reachedAfter[i]) return true;
  return false;
}
