/*
 * Finds the chains a player could draw and ranks them for the hint. FindGroups floods each
 * 8-connected run of one kind of selectable cells into a cell mask. JoinTouchingGroups merges
 * groups through touching wildcard groups into candidate sets. EnumerateStep walks each set
 * depth-first under a per-step budget and keeps the found paths as spans into the shared
 * chainCells pool. Closing a set prunes its paths, appends them to chains and has the field weigh
 * the longest into ranked, sorted by weight. The phase field orders the calls: 0 needs the group
 * pass, 1 enumerates, 2 is finished.
 */
#include "game/board/match3/HintChainHost.h"

#include <algorithm>
#include <array>
#include <bit>

#include "Platform/Random.h"
#include "game/board/match3/PQField.h"

namespace {
// Row and column deltas; their order is the order in which a path tries its next cell, and
// nextDirection indexes it.
constexpr int kDirections[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// Example: on the 7-wide board, cell (1, 3) is bit 10.
constexpr uint64_t Bit(TileIdx cell) { return uint64_t{1} << (cell.row * kBoardSize + cell.column); }

// Each cell's 8 neighbours as a mask.
const std::array<uint64_t, kCellCount>& NeighbourMasks() {
  // Built once, on first use; border cells get fewer bits, a corner cell 3.
  static const std::array<uint64_t, kCellCount> masks = [] {
    std::array<uint64_t, kCellCount> m{};
    for (int r = 0; r < kBoardSize; ++r)
      for (int c = 0; c < kBoardSize; ++c)
        for (const auto& d : kDirections) {
          const TileIdx n(r + d[0], c + d[1]);
          if (n.IsValid()) m[r * kBoardSize + c] |= Bit(n);
        }
    return m;
  }();
  return masks;
}

// Grows a mask by one ring: the cells of `mask` plus every 8-neighbour of them, clipped to the
// board.
uint64_t Dilate(uint64_t mask) {
  uint64_t out = mask;
  for (int i = 0; i < kCellCount; ++i)
    if (mask & (uint64_t{1} << i)) out |= NeighbourMasks()[i];
  return out;
}
}  // namespace

// The capacities match the search's caps, so later pushes never reallocate; RecordPath and Weigh
// treat them as limits.
HintChainHost::HintChainHost(PQField& field) : field_(field) {
  // Everything a search may need, once: the search then allocates nothing.
  stack.reserve(kCellCount);
  path.reserve(kCellCount);
  work_.reserve(kCellCount);
  order_.reserve(kMaxPathsPerSet + kMaxShortPerSearch);
  groups.reserve(kCellCount);
  joinedGroups.reserve(kCellCount);
  candidates_.reserve(kCellCount);
  chains.reserve(kMaxPathsPerSearch);
  extraChains.reserve(kMaxShortPerSearch);
  // Room for every capped path at full-board length plus every short chain at two cells: 256 × 49
  // + 64 × 2 cells.
  chainCells.reserve(kMaxPathsPerSearch * kCellCount + kMaxShortPerSearch * 2);
  setPaths_.reserve(kMaxPathsPerSet);
  setShort_.reserve(kMaxShortPerSearch);
  ranked.reserve(kMaxWeighedPerSearch);
  // One vector per weighable chain, each able to hold a whole board; Weigh takes from this pool
  // and ClearRanked gives back.
  spareChains_.resize(kMaxWeighedPerSearch);
  for (std::vector<TileIdx>& chain : spareChains_) chain.reserve(kCellCount);
}

bool HintChainHost::Joins(const Tile& from, const Tile& to) {
  return from.kind == to.kind || from.kind == kKindWildcard || to.kind == kKindWildcard;
}

bool HintChainHost::Selectable(TileIdx cell) const {
  const Tile* t = field_.GetTile(cell);
  return t && !t->IsOutside() && t->IsSelectable();
}

bool HintChainHost::PassesChainRule(const std::vector<TileIdx>& chain) const {
  if (chain.size() >= 3) return true;
  if (chain.empty()) return false;
  for (const TileIdx& cell : chain)
    if (!field_.GetTile(cell)->mayFireAlone) return false;
  return true;
}

void HintChainHost::ChainOf(const ChainSpan& span, std::vector<TileIdx>& out) const {
  // Offsets are valid only until FindGroups clears the pool for a new search.
  out.assign(chainCells.begin() + span.offset, chainCells.begin() + span.offset + span.length);
}

void HintChainHost::CellsOf(uint64_t mask, std::vector<TileIdx>& out) {
  out.clear();
  for (int k = 0; k < kCellCount; ++k)
    if (mask & (uint64_t{1} << k)) out.emplace_back(k / kBoardSize, k % kBoardSize);
}

// ---- The search ----

void HintChainHost::Reset() {
  // The group pass and the first enumeration step run at once; Step or Search does the rest.
  phase = 0;
  FindGroups();
  JoinTouchingGroups();
  EnumerateStep();
}

void HintChainHost::Restart() {
  // Only the ranked chains and the hint go now; FindGroups clears groups, spans and cursors on the
  // next Step.
  ClearRanked();
  hintIndex = -1;
  setOpen_ = false;
  phase = 0;
}

void HintChainHost::Step() {
  if (phase == 0) {
    // JoinTouchingGroups sets phase 1, so the same call goes on to an enumeration step.
    FindGroups();
    JoinTouchingGroups();
  }
  if (phase == 1) EnumerateStep();
}

void HintChainHost::Search() {
  Reset();
  while (!IsFinished()) Step();
}

void HintChainHost::ClearRanked() {
  // Vectors go back with their capacity, so the next Weigh refills them without allocating.
  for (WeightedTileChain& w : ranked) spareChains_.push_back(std::move(w.chain));
  ranked.clear();
}

void HintChainHost::FindGroups() {
  groups.clear();
  joinedGroups.clear();
  chains.clear();
  extraChains.clear();
  chainCells.clear();
  ClearRanked();
  candidates_.clear();
  stack.clear();
  path.clear();
  setOpen_ = false;
  groupCursor = 0;
  hintIndex = -1;
  pathsFound_ = 0;
  weighed_ = 0;
  // Each selectable cell joins exactly one group, seeded at its first cell in row-major order, so
  // groups come out ordered by their lowest cell.
  uint64_t grouped = 0;
  for (int i = 0; i < kCellCount; ++i) {
    const TileIdx seed(i / kBoardSize, i % kBoardSize);
    if ((grouped & Bit(seed)) || !Selectable(seed)) continue;
    const int kind = field_.GetTile(seed)->kind;
    uint64_t group = Bit(seed);
    // work_ is the flood's stack; a cell is marked in `group` when pushed, so none is pushed
    // twice.
    work_.assign(1, seed);
    while (!work_.empty()) {
      const TileIdx cell = work_.back();
      work_.pop_back();
      for (const auto& d : kDirections) {
        const TileIdx n(cell.row + d[0], cell.column + d[1]);
        if (!n.IsValid() || (group & Bit(n)) || !Selectable(n) || field_.GetTile(n)->kind != kind) continue;
        group |= Bit(n);
        work_.push_back(n);
      }
    }
    grouped |= group;
    groups.push_back(group);
  }
}

// Wildcards join any colour: each group of wildcards merges with every group it touches, and
// merged groups merge on, so every chain lies in exactly one candidate set.
void HintChainHost::JoinTouchingGroups() {
  // Union-find over group indices; n is at most kCellCount because each group holds at least its
  // seed.
  const int n = (int)groups.size();
  std::array<int, kCellCount> root{};
  for (int i = 0; i < n; ++i) root[i] = i;
  auto find = [&](int i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (int w = 0; w < n; ++w) {
    // All cells of a group share one kind, so its lowest cell tells whether it is a wildcard
    // group.
    const int first = std::countr_zero(groups[w]);
    if (field_.GetTile(first / kBoardSize, first % kBoardSize)->kind != kKindWildcard) continue;
    // Two wildcard groups never touch, since the flood would have joined them, but a coloured
    // group touching both links them. Example: red A and blue B both beside wildcard W end up in
    // one set of A, W and B.
    const uint64_t around = Dilate(groups[w]);
    for (int g = 0; g < n; ++g)
      if (g != w && (around & groups[g])) root[find(g)] = find(w);
  }
  // A set of a single group is still a candidate but is not listed in joinedGroups.
  std::array<uint64_t, kCellCount> merged{};
  std::array<int, kCellCount> members{};
  for (int i = 0; i < n; ++i) {
    merged[find(i)] |= groups[i];
    ++members[find(i)];
  }
  std::array<uint8_t, kCellCount> emitted{};
  // Sets are emitted in the order of their first group.
  for (int i = 0; i < n; ++i) {
    const int r = find(i);
    if (emitted[r]) continue;
    emitted[r] = 1;
    candidates_.push_back(merged[r]);
    if (members[r] > 1) joinedGroups.push_back(merged[r]);
  }
  phase = 1;
}

void HintChainHost::EnumerateStep() {
  // One budget serves the whole step: what a finished set leaves over goes to the next set.
  int budget = kStepBudget;
  while (groupCursor < (int)candidates_.size()) {
    // A set left open by a spent budget keeps its stack and cursors and resumes instead of
    // reopening.
    if (!setOpen_) OpenSet(candidates_[groupCursor]);
    if (setOpen_ && !RunSet(budget)) return;  // resumed next step
    // A set that OpenSet rejected is skipped without closing.
    const bool productive = setOpen_ && CloseSet(groupCursor);
    setOpen_ = false;
    ++groupCursor;
    // At most one set that added chains is weighed per step, so the field's dry runs are spread
    // over frames.
    if (productive) break;
  }
  if (groupCursor >= (int)candidates_.size()) Finish();
}

void HintChainHost::OpenSet(uint64_t mask) {
  setMask_ = mask;
  bool fireAlone = false;
  for (int k = 0; k < kCellCount; ++k)
    if (mask & (uint64_t{1} << k)) fireAlone = fireAlone || field_.GetTile(k / kBoardSize, k % kBoardSize)->mayFireAlone;
  const int size = std::popcount(mask);
  // Too small for a chain and nothing that fires alone.
  setOpen_ = size >= 3 || fireAlone;
  startCell_ = 0;
  pathsFromStart_ = 0;
  // Paths allowed per start cell: 96 divided by the set's size, at least 2. A set of 10 cells
  // gives 9; a full board of 49 gives 2.
  perStartCap_ = std::max(kMinPathsPerStart, kMaxPathsPerSet / std::max(1, size));
  stack.clear();
  path.clear();
  // visited_ always equals the cells of `path`, so it also serves as a span's mask.
  visited_ = 0;
  setPaths_.clear();
  setShort_.clear();
}

void HintChainHost::RecordPath(std::vector<ChainSpan>& into) {
  // When a list or the pool is full, the path is dropped without notice.
  if (into.size() == into.capacity() || chainCells.size() + path.size() > chainCells.capacity()) return;
  ChainSpan span;
  span.offset = (uint32_t)chainCells.size();
  span.length = (uint32_t)path.size();
  span.mask = visited_;
  chainCells.insert(chainCells.end(), path.begin(), path.end());
  into.push_back(span);
}

bool HintChainHost::RunSet(int& budget) {
  auto recordShort = [this]() {
    // Only one- and two-cell prefixes whose every cell may fire alone, and at most 64 across the
    // search. Each prefix is tried as it is pushed, so a→b and b→a both land here; Prune keeps one
    // of them.
    if (path.size() > 2 || (int)(extraChains.size() + setShort_.size()) >= kMaxShortPerSearch) return;
    for (const TileIdx& cell : path)
      if (!field_.GetTile(cell)->mayFireAlone) return;
    RecordPath(setShort_);
  };
  // Caps: 96 paths for this set, or 256 for the whole search.
  auto full = [this]() { return (int)setPaths_.size() >= kMaxPathsPerSet || pathsFound_ >= kMaxPathsPerSearch; };
  for (;;) {
    if (stack.empty()) {
      while (startCell_ < kCellCount && !(setMask_ & (uint64_t{1} << startCell_))) ++startCell_;
      // Returning true tells the caller the set is done and may be closed.
      if (startCell_ >= kCellCount || full()) return true;
      const TileIdx start(startCell_ / kBoardSize, startCell_ % kBoardSize);
      // Advanced now, so a resumed set never restarts from the same cell.
      ++startCell_;
      pathsFromStart_ = 0;
      path.assign(1, start);
      visited_ = Bit(start);
      stack.push_back({start, 0, 0});
      recordShort();
    }
    // Each push or backtrack costs one unit; on false the stack stays intact for the next step.
    if (budget-- <= 0) return false;
    // Not used after the push below.
    COWCParams& top = stack.back();
    const Tile& from = *field_.GetTile(top.cell);
    bool pushed = false;
    while (top.nextDirection < 8) {
      // Advanced before the test, so a resumed frame goes on with the next neighbour.
      const auto& d = kDirections[top.nextDirection++];
      const TileIdx n(top.cell.row + d[0], top.cell.column + d[1]);
      // Joins compares only the current cell with the next one.
      if (!n.IsValid() || !(setMask_ & Bit(n)) || (visited_ & Bit(n)) || !Joins(from, *field_.GetTile(n))) continue;
      // Marks this frame as a prefix: only paths whose last cell could not grow are recorded.
      top.extended = 1;
      visited_ |= Bit(n);
      path.push_back(n);
      stack.push_back({n, 0, 0});
      recordShort();
      pushed = true;
      break;
    }
    if (pushed) continue;
    // Nothing further from here: a path that cannot grow is complete.
    if (!stack.back().extended && path.size() >= 3) {
      // Counted even when RecordPath dropped the path, so the caps still end the walk.
      RecordPath(setPaths_);
      ++pathsFromStart_;
      ++pathsFound_;
    }
    // Undoing the visit lets other branches pass through this cell.
    visited_ &= ~Bit(stack.back().cell);
    path.pop_back();
    stack.pop_back();
    // Abandons the rest of this start's tree; the next pass picks the next start cell or returns
    // once a cap is hit.
    if (pathsFromStart_ >= perStartCap_ || full()) {
      stack.clear();
      path.clear();
      visited_ = 0;
    }
  }
}

bool HintChainHost::CloseSet(int setIndex) {
  Prune(setPaths_);
  Prune(setShort_);
  const size_t from = chains.size();
  chains.insert(chains.end(), setPaths_.begin(), setPaths_.end());
  extraChains.insert(extraChains.end(), setShort_.begin(), setShort_.end());
  // Only the new spans are weighed: at most 12 per set, and at most what remains of the search's
  // 64.
  Weigh(chains, from, setIndex, std::min(kMaxWeighedPerSet, kMaxWeighedPerSearch - weighed_));
  // True even when nothing was weighed because the 64 were spent.
  return chains.size() > from;
}

void HintChainHost::Finish() {
  // Short chains that fire alone are offered only when no real chain exists.
  if (chains.empty() && !extraChains.empty()) {
    Prune(extraChains);
    // setIndex -1 marks these as short chains in ranked.
    Weigh(extraChains, 0, -1, std::min(kMaxWeighedPerSet, kMaxWeighedPerSearch - weighed_));
  }
  // From here Step does nothing and IsFinished is true.
  phase = 2;
}

void HintChainHost::Weigh(const std::vector<ChainSpan>& source, size_t from, int setIndex, int limit) {
  if (limit <= 0 || from >= source.size()) return;
  // The longest first: they are worth most, and the cap keeps the best found. (Insertion sort:
  // stable and without a buffer.)
  order_.clear();
  for (size_t i = from; i < source.size(); ++i) {
    order_.push_back((uint32_t)i);
    // A strict > keeps equal lengths in source order. Example: lengths 3, 5, 5, 4 come out as 5, 5
    // (in their first order), 4, 3.
    for (size_t k = order_.size() - 1; k > 0 && source[order_[k]].length > source[order_[k - 1]].length; --k)
      std::swap(order_[k], order_[k - 1]);
  }
  if ((int)order_.size() > limit) order_.resize(limit);
  const size_t first = ranked.size();
  for (uint32_t i : order_) {
    WeightedTileChain& w = ranked.emplace_back();
    if (!spareChains_.empty()) {
      w.chain = std::move(spareChains_.back());
      spareChains_.pop_back();
    }
    // ChainOf assigns over the reused vector, replacing its old cells.
    ChainOf(source[i], w.chain);
    w.setIndex = setIndex;
    // An index into `source`: chains, or extraChains for short ones.
    w.chainIndex = (int32_t)i;
    w.weight = 0;
  }
  weighed_ += (int)order_.size();
  // Only entries from `first` on get weighed here.
  field_.WeighHintChains(ranked, first);
  // The whole list is re-sorted, so chains of earlier sets compete with the new ones.
  SortRanked();
}

void HintChainHost::SortRanked() {
  // A stable insertion sort, heaviest first; equal weights keep the order Weigh gave.
  for (size_t i = 1; i < ranked.size(); ++i)
    for (size_t k = i; k > 0 && ranked[k].weight > ranked[k - 1].weight; --k) std::swap(ranked[k], ranked[k - 1]);
}

void HintChainHost::Prune(std::vector<ChainSpan>& list) {
  const size_t n = list.size();
  // Example: {a,b,c} next to {a,b,c,d}: the first is dropped; walks a-b-c and c-b-a share one
  // mask, so the second is dropped.
  for (size_t i = 0; i < n; ++i) {
    list[i].dropped = 0;
    for (size_t j = 0; j < n; ++j) {
      if (i == j || (list[i].mask & list[j].mask) != list[i].mask) continue;
      // Strictly smaller goes; of equal sets the later one goes.
      if (list[i].mask != list[j].mask || j < i) {
        list[i].dropped = 1;
        break;
      }
    }
  }
  size_t out = 0;
  for (size_t i = 0; i < n; ++i)
    if (!list[i].dropped) list[out++] = list[i];
  list.resize(out);
}

// ---- Tests of the board ----

bool HintChainHost::HoldsChain() const {
  if (!ranked.empty()) return true;
  // While the search runs, the quick board test stands in for chains not yet ranked.
  return !IsFinished() && ChainExists();
}

bool HintChainHost::ChainExists() const {
  for (int i = 0; i < kCellCount; ++i) {
    const TileIdx a(i / kBoardSize, i % kBoardSize);
    if (!Selectable(a)) continue;
    const Tile& ta = *field_.GetTile(a);
    // A single tile that fires alone already counts as a chain.
    if (ta.mayFireAlone) return true;
    for (const auto& d : kDirections) {
      const TileIdx b(a.row + d[0], a.column + d[1]);
      if (!b.IsValid() || !Selectable(b) || !Joins(ta, *field_.GetTile(b))) continue;
      const Tile& tb = *field_.GetTile(b);
      for (const auto& e : kDirections) {
        const TileIdx c(b.row + e[0], b.column + e[1]);
        // Three distinct cells where a joins b and b joins c are enough; a and c need not join.
        if (c != a && c.IsValid() && Selectable(c) && Joins(tb, *field_.GetTile(c))) return true;
      }
    }
  }
  return false;
}

bool HintChainHost::HasChainRoom() {
  // Colour is ignored: any in-field, non-empty cell without an obstacle counts.
  auto open = [this](TileIdx cell) {
    const Tile* t = field_.GetTile(cell);
    return t && !t->IsOutside() && t->kind != kKindEmpty && !t->obstacle;
  };
  uint64_t seen = 0;
  std::vector<TileIdx>& work = work_;
  for (int i = 0; i < kCellCount; ++i) {
    const TileIdx seed(i / kBoardSize, i % kBoardSize);
    if ((seen & Bit(seed)) || !open(seed)) continue;
    int size = 0;
    work.assign(1, seed);
    seen |= Bit(seed);
    while (!work.empty()) {
      const TileIdx cell = work.back();
      work.pop_back();
      // Cells are counted as they are popped; the flood stops at the third connected cell.
      if (++size >= 3) return true;
      for (const auto& d : kDirections) {
        const TileIdx n(cell.row + d[0], cell.column + d[1]);
        if (n.IsValid() && !(seen & Bit(n)) && open(n)) {
          seen |= Bit(n);
          work.push_back(n);
        }
      }
    }
  }
  return false;
}

// ---- The hint ----

int HintChainHost::DrawIndex(int percent, int n) {
  // No chains give -1, which CurrentHint reads as no hint; one chain gives 0.
  if (n < 2) return n - 1;
  // Example with the default 24 per cent: 10 chains give 240 / 100 + 1 = 3, so one of the best 3;
  // 3 chains give 72 / 100 + 1 = 1, so always the best.
  const int64_t span = (int64_t)std::max(0, percent) * n / 100 + 1;
  return (int)(GameRand() % span);
}

void HintChainHost::PickHint() {
  hintIndex = DrawIndex(topPercent, (int)ranked.size());
  // Every draw is counted, even one that found no chain.
  ++shown_;
}

const WeightedTileChain* HintChainHost::CurrentHint() const {
  // Any index out of range, -1 included, gives null.
  return hintIndex >= 0 && hintIndex < (int)ranked.size() ? &ranked[hintIndex] : nullptr;
}

bool HintChainHost::IsInCurrentHint(TileIdx cell) const {
  const WeightedTileChain* hint = CurrentHint();
  return hint && std::find(hint->chain.begin(), hint->chain.end(), cell) != hint->chain.end();
}
