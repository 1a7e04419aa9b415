// Which cells a chain destroys, and when: the chain's own cells, the blasts of its bonuses and of
// the bonus chips those blasts reach, and the diamonds and obstacles beside the chain. The same
// marking predicts the drawn chain (mode 5) and scores a hint chain (mode 3); mode 2 is the real
// thing, whose tiles then go one by one as their delays run out.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "game/board/BoardServices.h"
#include "game/board/match3/PQField.h"
#include "game/core/settings/SettingsStore.h"

namespace {
constexpr int kResolveDestroy = 2;
constexpr int kResolveHint = 3;
constexpr int kResolvePredict = 5;
constexpr float kBlastStepMs = 50.0f;  // per cell of distance from the blast's source

constexpr int kRowLine = 1 << 1;
constexpr int kColumnLine = 1 << 2;
constexpr int kCross = 1 << 3;

// Built before the first frame: a blast's sound allocates nothing.
const std::string kBlastSounds[] = {"bonus_apply1.ogg", "bonus_apply2.ogg", "bonus_apply3.ogg", "bonus_apply4.ogg",
                                    "bonus_apply5.ogg"};
const std::string& BlastSound(int kind) { return kBlastSounds[std::clamp(kind, 1, 5) - 1]; }

bool Contains(const std::vector<TileIdx>& cells, TileIdx cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
}
}  // namespace

// ---- The worklist ----

void PQField::ResolveDestruction(int mode) {
  done_.clear();
  pending_.clear();
  for (;;) {
    for (const TileIdx& cell : pending_) {
      if (Contains(done_, cell)) continue;
      FireTileBonuses(cell, mode);
      done_.push_back(cell);
    }
    // Bonus chips in the chain never fire where they lie: the chain's last cell fires them
    // through its redirect bits. A chip under an obstacle never fires.
    pending_.clear();
    bool fresh = false;
    for (int i = 0; i < kCellCount; ++i) {
      const Tile& t = tiles[i];
      bool marked = mode == kResolveHint ? t.chainState == kChainHint : t.IsInChainOrPassed();
      if (mode == kResolvePredict && t.predicted) marked = true;
      if (!marked) continue;
      const bool chainLike = t.IsInChain() || t.chainState == kChainHint;
      if (!t.redirectBits && !(t.bonusBits && !chainLike && !t.obstacle)) continue;
      const TileIdx cell(i / kBoardSize, i % kBoardSize);
      pending_.push_back(cell);
      fresh = fresh || !Contains(done_, cell);
    }
    if (!fresh) return;
  }
}

void PQField::FireTileBonuses(TileIdx cell, int mode) {
  const Tile* t = CellAt(cell);
  if (!t) return;
  const int bits = t->redirectBits ? t->redirectBits : t->bonusBits;
  const int length = (SettingsStore::LightningBonusPower == 2 ? 7 : 5) + 2 * lineBonusExtra;
  TileIdx cells[kMaxBlastCells];
  int distances[kMaxBlastCells];
  auto blast = [&](int kind, int count) {
    MarkBlastCells(cell, cells, distances, count, mode);
    if (mode != kResolveDestroy) return;
    BlastRecord& record = blastRecords.emplace_back();
    std::copy(cells, cells + count, record.targets.begin());
    record.count = count;
    record.source = cell;
    record.kind = kind;
  };
  for (int kind = 1; kind <= 6; ++kind) {
    if (!(bits & (1 << kind))) continue;
    switch (kind) {
      case 1: blast(1, CollectLineBlast(cell, true, length, true, cells, distances)); break;
      case 2: blast(2, CollectLineBlast(cell, false, length, true, cells, distances)); break;
      case 3:
        blast(1, CollectLineBlast(cell, true, length, true, cells, distances));
        blast(2, CollectLineBlast(cell, false, length, true, cells, distances));
        break;
      case 4: {
        int n = CollectLineBlast(cell, true, 3, true, cells, distances);
        n += CollectLineBlast(cell, false, 3, false, cells + n, distances + n);
        blast(4, n);
        break;
      }
      case 5: blast(5, CollectSquareBlast(cell, cells, distances)); break;
      default: break;  // the wildcard kind does not fire
    }
  }
}

