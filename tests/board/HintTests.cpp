// The hint search, the reshuffle and the end of a level on small boards.
#include <map>
#include <set>

#include "../common/FieldProbe.h"
#include "FieldFixtures.h"
#include "game/board/match3/HintChainHost.h"

namespace {

using Hints = FieldTest;

// No three touching chips of one colour anywhere.
const char* kNoChainRows =
    "1 1 2 1 1 2 1\n"
    "2 3 2 3 2 3 1\n"
    "1 3 1 3 1 3 2\n"
    "1 2 1 2 1 2 1\n"
    "3 2 3 2 3 3 1\n"
    "3 1 3 1 1 2 2\n"
    "2 1 2 2 3 3 1";

uint64_t Mask(const std::vector<TileIdx>& cells) {
  uint64_t m = 0;
  for (const TileIdx& c : cells) m |= uint64_t{1} << (c.row * 7 + c.column);
  return m;
}

struct TileState {
  int kind, bonusBits, redirectBits, layers, chainState, predicted, hitPoints;
  float delay;
  bool operator==(const TileState&) const = default;
};

std::vector<TileState> Snapshot(const PQField& f) {
  std::vector<TileState> out;
  for (const Tile& t : Probe(f).tiles)
    out.push_back({t.kind, t.bonusBits, t.redirectBits, t.layers, t.chainState, t.predicted,
                   t.obstacle ? t.obstacle->hitPoints : -1, t.destroyDelay});
  return out;
}

TEST_F(Hints, BoardWithoutChainReshufflesIntoOne) {
  const std::string rows = kNoChainRows;
  Start(rows, 20);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // The opening shuffled without animation; play goes on and a chain exists.
  EXPECT_TRUE(Probe(*field).hints->ChainExists());
  EXPECT_EQ(Probe(*field).shuffleCount, 0);

  // The same board again in play: state 1 finds nothing and enters the reshuffle.
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) Probe(*field).GetTile(r, c)->kind = rows[(r * 7 + c) * 2] - '1';
  ASSERT_FALSE(Probe(*field).hints->ChainExists());
  events.trace.clear();
  Probe(*field).SetState(kStateWaitInput);
  EXPECT_EQ(events.trace, "1>1 1>8");
  EXPECT_TRUE(Probe(*field).reshuffleDone && Probe(*field).movesFound);
  EXPECT_EQ(Probe(*field).shuffleCount, 1);
  EXPECT_TRUE(Probe(*field).hints->ChainExists());
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_TRUE(Probe(*field).hints->HasChains());
}

// A bonus landing or an obstacle's move restarts the search; the frames finish it, and a board
// left without a chain reshuffles.
TEST_F(Hints, RestartedSearchFinishesInTheUpdateAndReshufflesAnEmptyBoard) {
  const std::string rows = kNoChainRows;
  Start(rows, 20);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) Probe(*field).GetTile(r, c)->kind = rows[(r * 7 + c) * 2] - '1';
  events.trace.clear();
  field->RestartHintSearch();
  EXPECT_FALSE(Probe(*field).hints->IsFinished());
  EXPECT_FALSE(Probe(*field).hints->HasChains());
  ASSERT_TRUE(RunTo(kStateReshuffle, 10));
  EXPECT_EQ(events.trace, "1>8");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_TRUE(Probe(*field).hints->HasChains());
}

