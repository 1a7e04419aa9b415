// The board's side of the hint search: each candidate chain valued by a dry run of its
// destruction (the board is left exactly as it was), and the hint shown.
#include <algorithm>
#include <array>

#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"

namespace {
// Mode handed to ResolveDestruction for the dry run in EvaluateChain.
constexpr int kResolveHint = 3;
// Added per goal unit: per plated cell, per needed colour chip, once per matching chain task, per
// obstacle hit, or per drop item right above the chain.
constexpr int kGoalWeight = 5000;
// For a drop item whose column is marked somewhere lower down, but not in the cell directly below
// it.
constexpr int kDropSideWeight = 500;
constexpr int kLookHint = 1;

// Inclusive sum of GetScorePerTile over from..to. When to < from it is 0.
int ScoreSum(int from, int to) {
  int sum = 0;
  for (int i = from; i <= to; ++i) sum += GetScorePerTile(i);
  return sum;
}

// Colour of a chain: its first chip that is not the wildcard.
int ChainColour(const PQField& field, const std::vector<TileIdx>& chain) {
  for (const TileIdx& cell : chain) {
    const int kind = field.GetTile(cell)->kind;
    // Kinds below kKindWildcard are the colours. When every chip is the wildcard or a higher kind,
    // the result is -1.
    if (kind < kKindWildcard) return kind;
  }
  return -1;
}
}  // namespace

// Only entries from `from` onward are weighed; earlier ones keep their weight. Drop items are
// gathered once, in row-major order, and shared by every evaluation.
void PQField::WeighHintChains(std::vector<WeightedTileChain>& list, size_t from) {
  std::vector<TileIdx>& items = scratchItems_;
  items.clear();
  if (CurrentLevel.mode == kModeDrops)
    for (int i = 0; i < kCellCount; ++i)
      if (tiles[i].IsItem()) items.emplace_back(i / kBoardSize, i % kBoardSize);
  for (size_t i = from; i < list.size(); ++i) {
    WeightedTileChain& w = list[i];
    const int32_t forward = EvaluateChain(w.chain, items);
    // The chain is reversed in place, so the second run sees the other end as lastCell.
    std::reverse(w.chain.begin(), w.chain.end());
    const int32_t backward = EvaluateChain(w.chain, items);
    // The order that values higher is kept: its end decides where the bonuses fire.
    if (backward > forward)
      w.weight = backward;
    else {
      // Puts the original order back. On a tie the original direction is kept.
      std::reverse(w.chain.begin(), w.chain.end());
      w.weight = forward;
    }
  }
}

