#pragma once
// Which cells of a board the refill can ever fill again. A new chip comes in at the top of a
// column and falls until a fixed cell (an obstacle, a cell outside the field); the run under a
// fixed cell fills only by a chip sliding in diagonally from the row above. So a cell is reached
// when it is open and the cell above it, or one of the two diagonally above it, is reached; the
// top row's open cells are reached. What is not reached stays empty for good once emptied.
#include <array>

#include "game/core/model/TileIdx.h"

using BoardCellMask = std::array<bool, kBoardSize * kBoardSize>;  // row-major

BoardCellMask RefillReach(const BoardCellMask& fixed);

// Whether fixing the open `cell` cuts off from the refill some other cell that it reaches now.
bool FixingSealsRefill(const BoardCellMask& fixed, TileIdx cell);