TEST_F(Hints, SearchOffersNoSubChainAndNoChainTwice) {
  // A line of five 1s, a wildcard beside it, and small groups elsewhere.
  Start("1 1 1 1 1 2 3\n2 3 a 2 3 1 2\n3 1 2 3 1 2 3\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Probe(*field).hints->Search();
  const auto& ranked = Probe(*field).hints->ranked;
  ASSERT_FALSE(ranked.empty());
  for (size_t i = 0; i < ranked.size(); ++i) {
    EXPECT_TRUE(Probe(*field).hints->PassesChainRule(ranked[i].chain));
    for (size_t j = 0; j < ranked.size(); ++j) {
      if (i == j) continue;
      const uint64_t a = Mask(ranked[i].chain), b = Mask(ranked[j].chain);
      EXPECT_NE(a & b, a) << "chain " << i << " lies within chain " << j;
    }
  }
  // Every chain is drawable cell to cell: neighbours, one colour or a wildcard between.
  for (const WeightedTileChain& w : ranked)
    for (size_t k = 1; k < w.chain.size(); ++k) {
      EXPECT_TRUE(TileIdx::IsNeighbour(w.chain[k - 1], w.chain[k]));
      EXPECT_TRUE(HintChainHost::Joins(*field->GetTile(w.chain[k - 1]), *field->GetTile(w.chain[k])));
    }
}

TEST_F(Hints, PruneDropsStrictSubsetsAndKeepsTheFirstOfEqualSets) {
  using Span = HintChainHost::ChainSpan;
  auto span = [](uint64_t mask, uint32_t tag) {
    Span s;
    s.mask = mask;
    s.offset = tag;
    return s;
  };
  // A path and its reverse (same cells), a strict subset, a disjoint chain.
  std::vector<Span> list = {span(0b0111, 1), span(0b0111, 2), span(0b0011, 3), span(0b110000, 4), span(0b1111, 5)};
  HintChainHost::Prune(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].offset, 4u);
  EXPECT_EQ(list[1].offset, 5u);
  std::vector<Span> twins = {span(0b111, 1), span(0b111, 2)};
  HintChainHost::Prune(twins);
  ASSERT_EQ(twins.size(), 1u);
  EXPECT_EQ(twins[0].offset, 1u);
}

TEST_F(Hints, ChainIsShownInTheDirectionThatValuesHigher) {
  // Row 3 holds the only 1s: a column-line chip at either end. Plates lie in one column only, so
  // the chain must end where its line sweeps the plates.
  for (int plates : {0, 2}) {
    std::string rows;
    const char* base[7] = {"2 3 2 3 2 3 2", "2 3 2 3 2 3 2", "2 3 2 3 2 3 2", "1k 1 1 3 2 3 2",
                           "2 3 2 3 2 3 2", "2 3 2 3 2 3 2", "2 3 2 3 2 3 2"};
    for (int r = 0; r < 7; ++r) {
      std::string row = base[r];
      if (r != 3) row.insert((size_t)plates * 2 + 1, "x");
      rows += row + (r < 6 ? "\n" : "");
    }
    CurrentLevel = Level{};
    Start(rows, 20, false, " Mode = {1}\n");
    ASSERT_TRUE(RunTo(kStateWaitInput));
    Probe(*field).hints->Search();
    const WeightedTileChain* found = nullptr;
    for (const WeightedTileChain& w : Probe(*field).hints->ranked)
      if (Mask(w.chain) == Mask({{3, 0}, {3, 1}, {3, 2}})) found = &w;
    ASSERT_NE(found, nullptr) << "plates in column " << plates;
    EXPECT_EQ(found->chain.back(), TileIdx(3, plates)) << "plates in column " << plates;
    EXPECT_EQ(found->weight, 4 * 5000);  // the line of five sweeps four plated cells
  }
}

TEST_F(Hints, EvaluationLeavesTheBoardExactlyAsItWas) {
  Start("1j 1 1 1 2 3 2\n2 3 a 2 3 1 2\n3 1k 2 3 1 2 3\n2 3 1 e1 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1p 3 2 1 2",
        20, false, " Mode = {5}\n");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Probe(*field).lastCell = TileIdx(2, 2);
  const auto before = Snapshot(*field);
  const TileIdx last = Probe(*field).lastCell, prev = Probe(*field).prevCell;
  const int extra = Probe(*field).lineBonusExtra;
  Probe(*field).hints->Search();
  ASSERT_TRUE(Probe(*field).hints->HasChains());
  EXPECT_TRUE(Snapshot(*field) == before);
  EXPECT_EQ(Probe(*field).lastCell, last);
  EXPECT_EQ(Probe(*field).prevCell, prev);
  EXPECT_EQ(Probe(*field).lineBonusExtra, extra);
}

