#pragma once
// The chains the player could draw on the match-3 board, each valued by a dry run of its
// destruction, and the one shown as a hint after a while without input.
//
// The search is spread over frames and bounded: each step has a work budget and resumes from its
// stack; each candidate set keeps a limited number of paths, each search a limited number in all,
// and only the longest chains of each set are weighed, up to a limit per search. A board of one
// colour thus costs a few frames, and a cut keeps the best found. Once warm the search allocates
// nothing: cells sets are 49-bit masks and found paths lie back to back in one reserved pool.
#include <cstdint>
#include <vector>

#include "game/core/model/TileIdx.h"

class PQField;
class Tile;

struct WeightedTileChain {
  std::vector<TileIdx> chain;  // in drawing order
  int32_t setIndex = -1;       // the candidate set it came from (-1: a short chain)
  int32_t chainIndex = -1;     // its place in the host's chain list
  int32_t weight = 0;
};

class HintChainHost {
 public:
  // One frame of the depth-first enumeration. The path so far is the host's `path`; the cells
  // still open are those of the set not yet visited.
  struct COWCParams {
    TileIdx cell;
    int32_t nextDirection = 0;  // the neighbour to try next, 0..7
    int32_t extended = 0;       // some neighbour extended the path from here
  };
  // A found chain: `length` cells from `offset` of `chainCells`.
  struct ChainSpan {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint64_t mask = 0;  // bit row x 7 + column
    uint8_t dropped = 0;
  };

  static constexpr int kMaxPathsPerSet = 96;
  static constexpr int kMinPathsPerStart = 2;
  static constexpr int kMaxPathsPerSearch = 256;
  static constexpr int kMaxShortPerSearch = 64;
  static constexpr int kMaxWeighedPerSet = 12;
  static constexpr int kMaxWeighedPerSearch = 64;
  static constexpr int kStepBudget = 4000;  // enumeration frames per step

  explicit HintChainHost(PQField& field);

  // A new search: the groups, then the first step.
  void Reset();
  // A new search left to the board's per-frame steps (phase 0); the old chains are dropped.
  void Restart();
  // One frame's step: the group pass in phase 0, then enumeration, ranking and weighing.
  void Step();
  // Reset, then steps until the search is done.
  void Search();
  bool IsFinished() const { return phase == 2; }
  // The ranked list is not empty.
  bool HasChains() const { return !ranked.empty(); }
  // Some chain exists: ranked ones, or, while the search still runs, any the board allows.
  bool HoldsChain() const;
  // The board allows some chain at all (a quick test, no enumeration).
  bool ChainExists() const;
  // Some 8-connected region of 3 or more cells in the field, not empty, without obstacle.
  bool HasChainRoom();

  // A random one of the best `topPercent` per cent.
  void PickHint();
  // The draw of PickHint over `n` ranked chains: n - 1 below 2, else rand() % (percent x n / 100
  // + 1); a negative percent counts as 0 (it comes from a test file).
  static int DrawIndex(int percent, int n);
  bool IsInCurrentHint(TileIdx cell) const;
  const WeightedTileChain* CurrentHint() const;
  int ShownCount() const { return shown_; }
  PQField& Field() const { return field_; }

  // Steps of the search, public for the tests.
  void FindGroups();
  void JoinTouchingGroups();
  void EnumerateStep();
  // Drops every chain whose cells form a strict subset of another's; of chains with the same
  // cells the first stays. The survivors keep their order.
  static void Prune(std::vector<ChainSpan>& list);
  // A chain passes: 3 or more cells, or every cell may fire alone.
  bool PassesChainRule(const std::vector<TileIdx>& chain) const;
  // A drawn chain may go from `from` to `to`: one kind, or either the wildcard.
  static bool Joins(const Tile& from, const Tile& to);
  // The cells of a found chain.
  void ChainOf(const ChainSpan& span, std::vector<TileIdx>& out) const;
  static void CellsOf(uint64_t mask, std::vector<TileIdx>& out);

  std::vector<uint64_t> groups;        // one-colour groups, by seed row by row
  std::vector<uint64_t> joinedGroups;  // groups merged through touching wildcards
  std::vector<ChainSpan> chains;
  std::vector<ChainSpan> extraChains;  // short chains that fire alone
  std::vector<TileIdx> chainCells;
  int groupCursor = 0;
  std::vector<WeightedTileChain> ranked;
  int hintIndex = -1;
  int phase = 2;
  int topPercent = 24;
  std::vector<COWCParams> stack;
  std::vector<TileIdx> path;

 private:
  PQField& field_;
  int shown_ = 0;
  std::vector<uint64_t> candidates_;  // cell masks of the sets to enumerate, in order
  std::vector<std::vector<TileIdx>> spareChains_;  // ranked chains' storage, kept between searches
  std::vector<TileIdx> work_;
  std::vector<uint32_t> order_;
  // The set being enumerated.
  bool setOpen_ = false;
  uint64_t setMask_ = 0;
  int startCell_ = 0;
  int pathsFromStart_ = 0;
  int perStartCap_ = 0;
  uint64_t visited_ = 0;
  std::vector<ChainSpan> setPaths_, setShort_;
  int pathsFound_ = 0;
  int weighed_ = 0;

  bool Selectable(TileIdx cell) const;
  void OpenSet(uint64_t mask);
  // False when the budget ran out first.
  bool RunSet(int& budget);
  void RecordPath(std::vector<ChainSpan>& into);
  // Prunes the set's paths, keeps them and weighs the longest; true when it added chains.
  bool CloseSet(int setIndex);
  void Finish();
  void Weigh(const std::vector<ChainSpan>& source, size_t from, int setIndex, int limit);
  void ClearRanked();
  void SortRanked();
};
