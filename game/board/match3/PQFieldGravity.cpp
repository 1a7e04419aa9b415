// Falls, diagonal slides and the refill. Obstacles and cells outside the field split each column
// into runs; tiles fall within their run, and only a column's top run refills from the colour
// bag. Holes under a fixed cell fill by sliding in diagonally from the row above.
#include <algorithm>
#include <array>
#include <cmath>

#include "Platform/Random.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"

namespace {
constexpr float kNewCellStacking = 1.1f;  // each further new cell of a run starts this much higher
constexpr int kMaxSlidePasses = 100;      // far above what a 7 x 7 board can take

// The moving tile's content goes to `to`; the cell's own layers, obstacle and view stay. The
// tile travels on from wherever it was.
void MoveContent(Tile& from, Tile& to) {
  to.kind = from.kind;
  to.bonusBits = from.bonusBits;
  to.redirectBits = from.redirectBits;
  to.mayFireAlone = from.mayFireAlone;
  to.path.points = from.path.points;  // both reserved alike: no allocation once warm
  to.path.points.push_back(from.centre);
  to.movedSideways = from.movedSideways;
  to.chainState = from.chainState;
  to.prevInChain = to.nextInChain = nullptr;
  to.destroyDelay = kDelayUnset;
}
}  // namespace

void PQField::ApplyGravity(bool refill) {
  newCells_.clear();
  for (int c = 0; c < kBoardSize; ++c) {
    run_.clear();
    for (int r = kBoardSize - 1; r >= 0; --r) {
      if (IsFixedCell(*CellAt(r, c))) {
        SettleRun(run_, false, newCells_);
        run_.clear();
      } else {
        run_.emplace_back(r, c);
      }
    }
    SettleRun(run_, refill, newCells_);
  }
  for (const TileIdx& cell : newCells_) CellAt(cell)->fell = 1;
  if (dropsMode) PlaceDropItem(newCells_);
  PlaceSpecialChips(newCells_);
  const Level& level = CurrentLevel;
  for (int32_t moves : level.diamondMoves)
    if (moves == level.movesUsed) {
      PlaceDiamond(newCells_);
      break;
    }
}

void PQField::SettleRun(const std::vector<TileIdx>& run, bool refill, std::vector<TileIdx>& newCells) {
  const int n = (int)run.size();
  // Survivors close up from the bottom, in their order.
  int survivors = 0;
  for (int i = 0; i < n; ++i) {
    Tile& source = *CellAt(run[i]);
    if (IsLeaving(source)) continue;
    if (i != survivors) MoveContent(source, *CellAt(run[survivors]));
    ++survivors;
  }
  if (survivors == n) return;

  const int fresh = n - survivors;
  const float s = CellSize();
  for (int j = 0; j < fresh; ++j) {
    const TileIdx cell = run[survivors + j];
    Tile& t = *CellAt(cell);
    t.kind = refill ? CurrentLevel.NextBagColour() : kKindEmpty;
    t.bonusBits = t.redirectBits = 0;
    t.mayFireAlone = 0;
    t.movedSideways = 0;
    t.chainState = kChainNone;
    t.prevInChain = t.nextInChain = nullptr;
    t.destroyDelay = kDelayUnset;
    t.predicted = 0;
    t.path.points.clear();
    if (!refill) continue;  // a hole shows nothing falling
    // Stacked above the cell as one column of the new cells.
    const float rise = s * std::pow(kNewCellStacking, (float)j) * (float)fresh;
    t.path.points.emplace_back(t.centre.x, t.centre.y - rise);
    newCells.push_back(cell);
  }
}

