#pragma once
// A board cell's row and column; (-1, -1) is no cell.
#include <cstdint>
#include <cstdlib>

constexpr int kBoardSize = 7;

struct TileIdx {
  int32_t row = -1;
  int32_t column = -1;

  TileIdx() = default;
  TileIdx(int32_t r, int32_t c) : row(r), column(c) {}

  bool IsValid() const { return row >= 0 && row < kBoardSize && column >= 0 && column < kBoardSize; }
  bool operator==(const TileIdx& o) const { return row == o.row && column == o.column; }
  bool operator!=(const TileIdx& o) const { return !(*this == o); }
  // Row-major order with room for 16 columns, as the board's sorted lists expect.
  int32_t OrderKey() const { return row * 16 + column; }
  bool operator<(const TileIdx& o) const { return OrderKey() < o.OrderKey(); }

  // b is a valid cell touching a, diagonals included; a cell is its own neighbour.
  static bool IsNeighbour(const TileIdx& a, const TileIdx& b) {
    return b.IsValid() && std::abs(a.row - b.row) <= 1 && std::abs(a.column - b.column) <= 1;
  }
};