// Each tile's chainState and redirectBits are saved, along with lastCell, prevCell and
// lineBonusExtra. The chain is then marked kChainHint and bonuses are merged and resolved. Marked
// cells and hits are counted, and every saved field is restored before returning.
int32_t PQField::EvaluateChain(const std::vector<TileIdx>& chain, const std::vector<TileIdx>& items) {
  if (chain.empty()) return 0;
  std::array<int, kCellCount> savedStates, savedRedirects;
  for (int i = 0; i < kCellCount; ++i) {
    savedStates[i] = tiles[i].chainState;
    savedRedirects[i] = tiles[i].redirectBits;
  }
  const TileIdx savedLast = lastCell, savedPrev = prevCell;
  const int savedExtra = lineBonusExtra;

  for (const TileIdx& cell : chain) CellAt(cell)->chainState = kChainHint;
  lastCell = chain.back();
  // A one-cell chain has no previous cell, so prevCell gets a default TileIdx.
  prevCell = chain.size() > 1 ? chain[chain.size() - 2] : TileIdx();
  MergeChainBonuses(false);
  ResolveDestruction(kResolveHint);

  const Level& level = CurrentLevel;
  const int length = (int)chain.size();
  int marked = 0, plates = 0, obstacleHits = 0, otherHits = 0;
  std::array<int, kKindWildcard> colours{};
  // Off-board neighbours are cast to unsigned. A null tile counts as unmarked.
  auto isMarked = [this](int r, int c) {
    const Tile* t = CellAt((unsigned)r, (unsigned)c);
    return t && t->chainState == kChainHint;
  };
  for (int i = 0; i < kCellCount; ++i) {
    const Tile& t = tiles[i];
    const int r = i / kBoardSize, c = i % kBoardSize;
    // After the dry resolve, kChainHint also covers cells the bonuses reached, so marked can
    // exceed length.
    if (t.chainState == kChainHint) {
      ++marked;
      if (t.layers > 0) ++plates;
      if (t.kind >= 0 && t.kind < kKindWildcard) ++colours[t.kind];
      if (t.obstacle)
        ++obstacleHits;
      else if (t.kind == kKindDiamond)
        ++otherHits;
      continue;
    }
    // Beside the chain: diamonds and the obstacles that keep their cell take a hit.
    const bool hittable = t.kind == kKindDiamond || (t.obstacle && !t.obstacle->desc->EmptiesCell());
    if (!hittable || t.IsOutside()) continue;
    if (isMarked(r - 1, c) || isMarked(r + 1, c) || isMarked(r, c - 1) || isMarked(r, c + 1)) {
      if (t.obstacle)
        ++obstacleHits;
      else
        ++otherHits;
    }
  }

  // Example: a 3-cell chain whose bonuses mark 5 cells scores ScoreSum(0, 2) + 2 ×
  // GetScorePerTile(0).
  int32_t value = ScoreSum(0, length - 1) + GetScorePerTile(0) * std::max(0, marked - length);
  // An obstacle hit is worth a 4-tile chain's score. Any other hit is worth tiles 1..4.
  value += obstacleHits * ScoreSum(0, 3) + otherHits * (ScoreSum(0, 4) - GetScorePerTile(0));
  switch (level.mode) {
    case kModeTiles: value += kGoalWeight * plates; break;
    case kModeChipTasks:
      // Example: a task needs 4 of a colour and 1 is collected, so 3 are open. If 5 such chips are
      // marked, min(3, 5) = 3 adds 15000.
      for (size_t k = 0; k < level.chipTaskCounts.size() && k < level.taskCodes.size(); ++k) {
        const int code = level.taskCodes[k];
        const int done = k < level.taskCollected.size() ? level.taskCollected[k] : 0;
        const int open = std::max(0, level.chipTaskCounts[k] - done);
        if (code >= 0 && code < kKindWildcard) value += kGoalWeight * std::min(open, colours[code]);
      }
      break;
    case kModeChainTasks: {
      // Chain tasks add one kGoalWeight if the chain's colour matches any task that still has a
      // positive count.
      const int colour = ChainColour(*this, chain);
      for (size_t k = 0; k < level.chainTaskCounts.size() && k < level.taskCodes.size(); ++k)
        if (level.taskCodes[k] == colour && level.chainTaskCounts[k] > 0) {
          value += kGoalWeight;
          break;
        }
      break;
    }
    case kModeObstacles: value += kGoalWeight * obstacleHits; break;
    case kModeDrops:
      // Example: an item in row 2 whose column is marked only at row 5 adds 500. If row 3 is
      // marked, it adds 5000.
      for (const TileIdx& item : items) {
        bool below = false;
        for (int r = item.row + 1; r < kBoardSize && !below; ++r) below = isMarked(r, item.column);
        if (below) value += isMarked(item.row + 1, item.column) ? kGoalWeight : kDropSideWeight;
      }
      break;
    default: break;  // score levels
  }

  for (int i = 0; i < kCellCount; ++i) {
    tiles[i].chainState = savedStates[i];
    tiles[i].redirectBits = savedRedirects[i];
  }
  lastCell = savedLast;
  prevCell = savedPrev;
  lineBonusExtra = savedExtra;
  return value;
}

// The hint chosen by PickHint is shown by refreshing each of its cells' looks and playing
// kLookHint on them.
void PQField::ShowHint() {
  hints->PickHint();
  for (int i = 0; i < kCellCount; ++i) {
    const TileIdx cell(i / kBoardSize, i % kBoardSize);
    if (!hints->IsInCurrentHint(cell)) continue;
    Tile& t = tiles[i];
    t.view->SetLook(t.kind, t.bonusBits);
    t.view->PlayLook(kLookHint);
  }
}