// A line of `length` cells through the source, along its row or its column, kept on the board
// and moved in past cells outside the field at its ends. Cells past the board are skipped.
int PQField::CollectLineBlast(TileIdx source, bool alongRow, int length, bool withSource, TileIdx* cells,
                              int* distances) const {
  const int centre = alongRow ? source.column : source.row;
  auto at = [&](int i) { return alongRow ? TileIdx(source.row, i) : TileIdx(i, source.column); };
  auto outside = [&](int i) {
    const Tile* t = CellAt(at(i));
    return !t || t->IsOutside();
  };
  int first = std::min(kBoardSize - length, std::max(0, centre - length / 2));
  const bool startOutside = first == 0 && outside(0);
  if (startOutside) first = 1;
  if ((startOutside || first == 1) && length / 2 > 1 && outside(first)) ++first;
  int last = first + length - 1;
  if (last == kBoardSize - 1 && outside(kBoardSize - 1)) --first, --last;
  if (last == kBoardSize - 2 && outside(kBoardSize - 2)) --first, --last;
  int count = 0;
  for (int i = std::max(first, 0); i <= std::min(last, kBoardSize - 1); ++i) {
    if (i == centre && !withSource) continue;
    if (outside(i)) continue;
    cells[count] = at(i);
    distances[count] = std::abs(centre - i);
    ++count;
  }
  return count;
}

// The 3 x 3 block around the source, kept on the board and moved in where a whole edge row or
// column of it lies outside the field.
int PQField::CollectSquareBlast(TileIdx source, TileIdx* cells, int* distances) const {
  auto in = [this](int r, int c) {
    const Tile* t = CellAt(r, c);
    return t && !t->IsOutside();
  };
  int row0 = std::min(std::max(source.row - 1, 0), kBoardSize - 3);
  int col0 = std::min(std::max(source.column - 1, 0), kBoardSize - 3);
  auto rowOutside = [&](int r) { return !in(r, col0) && !in(r, col0 + 1) && !in(r, col0 + 2); };
  if (row0 == 0 && rowOutside(0)) ++row0;
  if (row0 + 2 == kBoardSize - 1 && rowOutside(kBoardSize - 1)) --row0;
  auto columnOutside = [&](int c) { return !in(row0, c) && !in(row0 + 1, c) && !in(row0 + 2, c); };
  if (col0 == 0 && columnOutside(0)) ++col0;
  if (col0 + 2 == kBoardSize - 1 && columnOutside(kBoardSize - 1)) --col0;
  int count = 0;
  for (int r = row0; r < row0 + 3; ++r)
    for (int c = col0; c < col0 + 3; ++c) {
      if (!in(r, c)) continue;
      cells[count] = TileIdx(r, c);
      distances[count] = std::max(std::abs(r - source.row), std::abs(c - source.column));
      ++count;
    }
  return count;
}

void PQField::MarkBlastCells(TileIdx source, const TileIdx* cells, const int* distances, int count, int mode) {
  const Tile* from = CellAt(source);
  // A source with no delay of its own goes at once.
  const float sourceDelay = from && from->destroyDelay != kDelayUnset ? from->destroyDelay : 0.0f;
  for (int i = 0; i < count; ++i) {
    Tile* t = CellAt(cells[i]);
    if (!t || t->IsOutside()) continue;
    if (mode == kResolvePredict) {
      t->predicted = 1;
      if (cells[i] != source) RedirectLineBonus(source, cells[i]);
      continue;
    }
    if (!t->IsInChainOrPassed()) t->chainState = mode;
    if (mode != kResolveDestroy) continue;
    const float delay = sourceDelay + kBlastStepMs * (float)distances[i];
    t->destroyDelay = t->destroyDelay == kDelayUnset ? delay : std::min(t->destroyDelay, delay);
  }
}