TEST_F(Hints, OneColourBoardStaysWithinTheBudget) {
  std::string rows;
  for (int r = 0; r < 7; ++r) rows += std::string("1 1 1 1 1 1 1") + (r < 6 ? "\n" : "");
  Start(rows);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  HintChainHost& h = *Probe(*field).hints;
  h.Reset();
  int steps = 1;
  while (!h.IsFinished() && steps < 100) {
    h.Step();
    ++steps;
  }
  EXPECT_TRUE(h.IsFinished());
  EXPECT_LE(steps, 12);
  ASSERT_TRUE(h.HasChains());
  EXPECT_LE((int)h.ranked.size(), HintChainHost::kMaxWeighedPerSearch);
  EXPECT_LE((int)h.chains.size(), HintChainHost::kMaxPathsPerSearch);
  EXPECT_GE(h.ranked[0].chain.size(), 20u);
}

TEST_F(Hints, PickHintDrawsFromTheBestShare) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  HintChainHost& h = *Probe(*field).hints;
  struct Case {
    int percent, chains;
    std::set<int> picks;
  } cases[] = {{24, 10, {0, 1, 2}}, {24, 1, {0}}, {0, 5, {0}}, {100, 4, {0, 1, 2, 3, 4}}, {-50, 5, {0}}};
  for (const Case& c : cases) {
    h.ranked.assign(c.chains, WeightedTileChain{});
    h.topPercent = c.percent;
    std::set<int> seen;
    for (uint32_t seed = 0; seed < 200; ++seed) {
      GameSrand(seed);
      h.PickHint();
      seen.insert(h.hintIndex);
    }
    EXPECT_EQ(seen, c.picks) << c.percent << "% of " << c.chains;
  }
  // A percentage from a test file never overflows the draw.
  h.ranked.assign(3, WeightedTileChain{});
  h.topPercent = 2000000000;
  for (int i = 0; i < 50; ++i) {
    h.PickHint();
    EXPECT_GE(h.hintIndex, 0);
  }
  h.ranked.clear();
  h.PickHint();
  EXPECT_EQ(h.hintIndex, -1);
  EXPECT_FALSE(h.IsInCurrentHint({0, 0}));
}

TEST_F(Hints, ChipTestTable) {
  struct Case {
    std::vector<int> kinds;
    bool enough;
  } cases[] = {
      {{0, 0, 0}, true},
      {{0, 0, 1, 1}, false},
      {{0, 0, 1, kKindWildcard}, true},
      {{0, 0, kKindWildcard}, false},  // the wildcard is not counted among the colours
      {{0, 1, 2, kKindWildcard, kKindWildcard}, true},
      {{kKindWildcard, kKindWildcard, kKindWildcard}, false},
      {{0, 0, kKindItem, kKindItem + 1}, false},
  };
  for (const Case& c : cases) {
    std::array<Tile, kCellCount> board;
    for (size_t i = 0; i < c.kinds.size(); ++i) board[i].kind = c.kinds[i];
    EXPECT_EQ(PQField::HasEnoughChips(board), c.enough) << ::testing::PrintToString(c.kinds);
  }
}

TEST_F(Hints, ReshuffleKeepsFixedCellsAndMovesBonusesWithTheirChips) {
  Start("1 2 3 b 2 3 1\n2 3 1 2 e1 1 2\n3 1 2 3 1 2 3\nd 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1j", 20,
        false, " Mode = {3}\n DropsToFall = {1}\n");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Probe(*field).hints->Search();
  const int kindOfObstacleCell = field->GetTile(1, 4)->kind;
  std::map<int, int> before;
  for (const Tile& t : Probe(*field).tiles)
    if (!t.IsOutside()) ++before[t.kind * 100 + t.bonusBits];
  field->EnsureMove(true);
  EXPECT_TRUE(Probe(*field).reshuffleDone && Probe(*field).movesFound);
  EXPECT_EQ(field->GetTile(0, 3)->kind, kKindEmpty);
  EXPECT_TRUE(field->GetTile(3, 0)->IsItem());
  EXPECT_EQ(field->GetTile(1, 4)->kind, kindOfObstacleCell);
  ASSERT_NE(field->GetTile(1, 4)->obstacle, nullptr);
  std::map<int, int> after;
  for (const Tile& t : Probe(*field).tiles)
    if (!t.IsOutside()) ++after[t.kind * 100 + t.bonusBits];
  EXPECT_EQ(after, before);  // the same chips, each with its own bonus
}

