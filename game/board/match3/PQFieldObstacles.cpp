// Neighbour lists, and the obstacles that walk from cell to cell.
#include <algorithm>
#include <cstdlib>

#include "Platform/Random.h"
#include "game/board/BoardServices.h"
#include "game/board/match3/PQField.h"
#include "game/board/tiles/RefillReach.h"

namespace {
constexpr int kType4Reach = 2;  // rows and columns a type-4 obstacle may jump
}  // namespace

bool PQField::IsObstacleTarget(const Tile* tile) const {
  for (const Tile& t : tiles)
    if (t.obstacle && t.obstacle->target == tile) return true;
  return false;
}

// The up to 8 cells around `cell`, itself and cells outside the field left out. Without
// `diagonals` a diagonal neighbour counts only when it may fire alone. `onlyChain`: chain cells
// only. `onlyFree`: not empty, no obstacle, and no obstacle on its way there.
void PQField::CollectNeighbours(TileIdx cell, std::vector<TileIdx>& out, bool onlyChain, bool onlyFree,
                                bool diagonals) const {
  out.clear();
  for (int r = std::max(cell.row - 1, 0); r <= std::min(cell.row + 1, kBoardSize - 1); ++r) {
    for (int c = std::max(cell.column - 1, 0); c <= std::min(cell.column + 1, kBoardSize - 1); ++c) {
      if (r == cell.row && c == cell.column) continue;
      const Tile& t = *CellAt(r, c);
      if (t.IsOutside()) continue;
      if (!diagonals && r != cell.row && c != cell.column && !t.mayFireAlone) continue;
      if (onlyChain && !t.IsInChain()) continue;
      if (onlyFree && (t.kind == kKindEmpty || t.obstacle || IsObstacleTarget(&t))) continue;
      out.emplace_back(r, c);
    }
  }
}

void PQField::StartObstacleMove(TileIdx cell) {
  Tile* from = CellAt(cell);
  if (!from || !from->obstacle) return;
  Obstacle& obstacle = *from->obstacle;
  std::vector<TileIdx>& candidates = scratchCells_;
  if (obstacle.Type() == 4) {
    // Its own search: any selectable cell within reach that no other obstacle is heading for.
    candidates.clear();
    for (int r = std::max(cell.row - kType4Reach, 0); r <= std::min(cell.row + kType4Reach, kBoardSize - 1); ++r)
      for (int c = std::max(cell.column - kType4Reach, 0); c <= std::min(cell.column + kType4Reach, kBoardSize - 1); ++c) {
        const Tile& t = *CellAt(r, c);
        if ((r != cell.row || c != cell.column) && !t.IsOutside() && t.IsSelectable() &&
            !IsObstacleTarget(&t))
          candidates.emplace_back(r, c);
      }
  } else {
    CollectNeighbours(cell, candidates, false, true, true);
  }
  // Kinds 1-4 empty the cell they enter: an item there would be lost for good.
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [this](const TileIdx& c) { return CellAt(c)->IsItem(); }),
                   candidates.end());
  if (obstacle.Type() >= 1 && obstacle.Type() <= 4) {
    scratchPreferred_.clear();
    for (const TileIdx& c : candidates)
      if (CellAt(c)->bonusBits == 0) scratchPreferred_.push_back(c);
    if (!scratchPreferred_.empty()) candidates.swap(scratchPreferred_);
  }
  if (candidates.empty()) return;
  const TileIdx to = candidates[(size_t)GameRand() % candidates.size()];
  obstacle.target = CellAt(to);
  obstacle.moving = 1;
  obstacle.moveLeft = (float)obstacle.MoveTime();
  obstacle.idleLeft = (float)obstacle.idlePeriod;
  if (!obstacle.desc->moveSound.empty()) GetBoardServices().PlaySound(obstacle.desc->moveSound);
}

bool PQField::SealsRefill(const Tile& cell) const {
  BoardCellMask fixed{};
  for (int i = 0; i < kCellCount; ++i) {
    const Tile& t = tiles[i];
    fixed[(size_t)i] = t.IsOutside() || (t.obstacle && !t.obstacle->desc->Moves());
  }
  return FixingSealsRefill(fixed, FindTileCell(&cell));
}

void PQField::TickObstacleTimers() {
  for (Tile& tile : tiles) {
    Obstacle* obstacle = tile.obstacle.get();
    if (obstacle && obstacle->desc->Moves() && !obstacle->moving && !obstacle->target)
      obstacle->idleLeft -= 1.0f;
  }
}

// The update's steps finish the search, and enter the reshuffle when it finds nothing.
void PQField::RestartHintSearch() { hints->Restart(); }
