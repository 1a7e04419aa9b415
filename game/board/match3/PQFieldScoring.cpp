// What a resolved chain is worth and where it flies: tile values, score and chip flights started
// as each tile goes, the collectible items, and the counts the goals read.
#include <algorithm>
#include <string>

#include "Engine/Sound/GameSounds.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/match3/PQField.h"
#include "game/board/PlayRecords.h"
#include "game/core/events/AchievementEventList.h"
#include "game/board/running/BoardFlights.h"
#include "game/effects/BoardEffects.h"

namespace {
// Played once for each item that CollectItems takes from the bottom of its column.
constexpr int kDropFlySound = 17;     // "drop_fly.ogg"
// FlightCode maps every tally entry of the second block of chip kinds (entries n to 2n-1) to this
// one code. A task lookup for those entries therefore finds nothing.
constexpr int kSecondKindCode = 519;  // matches no task
// The tally reserves seven bonus slots after the wildcard entry, and the loops run over bits 1 to
// 6. ScoreChain's counts array uses this size too, with slot 6 holding wildcards rather than a
// bonus bit.
constexpr int kBonusKinds = 7;

// Points of a tile in expert mode are truncated after the multiplier.
int ExpertPoints(int points) {
  // Outside expert mode, points pass through unchanged. In expert mode, for example, 30 points at
  // a multiplier of 1.25 give 37.5, which truncates to 37.
  if (!CurrentLevel.expert) return points;
  return (int)((float)points * gameplayParams.ExpertModeScoreMultiplier);
}

// The task code of tally entry `entry` as the collect flights code it.
int FlightCode(int entry) {
  // The tally is laid out as n colours, then n second kinds, then the wildcard at 2n, then bonus k
  // at 2n+k. With n = 5: entry 3 gives code 3, entry 7 gives the shared second-kind code, entry 10
  // gives 100, and entry 12 gives 102.
  const int n = (int)CurrentLevel.chipColourNames.size();
  if (entry < n) return entry;
  if (entry < 2 * n) return kSecondKindCode;
  return entry - 2 * n + 100;
}

// Panel part of chip task code `code`: the first open shown task of that code, else -1.
int ChipTaskPart(int code) {
  std::vector<int32_t> required, collected, codes;
  GetVisibleChipTasks(required, collected, codes);
  const Level& level = CurrentLevel;
  // The score panel, when a score is required and enabled, takes part 0, so chip tasks shift up by
  // one. For example, a matching open task at index 1 becomes part 2.
  const int offset = (level.scoreRequired && level.scoreEnabled) ? 1 : 0;
  // A task whose collected count has reached its required count is skipped, so a later task with
  // the same code can still match.
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code && collected[i] < required[i]) return (int)i + offset;
  return -1;
}
}  // namespace

// ---- Counts ----

void PQField::CountTileKinds(const std::vector<TileIdx>& cells, std::vector<int32_t>& tally) const {
  const int n = (int)CurrentLevel.chipColourNames.size();
  // TallySize sets the length, and every entry restarts at zero on each call.
  tally.assign((size_t)TallySize(), 0);
  for (const TileIdx& cell : cells) {
    const Tile* t = CellAt(cell);
    // A cell under an obstacle counts for nothing. Any other tile can add to several entries at
    // once, such as its colour plus each of its bonus bits.
    if (!t || t->obstacle) continue;
    if (t->kind >= 0 && t->kind < 2 * n) ++tally[t->kind];
    if (t->kind == kKindWildcard) ++tally[2 * n];
    for (int k = 1; k < kBonusKinds; ++k)
      if (t->bonusBits & (1 << k)) ++tally[2 * n + k];
  }
}

int PQField::CountFieldCells() const {
  int n = 0;
  // Counts cells inside the field that hold something.
  for (const Tile& t : tiles) n += !t.IsOutside() && t.kind != kKindEmpty;
  return n;
}

void PQField::CountPlatesByLevel(int32_t out[3]) const {
  out[0] = out[1] = out[2] = 0;
  for (const Tile& t : tiles)
    if (!t.IsOutside() && t.layers >= 0 && t.layers <= 2) ++out[t.layers];
}

int PQField::CountPlates() const {
  int n = 0;
  for (const Tile& t : tiles) n += !t.IsOutside() && t.layers > 0;
  return n;
}

void PQField::CountObstaclesByType(int32_t out[5]) const {
  for (int k = 0; k < 5; ++k) out[k] = 0;
  for (const Tile& t : tiles)
    if (t.obstacle && t.obstacle->Type() >= 0 && t.obstacle->Type() < 5) ++out[t.obstacle->Type()];
}