// A line chip swept along its own line by another line fires across it.
void PQField::RedirectLineBonus(TileIdx source, TileIdx target) {
  const Tile* from = CellAt(source);
  Tile* t = CellAt(target);
  if (!from || !t) return;
  const int fires = from->bonusBits | from->redirectBits;
  const bool rowTarget = (t->bonusBits & kRowLine) && !(t->bonusBits & kCross);
  const bool columnTarget = (t->bonusBits & kColumnLine) && !(t->bonusBits & kCross);
  int redirect = 0;
  if ((fires & (kRowLine | kCross)) && target.row == source.row && rowTarget) redirect = kColumnLine;
  if ((fires & (kColumnLine | kCross)) && target.column == source.column && columnTarget) redirect = kRowLine;
  if (!redirect || t->IsInChain() || t->redirectBits || t->obstacle) return;
  t->redirectBits = redirect;
}

void PQField::ClearPredictionMarks() {
  for (Tile& t : tiles) {
    if (!t.IsOutside()) t.predicted = 0;
    if (!t.IsInChain()) t.redirectBits = 0;
  }
}

// ---- The chain's bonuses and colours ----

void PQField::MergeChainBonuses(bool onlyChain) {
  std::array<int, 7> counts{};
  bool any = false;
  for (Tile& t : tiles) {
    if (!(onlyChain ? t.IsInChain() : t.chainState == kChainHint)) continue;
    any = true;
    t.redirectBits = 0;
    for (int k = 1; k <= 6; ++k) counts[k] += (t.bonusBits >> k) & 1;
  }
  Tile* last = CellAt(lastCell);
  if (!last || !any) return;
  CombineChainBonuses(counts, lineBonusExtra);
  for (int k = 1; k <= 6; ++k)
    if (counts[k] > 0) last->redirectBits |= 1 << k;
}

void PQField::CombineChainBonuses(std::array<int, 7>& c, int& extra) {
  int sum = 0;
  for (int n : c) sum += n;
  extra = std::max(0, sum - 2);
  if (c[1] + c[2] > 1 || c[3] >= 1) {  // two lines make a cross
    c[3] = 1;
    c[1] = c[2] = 0;
  }
  if (c[4] > 1) {  // two small crosses make a square
    c[5] = 1;
    c[4] = 0;
  }
  if (c[1] + c[2] + c[3] >= 1 && c[4] >= 1) {
    c[5] = 1;
    c[4] = 0;
  }
  if (c[5] > 1) {
    c[5] = 1;
    c[3] = 1;
  }
}

void PQField::UpdateChainColours() {
  chainColourMarks.fill(0);
  const Tile* last = CellAt(lastCell);
  if (!last) return;
  auto mark = [this](int kind) {
    if (kind >= 0 && kind < (int)chainColourMarks.size()) chainColourMarks[kind] = 1;
  };
  if (last->kind != kKindWildcard) {
    mark(last->kind);
    return;
  }
  CollectNeighbours(lastCell, neighbours_, false, true, true);
  for (const TileIdx& cell : neighbours_) {
    const Tile& t = *CellAt(cell);
    if (t.kind != kKindWildcard && !t.IsInChainOrPassed()) mark(t.kind);
  }
}

bool PQField::HasNoChainColour() const {
  for (uint8_t m : chainColourMarks)
    if (m) return false;
  return true;
}

// ---- Hits beside the chain ----

void PQField::MarkAdjacentHits(bool flagsOnly) {
  adjacentHit.fill(0);
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    const bool diamond = t.kind == kKindDiamond;
    if (t.IsInChainOrPassed() && (t.obstacle || diamond)) {
      adjacentHit[i] = 1;
      continue;
    }
    // Obstacles that empty their cell are reached by blasts only.
    if (!diamond && !(t.obstacle && !t.obstacle->desc->EmptiesCell())) continue;
    CollectNeighbours({i / kBoardSize, i % kBoardSize}, neighbours_, true, false, false);
    if (neighbours_.empty()) continue;
    adjacentHit[i] = 1;
    if (flagsOnly) continue;
    float nearest = kDelayUnset;
    for (const TileIdx& cell : neighbours_) {
      const float d = CellAt(cell)->destroyDelay;
      if (d != kDelayUnset && (nearest == kDelayUnset || d < nearest)) nearest = d;
    }
    if (nearest == kDelayUnset) nearest = 0;
    t.destroyDelay = t.destroyDelay == kDelayUnset ? nearest : std::min(t.destroyDelay, nearest);
  }
}