void PQField::PlaceDropItem(std::vector<TileIdx>& newCells) {
  Level& level = CurrentLevel;
  int onBoard = 0;
  for (const Tile& t : tiles) onBoard += t.IsItem();
  if (onBoard >= level.maxDropsOnField || !level.HasDropsToRelease()) return;
  int topCells = 0;
  for (const TileIdx& cell : newCells) topCells += cell.row == 0;
  if (topCells == 0) return;
  int pick = (int)GameplayRandom().Below((uint32_t)topCells);
  for (size_t i = 0; i < newCells.size(); ++i) {
    if (newCells[i].row != 0 || pick-- > 0) continue;
    CellAt(newCells[i])->kind = kKindItem + level.TakeNextDrop();
    newCells.erase(newCells.begin() + (long)i);
    return;
  }
}

void PQField::PlaceSpecialChips(std::vector<TileIdx>& newCells) {
  int sum = 0;
  for (int n : pendingSpecialChips) sum += n;
  if (sum <= 0) return;
  ShuffleWith(newCells.begin(), newCells.end(), GameplayRandom());
  for (int placed = std::min(sum, (int)newCells.size()); placed > 0; --placed) {
    int kind = 0;
    while (pendingSpecialChips[kind] <= 0) ++kind;
    --pendingSpecialChips[kind];
    Tile& t = *CellAt(newCells.back());
    t.kind = kind;
    t.mayFireAlone = 1;
    newCells.pop_back();
  }
}

void PQField::PlaceDiamond(std::vector<TileIdx>& newCells) {
  if (newCells.size() < 2) return;
  ShuffleWith(newCells.begin(), newCells.end(), GameplayRandom());
  CellAt(newCells.back())->kind = kKindDiamond;
  newCells.pop_back();
}

// ---- Diagonal slides ----

bool PQField::CanSlide(TileIdx cell, TileIdx& source) const {
  const Tile* t = CellAt(cell);
  if (!t || t->kind != kKindEmpty || t->obstacle) return false;
  for (int dc : {-1, 1}) {
    const TileIdx from(cell.row - 1, cell.column + dc);
    const Tile* s = CellAt(from);
    if (s && !s->IsOutside() && s->kind != kKindEmpty && !s->obstacle) {
      source = from;
      return true;
    }
  }
  return false;
}

bool PQField::AnySlidePossible() const {
  TileIdx source;
  for (int r = kBoardSize - 1; r >= 1; --r)
    for (int c = 0; c < kBoardSize; ++c)
      if (CanSlide({r, c}, source)) return true;
  return false;
}

void PQField::SlideAll() {
  // One slide per feeding column, and no column both feeds and takes one in a pass.
  struct Slide {
    TileIdx source, target;
  };
  std::array<Slide, kCellCount> slides;
  int count = 0;
  for (int r = kBoardSize - 1; r >= 1; --r)
    for (int c = 0; c < kBoardSize; ++c) {
      TileIdx source;
      if (!CanSlide({r, c}, source)) continue;
      bool taken = false;
      for (int i = 0; i < count && !taken; ++i)
        taken = slides[i].source.column == source.column || slides[i].source.column == c;
      if (!taken) slides[count++] = {source, {r, c}};
    }
  for (int i = 0; i < count; ++i) SlideTile(slides[i].source, slides[i].target);
}

void PQField::SlideTile(TileIdx source, TileIdx target) {
  Tile* from = CellAt(source);
  Tile* to = CellAt(target);
  if (!from || !to || from == to) return;
  MoveContent(*from, *to);
  if (source.column != target.column) to->movedSideways = 1;
  from->kind = kKindEmpty;
  from->bonusBits = from->redirectBits = 0;
  from->mayFireAlone = 0;
  from->path.points.clear();
}

// ---- The settle of state 6 ----

void PQField::SettleBoard() {
  for (Tile& t : tiles) t.fell = 0;
  ApplyGravity(true);
  // At least one pass: it also clears what is left of the chain.
  int pass = 0;
  do {
    SlideAll();
    ClearChainMarks(false);
    ApplyGravity(true);
  } while (++pass < kMaxSlidePasses && AnySlidePossible());
  StartFallAnimations();
}