int PQField::CountObstacles() const {
  int n = 0;
  for (const Tile& t : tiles) n += t.obstacle != nullptr;
  return n;
}

bool PQField::CountStartTallies(int32_t layers[3], int32_t obstacles[5], int32_t& occupied) const {
  for (int k = 0; k < 3; ++k) layers[k] = 0;
  for (int k = 0; k < 5; ++k) obstacles[k] = 0;
  occupied = 0;
  for (const Tile& tile : tiles) {
    // Unlike CountPlatesByLevel, this also tallies the layers of tiles outside the field.
    if (tile.layers >= 0 && tile.layers <= 2) ++layers[tile.layers];
    if (!tile.IsOutside() && tile.kind != kKindEmpty) ++occupied;
    if (tile.obstacle && tile.obstacle->Type() >= 0 && tile.obstacle->Type() < 5) ++obstacles[tile.obstacle->Type()];
  }
  return true;
}

int PQField::CountItems() const {
  int n = 0;
  for (const Tile& t : tiles) n += t.IsItem();
  return n;
}

void PQField::ListItemCells(std::vector<TileIdx>& out) const {
  out.clear();
  for (int i = 0; i < kCellCount; ++i)
    if (tiles[i].IsItem()) out.emplace_back(i / kBoardSize, i % kBoardSize);
}

bool PQField::CellCentre(TileIdx cell, Vec2& out) const {
  const Tile* tile = CellAt(cell);
  // When the cell has no tile, the call returns false and leaves out untouched.
  if (!tile) return false;
  out = tile->centre;
  return true;
}

FloatRect PQField::CellRect(TileIdx cell) const {
  const Tile* t = CellAt(cell);
  // A cell with no tile gets a rectangle of one cell's size centred on the board.
  const Vec2 c = t ? t->centre : bounds.Center();
  const float h = CellSize() / 2;
  return FloatRect(c.x - h, c.y - h, c.x + h, c.y + h);
}

// The cells a board-holding step leaves open; none when it locks them all (it points at a button).
std::vector<FloatRect> PQField::GetTutorialTargets() const {
  std::vector<FloatRect> targets;
  if (!tutorial->StepRunning() || !tutorial->RestrictsBoard()) return targets;
  // Each cell the tutorial leaves unlocked becomes one target rectangle.
  for (int row = 0; row < kBoardSize; ++row)
    for (int column = 0; column < kBoardSize; ++column)
      if (!tutorial->IsCellLocked(TileIdx(row, column))) targets.push_back(CellRect(TileIdx(row, column)));
  return targets;
}

// ---- Tile values ----

void PQField::ScoreChain() {
  // The chain from its first touched tile on: walk back from the last cell, then reverse.
  CollectChainFromLast(scratchCells_);
  // Reversing puts the first touched tile at index 0, so GetScorePerTile sees each tile's position
  // along the chain.
  std::reverse(scratchCells_.begin(), scratchCells_.end());
  int32_t counts[kBonusKinds] = {};
  int bonusKinds = 0;
  const int n = (int)scratchCells_.size();
  for (int i = 0; i < n; ++i) {
    Tile& t = *CellAt(scratchCells_[i]);
    t.score = GetScorePerTile(i);
    // Only bits 1 to 5 are counted here. bonusKinds adds one per set bit, so a tile with two bonus
    // bits adds two.
    for (int k = 1; k < 6; ++k)
      if (t.bonusBits & (1 << k)) ++counts[k], ++bonusKinds;
    if (t.kind == kKindWildcard) ++counts[6];
  }
  int destroyed = 0;
  for (Tile& t : tiles) {
    // destroyed counts the chain's own tiles as well as tiles reached by blasts or hits.
    if (!t.IsInChainOrPassed()) continue;
    ++destroyed;
    // Every tile outside the chain is worth the same as the chain's first tile.
    if (!t.IsInChain()) t.score = GetScorePerTile(0);  // a blast or a hit beside the chain
  }
  // Every resolution is recorded: a bonus that a booster or the level's end fires is a chain of
  // its one cell.
  if (PlayRecords* records = GetPlayRecords()) records->RecordChain(n, counts);
  events->ChainTaken(scratchCells_);
  FireChainMadeEvent(n, destroyed, bonusKinds);
}