void PQField::HitMarkedCell(TileIdx cell) {
  int obstacles = 0, others = 0;
  CountMarkedHits(cell, false, obstacles, others);
}

void PQField::CountMarkedHits(TileIdx cell, bool dryRun, int& obstaclesOut, int& othersOut) {
  Tile* t = CellAt(cell);
  if (!t || !adjacentHit[cell.row * kBoardSize + cell.column]) return;
  if (t->obstacle) {
    ++obstaclesOut;
    if (dryRun) return;
    t->HitObstacle();
    // The obstacle took the hit; what lies under it stays.
    t->chainState = kChainNone;
    t->prevInChain = t->nextInChain = nullptr;
    t->path.points.clear();
    t->destroyDelay = kDelayUnset;
    t->redirectBits = 0;
    return;
  }
  if (t->IsOutside() || t->IsInChainOrPassed()) return;
  ++othersOut;
  if (!dryRun) t->chainState = kChainHit;
}

// Items leave the board only at the bottom of their column.
void PQField::KeepItemsInChain() {
  for (Tile& t : tiles) {
    if (!t.IsItem() || !t.IsInChainOrPassed()) continue;
    t.chainState = kChainNone;
    t.destroyDelay = kDelayUnset;
    t.prevInChain = t.nextInChain = nullptr;
  }
}

bool PQField::NoPlatesLeft() const {
  for (const Tile& t : tiles)
    if (!t.IsOutside() && t.layers > 0) return false;
  return true;
}

bool PQField::NoObstaclesLeft() const {
  for (const Tile& t : tiles)
    if (t.obstacle) return false;
  return true;
}

// ---- Drawing, release and the countdown ----

void PQField::PredictChain() {
  UpdateChainColours();
  MergeChainBonuses(true);
  ClearPredictionMarks();
  ResolveDestruction(kResolvePredict);
}

void PQField::ResolveChain() {
  blastRecords.clear();  // a record whose source never went would fire on a stranger
  jingle = true;
  ResolveDestruction(kResolveDestroy);
  ClearPredictionMarks();
  MarkAdjacentHits(false);
  KeepItemsInChain();
}

void PQField::RunDestructionCountdown(float dt) {
  int layersBroken = 0;
  for (int i = 0; i < kCellCount; ++i) {
    Tile& t = tiles[i];
    if (t.destroyDelay == kDelayUnset) continue;
    t.destroyDelay -= dt;
    if (t.destroyDelay > 0) continue;
    const TileIdx cell(i / kBoardSize, i % kBoardSize);

    for (int j = (int)blastRecords.size() - 1; j >= 0; --j) {
      const BlastRecord& record = blastRecords[j];
      if (record.source != cell) continue;
      events->BlastFX(record.kind, record.source, record.targets.data(), record.count);
      GetBoardServices().PlaySound(BlastSound(record.kind));
      blastRecords.erase(blastRecords.begin() + j);
    }

    HitMarkedCell(cell);
    // Emptying kinds leave an empty cell behind, which the settle fills.
    if (t.obstacle && t.obstacle->hitPoints <= 0) t.RemoveObstacle();

    if (t.IsInChainOrPassed()) {
      if (t.layers > 0) {
        --t.layers;
        ++layersBroken;
      }
      PlayTileFlights(cell);
      PlayScoreFlight(cell);
      t.score = 0;
      if (t.kind != kKindEmpty) {
        events->ChipBreakFX(cell, t.kind);
        events->ChipMatchSound(t.kind, jingle);
        jingle = false;  // one jingle per chain, with its first tile
      }
      if (t.kind == kKindDiamond) events->DiamondFlight(cell);
    }
    t.destroyDelay = kDelayUnset;  // the tile stays leaving until the settle
  }
  if (layersBroken > 0) events->TilesDestroyed(layersBroken);
}

// The frame that ends state 5 runs before its countdown, and with speed-up a frame can outlast
// the state's spare 200 ms.
void PQField::FinishDestruction() { RunDestructionCountdown(std::numeric_limits<float>::max()); }