// Each tile waits its own share of the move before it flies, and lands within the state; the
// waits come from the presentation stream, so what a seed deals never depends on them.
TEST_F(Hints, ReshuffledTilesStartAfterTheirOwnDelays) {
  const std::string rows = kNoChainRows;
  Start(rows, 20);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  auto reshuffle = [&](int presentationDraws) {
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) Probe(*field).GetTile(r, c)->kind = rows[(r * 7 + c) * 2] - '1';
    GameSrand(21);
    for (int i = 0; i < presentationDraws; ++i) PresentationRand();  // what drawing may have taken
    Probe(*field).SetState(kStateWaitInput);
    EXPECT_EQ(field->State(), kStateReshuffle);
    std::vector<int> kinds;
    for (const Tile& t : Probe(*field).tiles) kinds.push_back(t.kind);
    kinds.push_back(GameRand());
    return kinds;
  };
  const std::vector<int> dealt = reshuffle(0);
  float least = 1, most = 0;
  const Tile* late = nullptr;
  for (const Tile& t : Probe(*field).tiles) {
    if (t.path.points.empty()) continue;
    EXPECT_GE(t.path.start, 0.0f);
    EXPECT_LE(t.path.start, 0.15f);
    EXPECT_LE(t.path.start + t.path.span, 1.0f + 1e-6f);
    least = std::min(least, t.path.start);
    most = std::max(most, t.path.start);
    if (t.path.start > 0.05f && t.path.points.front() != t.path.points.back()) late = &t;
  }
  EXPECT_LT(least, most);
  ASSERT_NE(late, nullptr);
  const Vec2 start = late->path.points.front();
  // Frames up to just before its wait runs out: it has not left its old place.
  while (field->GetStateProgress() + 16.0f / Probe(*field).stateDurations[kStateReshuffle] < late->path.start) {
    StepHeadless(step);
    EXPECT_EQ(late->position, start);
  }
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(late->position, late->centre);
  EXPECT_EQ(reshuffle(5), dealt);
}

TEST_F(Hints, ReshuffleThatNeverGivesAChainEndsTheLevelLost) {
  // Three 1s kept apart by items: enough chips and room, yet no order of them forms a chain.
  struct Case {
    const char* name;
    const char* rows;
    bool done, room, capped;  // a shuffle that never gives a chain counts as not done
  } cases[] = {
      {"apart", "1 d 1 d 1 + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +", false,
       true, true},
      {"two and two", "1 2 + + + + +\n2 1 + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +",
       false, true, false},
      {"no room", "1 + 1 + 1 + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +",
       true, false, false},
  };
  for (const Case& c : cases) {
    CurrentLevel = Level{};
    events = RecordingEvents{};
    logLines.clear();
    Start(c.rows, 20, true, " Mode = {3}\n DropsToFall = {1, 1}\n");
    ASSERT_TRUE(RunTo(kStateLostDone, 200)) << c.name << " " << events.trace;
    EXPECT_EQ(CurrentLevel.snapshot.exitReason, (int32_t)LevelExitReason::NoPossibleMoves) << c.name;
    EXPECT_EQ(Probe(*field).reshuffleDone, c.done) << c.name;
    EXPECT_EQ(Probe(*field).movesFound, c.room) << c.name;
    bool logged = false;
    for (const std::string& line : logLines) logged = logged || line.find("no chain after") != std::string::npos;
    EXPECT_EQ(logged, c.capped) << c.name;
  }
}