int PQField::QueueScoreFlights(const std::vector<TileIdx>& cells, int fixedPoints) {
  const Level& level = CurrentLevel;
  // Points fly to the panel only while the level's score is below its target. Otherwise
  // PlayScoreFlight adds them to the score directly.
  const bool flies = level.scoreEnabled && (level.scoreRequired || level.mode == kModeScore) &&
                     level.score < ScoreTarget(level);
  int sum = 0;
  for (const TileIdx& cell : cells) {
    const Tile* t = CellAt(cell);
    if (!t) continue;
    ScoreFlyFXTile record;
    record.row = cell.row;
    record.column = cell.column;
    // A nonzero fixedPoints overrides each tile's own score. The returned sum is taken after
    // expert scaling.
    record.points = ExpertPoints(fixedPoints != 0 ? fixedPoints : t->score);
    record.inChain = t->IsInChain();
    record.flies = flies;
    scoreFlights.push_back(record);
    sum += record.points;
  }
  FireScoreForTurnEvent(sum);
  return sum;
}

void PQField::StartCollectFlights() {
  chipFlights.clear();
  // Records whose tile never went (an obstacle took the hit) must not pay a later tile.
  scoreFlights.clear();
  std::vector<TileIdx>& d = scratchPreferred_;
  d.clear();
  for (int i = 0; i < kCellCount; ++i)
    if (tiles[i].IsInChainOrPassed()) d.emplace_back(i / kBoardSize, i % kBoardSize);
  const int destroyed = (int)d.size();
  QueueScoreFlights(d, 0);
  const Level& level = CurrentLevel;
  std::vector<int32_t>& tally = tally_;
  std::vector<int32_t>& one = cellTally_;
  auto cellTally = [&](TileIdx cell) {
    singleCell_.assign(1, cell);
    CountTileKinds(singleCell_, one);
  };

  if (level.mode == kModeChipTasks) {
    CountTileKinds(d, tally);
    // start keeps the full count, so start[e] - tally[e] is the number of flights already queued
    // for entry e.
    const std::vector<int32_t>& start = startTally_ = tally;
    std::vector<int32_t> required, collected, codes;
    GetVisibleChipTasks(required, collected, codes);
    // Open shown tasks of a code take what they still need, no more.
    auto open = [&](int code) {
      int n = 0;
      for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code) n += std::max(0, required[i] - collected[i]);
      return n;
    };
    for (const TileIdx& cell : d) {
      cellTally(cell);
      for (size_t e = 0; e < one.size(); ++e) {
        if (one[e] <= 0) continue;
        const int code = FlightCode((int)e);
        // Flights for an entry stop once they cover what its code's open tasks still need. For
        // example, if tasks of code 2 still need 4 and 6 such tiles go, only the first 4 fly.
        if (start[e] - tally[e] >= open(code)) continue;
        --tally[e];
        ChipFlyFXTile record;
        record.row = cell.row;
        record.column = cell.column;
        record.tallyEntry = (int)e;
        chipFlights.push_back(record);
      }
    }
  } else if (level.mode == kModeChainTasks) {
    CountTileKinds(d, tally);
    int32_t first = 0, end = 0;
    GetCountingWindow(first, end);
    for (int32_t task = first; task < end; ++task) {
      const int code = level.taskCodes[task];
      const int r = level.chainTaskCounts[task];
      if (r <= 0) continue;
      for (size_t e = 0; e < tally.size(); ++e) {
        // An entry serves a task only when it holds at least the task's full count r.
        if (tally[e] <= 0 || FlightCode((int)e) != code || tally[e] < r) continue;
        // r cells of the entry, from the end of D.
        int taken = 0;
        // Taking cells from the end of d and erasing them keeps a later task from claiming the
        // same cell. For example, with r = 3 and a tally of 7, three flights are queued, the third
        // is marked as completing, and the tally drops to 4.
        for (int i = (int)d.size() - 1; i >= 0 && taken < r; --i) {
          cellTally(d[i]);
          if (one[e] <= 0) continue;
          ChipFlyFXTile record;
          record.row = d[i].row;
          record.column = d[i].column;
          record.tallyEntry = (int)e;
          record.taskIndex = task;
          record.completes = ++taken == r;
          chipFlights.push_back(record);
          d.erase(d.begin() + i);
        }
        tally[e] -= r;
      }
    }
  }
  FireChipsDestroyedEvent(destroyed);
}

// ---- When a tile goes ----

void PQField::PlayTileFlights(TileIdx cell) {
  const Tile* t = CellAt(cell);
  if (!t) return;
  const Level& level = CurrentLevel;
  // Walking backward keeps the remaining indices valid after each erase. One cell can own several
  // flights.
  for (int i = (int)chipFlights.size() - 1; i >= 0; --i) {
    const ChipFlyFXTile record = chipFlights[i];
    if (record.row != cell.row || record.column != cell.column) continue;
    chipFlights.erase(chipFlights.begin() + i);
    int part = 0;
    if (level.mode == kModeChainTasks) {
      int32_t first = 0, end = 0;
      GetCountingWindow(first, end);
      // In chain-task mode the panel part is the task's position inside the counting window, plus
      // one for a score panel.
      part = record.taskIndex - first + (level.scoreRequired ? 1 : 0);
    } else {
      // When no open task matches, ChipTaskPart returns -1, which is clamped so the flight goes to
      // part 0.
      part = std::max(0, ChipTaskPart(FlightCode(record.tallyEntry)));
    }
    AddChipFlyFX(t->kind, t->GetBonusKind(), CellRect(cell), record.tallyEntry, record.completes, part);
  }
}

void PQField::PlayScoreFlight(TileIdx cell) {
  Tile* t = CellAt(cell);
  if (!t || !CurrentLevel.scoreEnabled) return;
  for (size_t i = 0; i < scoreFlights.size(); ++i) {
    const ScoreFlyFXTile record = scoreFlights[i];
    if (record.row != cell.row || record.column != cell.column) continue;
    scoreFlights.erase(scoreFlights.begin() + (long)i);
    // Chain tiles and other tiles are reported apart, as histogram 1 and 0.
    const int histogram = record.inChain ? 1 : 0;
    if (record.flies)
      AddScoreFlyFX(record.points, histogram, CellRect(cell));
    else
      AddLevelScore(record.points, histogram);
    const std::string text = std::to_string(record.points);
    AddFieldTextFX(WString(text.begin(), text.end()), t->centre, t->kind);
    // Only the first record for this cell is played. The tile's score is zeroed even when no
    // record matched.
    break;
  }
  t->score = 0;
}

// ---- Items ----

bool PQField::AnyItemAtBottom() const {
  for (int c = 0; c < kBoardSize; ++c)
    for (int r = kBoardSize - 1; r >= 0; --r) {
      const Tile& t = *CellAt(r, c);
      if (t.IsOutside()) continue;
      if (t.IsItem()) return true;
      break;
    }
  return false;
}

void PQField::CollectItems() {
  for (int c = 0; c < kBoardSize; ++c)
    for (int r = kBoardSize - 1; r >= 0; --r) {
      Tile& t = *CellAt(r, c);
      if (t.IsOutside()) continue;
      if (t.IsItem()) {
        // The next settle removes it.
        t.chainState = kChainIn;
        t.prevInChain = t.nextInChain = nullptr;
        // A delay of 0 means the next RunDestructionCountdown frame processes this tile as
        // leaving.
        t.destroyDelay = 0;
        // The item's index is its kind's offset from kKindItem.
        MarkDropCollected(t.kind - kKindItem);
        AddChipToGoalFX(t);
        PlayFieldSound(kDropFlySound);
      }
      break;
    }
}

void PQField::GuideBlockedDrops() {
  auto destroyed = [this](int r, int c) {
    const Tile* t = CellAt(r, c);
    return t && t->IsInChainOrPassed();
  };
  // Rows are scanned from the second-lowest up, looking for items resting on an obstacle or an
  // exit cell.
  for (int r = kBoardSize - 2; r >= 0; --r)
    for (int c = 0; c < kBoardSize; ++c) {
      const Tile& t = *CellAt(r, c);
      if (!t.IsItem()) continue;
      const Tile& below = *CellAt(r + 1, c);
      if (!below.obstacle && below.kind != kKindOutsideExit) continue;
      TileIdx target;
      // The target is the deepest cell of the unbroken run of destroyed cells straight below the
      // item.
      for (int rr = r + 1; rr < kBoardSize && destroyed(rr, c); ++rr) target = TileIdx(rr, c);
      if (!target.IsValid() && r < kBoardSize - 1) {
        // With nothing destroyed straight below, the lower-left cell is tried before the
        // lower-right one.
        if (destroyed(r + 1, c - 1)) target = TileIdx(r + 1, c - 1);
        else if (destroyed(r + 1, c + 1)) target = TileIdx(r + 1, c + 1);
      }
      if (target.IsValid()) SlideTile(TileIdx(r, c), target);
    }
}