TEST_F(Hints, RemainingBonusesFireOnePerPassTopLeftFirst) {
  // Two bonus chips, and an item carrying bonus bits that no blast removes.
  Start("dk 3 1 2 3 1 2\n3 1 2k 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1j 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2", 1,
        true, " Mode = {3}\n DropsToFall = {1, 1}\n");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  ASSERT_TRUE(field->GetTile(0, 0)->IsItem());
  Probe(*field).GetTile(0, 0)->bonusBits = 1 << 2;  // as a landing may leave it
  Probe(*field).hints->Search();
  CurrentLevel.movesUsed = 1;  // out of moves: each settle leads back to 13 and 14
  events.trace.clear();
  Probe(*field).SetState(kStateEndCheck);
  EXPECT_EQ(field->State(), kStateResolve);
  EXPECT_EQ(Probe(*field).lastCell, TileIdx(1, 2));
  ASSERT_TRUE(RunTo(kStateEndCheck, 200));
  ASSERT_TRUE(RunTo(kStateLostDone, 400)) << events.trace;
  EXPECT_EQ(CurrentLevel.movesUsed, 1);  // fired bonuses are no moves
  // Two passes through state 5, then state 14 found only the item and timed out.
  size_t passes = 0;
  for (size_t at = events.trace.find("14>5"); at != std::string::npos; at = events.trace.find("14>5", at + 1)) ++passes;
  EXPECT_EQ(passes, 2u) << events.trace;
  int items = 0;
  for (const Tile& t : Probe(*field).tiles) items += t.IsItem() && t.bonusBits;
  EXPECT_EQ(items, 1);
}

TEST_F(Hints, EndWaveRunsDiagonalByDiagonal) {
  Start("1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 e1 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n+ 2 3 1 2 3 1");
  struct Case {
    bool won;
    float first, last, length;
    int animation;
  } cases[] = {{true, 100, 1300, 1400, 7}, {false, 300, 1500, 1600, 8}};
  for (const Case& c : cases) {
    for (Tile& t : Probe(*field).tiles) t.delayedAnimation = -1;
    EXPECT_FLOAT_EQ(field->StartEndWave(c.won), c.length);
    EXPECT_FLOAT_EQ(field->GetTile(0, 0)->delayedCountdown, c.first);
    EXPECT_FLOAT_EQ(field->GetTile(6, 6)->delayedCountdown, c.last);
    EXPECT_FLOAT_EQ(field->GetTile(1, 2)->delayedCountdown, c.first + 300);
    EXPECT_EQ(field->GetTile(0, 0)->delayedAnimation, c.animation);
    EXPECT_EQ(field->GetTile(2, 2)->delayedAnimation, -1);  // under an obstacle
    EXPECT_EQ(field->GetTile(6, 0)->delayedAnimation, -1);  // outside
  }
}

TEST_F(Hints, EndBonusWithTheGoalUnmetGoesStraightOn) {
  Start(kPlainRows, 5, true);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  events.trace.clear();
  Probe(*field).SetState(kStateEndBonus);
  EXPECT_EQ(events.trace, "1>13 13>14");
  EXPECT_EQ(Probe(*field).endBonusStep, 0);
  EXPECT_EQ(CurrentLevel.movesUsed, 0);
}

// Without bonuses on the board a step scores a random inner cell: its row is drawn first, then its
// column, so one seed picks one cell whatever the compiler.
TEST_F(Hints, EndBonusCellDrawsItsRowBeforeItsColumn) {
  Start(kPlainRows, 5, true);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  CurrentLevel.bonusesOnFieldEnabled = false;
  CurrentLevel.score = 1000;  // the score goal is met
  for (uint32_t seed : {3u, 4u, 5u}) {
    GameSrand(seed);
    const int row = GameRand() % 5 + 1;
    const int column = GameRand() % 5 + 1;
    GameSrand(seed);
    Probe(*field).SetState(kStateEndBonus);
    EXPECT_EQ(Probe(*field).lastCell, TileIdx(row, column)) << seed;
  }
  EXPECT_EQ(Probe(*field).endBonusStep, 3);
}

}  // namespace
