// What a chain is worth, the flights it starts, the bonuses it earns and where they land, and
// the in-game boosters.
#include <algorithm>
#include <cmath>

#include "../common/FieldProbe.h"
#include "../board/FieldFixtures.h"
#include "game/board/running/LevelGoals.h"
#include "game/core/events/AchievementEventList.h"
#include "game/board/running/BoardFlights.h"
#include "game/online/Statistics.h"

namespace {

// Rows above the bottom three: two colours, no chain of the first colour.
const std::string kTop = "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n";

class FieldScoring : public FieldTest {
 protected:
  void StartAt(const std::string& rows, const std::string& extra = "") {
    Start(rows, 20, false, extra);
    ASSERT_TRUE(RunTo(kStateWaitInput));
  }
  // Draws and releases a chain; the board then resolves it (state 5 entry has run).
  void Play(const std::vector<TileIdx>& cells) {
    Draw(cells);
    field->OnTouchUp(0, 0);
    ASSERT_EQ(field->State(), kStateResolve);
  }
  int Score(int r, int c) const { return Probe(*field).GetTile(r, c)->score; }
  // Steps the effects alone until every flight has landed.
  void Land() {
    for (int i = 0; i < 500 && (field->BonusEffectFlying() || ScoreAndChipFlightsInAir() > 0); ++i)
      FXHostInstance.Update(step);
    ASSERT_FALSE(field->BonusEffectFlying());
  }
};

TEST_F(FieldScoring, ChainScoresInDrawingOrderAndBlastCellsScoreTheFirstEntry) {
  gameplayParams.ScorePerTile = {10, 20, 30};
  // Drawn right to left along the bottom row; the last cell carries a column line.
  StartAt(kTop + "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 1j 1 1 1 1 3");
  Play({{6, 5}, {6, 4}, {6, 3}, {6, 2}, {6, 1}});
  EXPECT_EQ(Score(6, 5), 10);
  EXPECT_EQ(Score(6, 4), 20);
  EXPECT_EQ(Score(6, 3), 30);
  EXPECT_EQ(Score(6, 2), 30);
  EXPECT_EQ(Score(6, 1), 30);
  // The row line merged onto the last cell (6,1) sweeps columns 0..4: the blast cell scores 10.
  EXPECT_EQ(Score(6, 0), 10);
  EXPECT_EQ(Score(6, 6), 0);
  // Score level below its target: every record flies, chain cells marked as such.
  ASSERT_EQ(Probe(*field).scoreFlights.size(), 6u);
  for (const auto& f : Probe(*field).scoreFlights) EXPECT_TRUE(f.flies);
  int inChain = 0;
  for (const auto& f : Probe(*field).scoreFlights) inChain += f.inChain;
  EXPECT_EQ(inChain, 5);
  // The flights land (at once in a headless run) as the tiles go.
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(CurrentLevel.score, 10 + 20 + 30 + 30 + 30 + 10);
  EXPECT_TRUE(Probe(*field).scoreFlights.empty());
}

TEST_F(FieldScoring, TheLastChainsCreditLandsBeforeTheBoardDecides) {
  // One move left; the chain's 300 points meet the goal only once their flights land.
  gameplayParams.ScorePerTile = {100};
  Start(kPlainRows, 1);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Play({{6, 0}, {6, 1}, {6, 2}});
  // Without the effects stepping, the flights stay in the air and the settle holds.
  for (int i = 0; i < 200; ++i) UpdateLevel(step);
  EXPECT_EQ(field->State(), kStateSettle);
  EXPECT_EQ(ScoreAndChipFlightsInAir(), 3);
  EXPECT_EQ(CurrentLevel.score, 0);
  for (int i = 0; i < 2000 && field->IsPlaying(); ++i) StepHeadless(step);
  EXPECT_EQ(CurrentLevel.score, 300);
  EXPECT_TRUE(field->IsWon());
}

TEST_F(FieldScoring, EveryResolutionReachesTheStatisticsAndTheChainEvent) {
  statistics = Statistics{};
  std::vector<int> made, bonuses;
  ChainMadeEvent.Subscribe([&](int n, int, int b) { made.push_back(n), bonuses.push_back(b); });
  gameplayParams.ScorePerTile = {10};  // the level's goal stays out of reach
  StartAt(kTop + "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 1j 1 1 1 1 3");
  CurrentLevel.bonusesOnFieldEnabled = false;  // the chain places no bonus of its own
  Play({{6, 5}, {6, 4}, {6, 3}, {6, 2}, {6, 1}});
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // A bonus fired by a booster, then one left on the board as the moves run out: each resolves
  // as a chain of its one cell, with its bonus.
  for (int fire : {kStateBoosterBonusA, kStateEndCheck}) {
    ASSERT_TRUE(RunTo(kStateWaitInput));
    Probe(*field).GetTile(0, 3)->bonusBits = 1 << 2;
    if (fire == kStateEndCheck) CurrentLevel.movesUsed = CurrentLevel.moveLimit;
    Probe(*field).SetState(fire);
    ASSERT_TRUE(RunTo(fire == kStateEndCheck ? kStateLostDone : kStateWaitInput, 2000));
  }
  EXPECT_EQ(made, (std::vector<int>{5, 1, 1}));
  EXPECT_EQ(bonuses, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(statistics.Get(kStatChains, 5), 1);
  EXPECT_EQ(statistics.Get(kStatChains, 1), 2);
  EXPECT_EQ(statistics.Get(kStatBonuses, 2), 2);
  EXPECT_EQ(statistics.levelChains, (std::vector<int32_t>{5, 1, 1}));
  DestroyAchievementEventLists();
  statistics = Statistics{};
}

TEST_F(FieldScoring, ExpertPointsAreTruncatedAndAReachedTargetAddsAtOnce) {
  StartAt(kPlainRows);
  CurrentLevel.expert = true;
  gameplayParams.ExpertModeScoreMultiplier = 1.5f;
  std::vector<TileIdx> cells = {{0, 0}};
  EXPECT_EQ(field->QueueScoreFlights(cells, 25), 37);
  EXPECT_EQ(Probe(*field).scoreFlights.back().points, 37);
  EXPECT_TRUE(Probe(*field).scoreFlights.back().flies);
  CurrentLevel.score = CurrentLevel.completeScore;
  field->QueueScoreFlights(cells, 25);
  EXPECT_FALSE(Probe(*field).scoreFlights.back().flies);
  // Tile goal levels fly no score unless the score is required.
  CurrentLevel.score = 0;
  CurrentLevel.mode = kModeTiles;
  field->QueueScoreFlights(cells, 25);
  EXPECT_FALSE(Probe(*field).scoreFlights.back().flies);
  CurrentLevel.scoreRequired = true;
  field->QueueScoreFlights(cells, 25);
  EXPECT_TRUE(Probe(*field).scoreFlights.back().flies);
}

TEST_F(FieldScoring, ChipTaskFlightsTakeWhatTheTasksStillNeed) {
  StartAt(kTop + "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n1 1 1 1 3 2 3",
          " Mode = {2}\n ChipsToCut = {3, 5}\n ColorsToCut = {1, 3}\n TasksToShow = {2}\n");
  CurrentLevel.taskCollected = {1, 0};
  Play({{6, 0}, {6, 1}, {6, 2}, {6, 3}});
  // Red needs 2 more: two of the four red chips fly.
  ASSERT_EQ(Probe(*field).chipFlights.size(), 2u);
  for (const auto& f : Probe(*field).chipFlights) EXPECT_EQ(f.tallyEntry, 0);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(CurrentLevel.taskCollected, (std::vector<int32_t>{3, 0}));
  EXPECT_TRUE(Probe(*field).chipFlights.empty());
}

TEST_F(FieldScoring, ChainTaskFlightsSendTheTaskCountFromTheEndOrNothing) {
  const std::string extra = " Mode = {4}\n ChainsToCut = {3, 5}\n ColorsToCut = {1, 2}\n TasksToShow = {2}\n";
  StartAt(kTop + "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n1 1 1 1 3 2 3", extra);
  Play({{6, 0}, {6, 1}, {6, 2}, {6, 3}});
  ASSERT_EQ(Probe(*field).chipFlights.size(), 3u);
  // From the end of the destroyed cells: (6,3), (6,2), (6,1); the last one completes.
  EXPECT_EQ(Probe(*field).chipFlights[0].column, 3);
  EXPECT_EQ(Probe(*field).chipFlights[2].column, 1);
  EXPECT_FALSE(Probe(*field).chipFlights[0].completes);
  EXPECT_TRUE(Probe(*field).chipFlights[2].completes);
  EXPECT_EQ(Probe(*field).chipFlights[2].taskIndex, 0);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_EQ(CurrentLevel.chainTaskCounts, (std::vector<int32_t>{0, 5}));

  // Three amber chips are short of the task's five: nothing flies.
  field.reset();
  CurrentLevel = Level{};
  StartAt(kTop + "2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 2 2 1 3 1 3", extra);
  Play({{6, 0}, {6, 1}, {6, 2}});
  EXPECT_TRUE(Probe(*field).chipFlights.empty());
}

TEST_F(FieldScoring, ItemsStayInBlastsAndAreCollectedAtTheBottom) {
  // An item over a row line's row; another item already at the bottom of column 6.
  StartAt(kTop + "2 3 2 3 2 3 2\n3 2 3 d 3 2 3\n1j 1 1 2 3 2 d", " Mode = {3}\n DropsToFall = {0, 0}\n");
  CurrentLevel.drops = {100, 100};  // both on the board
  EXPECT_TRUE(field->AnyItemAtBottom());
  EXPECT_EQ(field->CountItems(), 2);
  field->CollectItems();
  EXPECT_EQ(CurrentLevel.drops, (std::vector<int32_t>{200, 100}));
  EXPECT_EQ(field->GetTile(6, 6)->chainState, kChainIn);  // the next settle takes it
  EXPECT_TRUE(field->GetTile(5, 3)->IsItem());
  EXPECT_EQ(field->GetTile(5, 3)->chainState, kChainNone);
}

// ---- Bonuses ----

class FieldBonuses : public FieldScoring {
 protected:
  void SetUp() override {
    FieldScoring::SetUp();
    gameplayParams.BonusRefill = {3, 0.5f, 6, 1};
    gameplayParams.LightningBonus = {1};
    gameplayParams.BombBonus = {5};
    gameplayParams.LightningBonusSelector = 0;
    gameplayParams.BombBonusSelector = 0;
  }
  // Marks a chain in place without playing it: the cells in order, the cursor on the last two.
  void MarkChain(const std::vector<TileIdx>& cells) {
    for (Tile& t : Probe(*field).tiles) t.chainState = kChainNone;
    for (const TileIdx& c : cells) Probe(*field).GetTile(c)->chainState = kChainIn;
    Probe(*field).lastCell = cells.back();
    Probe(*field).prevCell = cells.size() > 1 ? cells[cells.size() - 2] : TileIdx();
  }
  int Pending(int kind) const { return Probe(*field).pendingBonuses[kind]; }
};

TEST_F(FieldBonuses, AccumulationAndTheKindOfTheLastStep) {
  StartAt(kPlainRows);
  MarkChain({{6, 0}, {6, 1}, {6, 2}});  // three, ending with a row step
  field->ComputePendingBonuses(false);
  EXPECT_EQ(Pending(1), 0);
  EXPECT_FLOAT_EQ(Probe(*field).bonusAccumulator, 0.5f);
  // The preview sees the next half; the dry run keeps the accumulator.
  field->ComputePendingBonuses(true);
  EXPECT_EQ(Pending(1), 1);
  EXPECT_FLOAT_EQ(Probe(*field).bonusAccumulator, 0.5f);
  field->ComputePendingBonuses(false);
  EXPECT_EQ(Pending(1), 1);
  EXPECT_EQ(field->CountPendingBonuses(), 1);
  EXPECT_FLOAT_EQ(Probe(*field).bonusAccumulator, 0.0f);
  EXPECT_FLOAT_EQ(Probe(*field).bonusFlyStart.x, field->GetTile(6, 2)->centre.x);

  struct Case {
    std::vector<TileIdx> chain;
    int kind;
  } cases[] = {
      {{{4, 0}, {5, 0}, {6, 0}, {6, 1}, {6, 2}, {6, 3}}, 1},  // row step
      {{{6, 0}, {6, 1}, {6, 2}, {5, 2}, {4, 2}, {3, 2}}, 2},  // column step
      {{{6, 0}, {6, 1}, {6, 2}, {5, 3}, {4, 4}, {3, 5}}, 5},  // diagonal: the bomb kind
  };
  for (const Case& c : cases) {
    MarkChain(c.chain);
    field->ComputePendingBonuses(false);
    EXPECT_EQ(Pending(c.kind), 1) << c.kind;
  }
  // A chain of two earns nothing and drops the fraction.
  MarkChain({{6, 0}, {6, 1}, {6, 2}});
  field->ComputePendingBonuses(false);
  MarkChain({{6, 0}, {6, 1}});
  field->ComputePendingBonuses(false);
  EXPECT_FLOAT_EQ(Probe(*field).bonusAccumulator, 0.0f);
  EXPECT_EQ(field->CountPendingBonuses(), 0);
  // Off without "BonusesOnFieldEnabled".
  CurrentLevel.bonusesOnFieldEnabled = false;
  Probe(*field).pendingBonuses.fill(0);
  MarkChain({{4, 0}, {5, 0}, {6, 0}, {6, 1}, {6, 2}, {6, 3}});
  field->ComputePendingBonuses(false);
  EXPECT_EQ(Pending(1), 0);
}

TEST_F(FieldBonuses, PlacementServesTheChainEndFirstAndLosesWhatFindsNoCell) {
  StartAt(kPlainRows);
  Probe(*field).lastCell = TileIdx(3, 3);
  Probe(*field).pendingBonuses = {0, 1, 0, 0, 0, 2, 1};
  field->PlacePendingBonuses();
  EXPECT_TRUE(field->BonusEffectFlying());
  Land();
  // The row line on the chain's end.
  EXPECT_EQ(field->GetTile(3, 3)->bonusBits, 1 << 1);
  int squares = 0, wildcards = 0;
  for (const Tile& t : Probe(*field).tiles) squares += t.bonusBits == (1 << 5), wildcards += t.kind == kKindWildcard;
  EXPECT_EQ(squares, 2);
  EXPECT_EQ(wildcards, 1);
  EXPECT_EQ(field->CountPendingBonuses(), 0);
  EXPECT_FALSE(field->BonusEffectFlying());

  // More bonuses than free cells: the rest is lost.
  for (Tile& t : Probe(*field).tiles) t.bonusBits = 1 << 2;
  Probe(*field).GetTile(0, 0)->bonusBits = 0;
  Probe(*field).lastCell = TileIdx();
  Probe(*field).pendingBonuses = {0, 3, 0, 0, 0, 0, 0};
  field->PlacePendingBonuses();
  Land();
  EXPECT_EQ(field->GetTile(0, 0)->bonusBits, 1 << 1);
  EXPECT_EQ(Probe(*field).pendingBonuses[1], 0);
}

TEST_F(FieldBonuses, TheChainEndKeepsItsBonusThroughTheSettle) {
  gameplayParams.BonusRefill = {3, 1};
  StartAt(kPlainRows);
  Play({{6, 0}, {6, 1}, {6, 2}});
  EXPECT_EQ(Pending(1), 1);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Land();
  EXPECT_EQ(field->GetTile(6, 2)->bonusBits, 1 << 1);
}

TEST_F(FieldBonuses, StartBonusesLandAsTheIntroEnds) {
  gameplayParams.WildcardAtStart = {0, 2};
  gameplayParams.WildcardAtStartSelector = 1;
  gameplayParams.LightningAtStart = {1};
  gameplayParams.LightningAtStartSelector = 0;
  gameplayParams.BombAtStart = {1};
  gameplayParams.BombAtStartSelector = 5;  // outside its list: none
  StartAt(kPlainRows);
  Land();
  int wildcards = 0, columnLines = 0, others = 0;
  for (const Tile& t : Probe(*field).tiles) {
    wildcards += t.kind == kKindWildcard;
    columnLines += t.bonusBits == (1 << 2);
    others += t.bonusBits && t.bonusBits != (1 << 2);
  }
  EXPECT_EQ(wildcards, 2);
  EXPECT_EQ(columnLines, 1);
  EXPECT_EQ(others, 0);
}

// ---- Boosters ----

TEST_F(FieldBonuses, BoosterRecordHelpers) {
  PQField::ActiveBooster b;
  EXPECT_EQ(b.booster, 10);
  b.booster = 5;
  b.SetTargetCell({1, 1});
  b.SetTargetCell({2, 2});
  EXPECT_EQ(b.cell2, TileIdx(2, 2));
  b.SetTargetCell({1, 1});  // the first again: the second moves up
  EXPECT_EQ(b.cell1, TileIdx(2, 2));
  EXPECT_FALSE(b.cell2.IsValid());
  EXPECT_TRUE(b.HasTarget());  // one cell is enough for the record
  bool first = false, second = true;
  b.GetTargetFlags(first, second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  b.SetTargetCell({3, 3});
  b.SetTargetCell({3, 3});  // the second again: cleared
  EXPECT_FALSE(b.cell2.IsValid());
  b.booster = 4;
  b.SetTargetCell({4, 4});
  EXPECT_EQ(b.cell1, TileIdx(4, 4));
  b.booster = 3;
  b.GetTargetFlags(first, second);
  EXPECT_FALSE(first);
}

TEST_F(FieldBonuses, EachBoosterAndWhenItMayBeUsed) {
  StartAt(kPlainRows);
  // Ids with a target take one at once.
  for (int id : {4, 6, 7}) {
    field->SetActiveBooster(id);
    ASSERT_EQ(field->State(), kStateTargetBooster) << id;
    ASSERT_TRUE(Probe(*field).boosterTarget.HasTarget()) << id;
    EXPECT_EQ(field->GetTile(Probe(*field).boosterTarget.cell1)->chainState, kChainTarget);
    EXPECT_TRUE(field->CanUseBooster()) << id;
    const TileIdx target = Probe(*field).boosterTarget.cell1;
    const int kind = field->GetTile(target)->kind;
    field->UseActiveBooster();
    EXPECT_EQ(field->State(), kStateWaitInput) << id;
    EXPECT_EQ(field->GetActiveBooster(), 10);
    const Tile& t = *field->GetTile(target);
    EXPECT_EQ(t.chainState, kChainNone);
    if (id == 4) {
      EXPECT_TRUE(t.bonusBits & (1 << 3));  // a cross, not a line
    } else if (id == 7) {
      EXPECT_EQ(t.kind, kKindWildcard);
    } else {
      std::vector<TileIdx> around;
      field->CollectNeighbours(target, around, false, true, true);
      for (const TileIdx& c : around) {
        const int k = field->GetTile(c)->kind;
        EXPECT_TRUE(k == kind || k == kKindWildcard) << c.row << "," << c.column;
      }
    }
  }

  // Swap: two taps, different kinds.
  field->SetActiveBooster(5);
  ASSERT_EQ(field->State(), kStateTargetBooster);
  EXPECT_FALSE(field->CanUseBooster());
  Press(0, 0);
  EXPECT_FALSE(field->CanUseBooster());
  Press(0, 1);
  const int a = field->GetTile(0, 0)->kind, b = field->GetTile(0, 1)->kind;
  ASSERT_NE(a, b);
  EXPECT_TRUE(field->CanUseBooster());
  field->UseActiveBooster();
  for (int i = 0; i < 40 && field->SwapFlying(); ++i) StepHeadless(step);
  EXPECT_EQ(field->GetTile(0, 0)->kind, b);
  EXPECT_EQ(field->GetTile(0, 1)->kind, a);

  // No target on an empty cell, an obstacle or a cross already there.
  field->SetActiveBooster(4);
  Tile& target = *Probe(*field).GetTile(Probe(*field).boosterTarget.cell1);
  target.bonusBits = 1 << 3;
  EXPECT_FALSE(field->CanUseBooster());
  target.bonusBits = 0;
  target.kind = kKindEmpty;
  EXPECT_FALSE(field->CanUseBooster());
  field->SkipToNextState();  // the scene cancels
  EXPECT_EQ(field->State(), kStateWaitInput);

  // Shuffle needs no target and asks for a reshuffle.
  field->SetActiveBooster(3);
  EXPECT_TRUE(field->CanUseBooster());
  field->UseActiveBooster();
  EXPECT_TRUE(Probe(*field).reshuffleRequest || field->State() == kStateReshuffle);
  // Nothing while the board resolves.
  Probe(*field).state = kStateResolve;
  EXPECT_FALSE(field->CanUseBooster());
}

// The two chips fly to each other's cell along curves on either side of the line between them,
// and trade kinds and bonuses only as they land, 500 ms later.
TEST_F(FieldBonuses, SwappedChipsFlyAlongCurvesThenTrade) {
  StartAt(kPlainRows);
  const TileIdx left(3, 2), right(3, 3);
  Probe(*field).GetTile(right)->bonusBits = 1 << 5;
  const int a = field->GetTile(left)->kind, b = field->GetTile(right)->kind;
  ASSERT_NE(a, b);
  field->SetActiveBooster(5);
  Press(left.row, left.column);
  Press(right.row, right.column);
  ASSERT_TRUE(field->CanUseBooster());
  field->UseActiveBooster();
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_TRUE(field->SwapFlying());
  Press(6, 0);  // no chain through the flight
  EXPECT_FALSE(field->ChainActive());

  float elapsed = 0;
  while (elapsed + step < 250) StepHeadless(step), elapsed += step;
  const Tile& l = *field->GetTile(left);
  const Tile& r = *field->GetTile(right);
  EXPECT_EQ(l.kind, a);
  EXPECT_EQ(r.bonusBits, 1 << 5);
  // Halfway: each well off the row, on opposite sides, and between the two cells.
  const float s = field->CellSize();
  EXPECT_GT(std::fabs(l.position.y - l.centre.y), 0.1f * s);
  EXPECT_LT((l.position.y - l.centre.y) * (r.position.y - r.centre.y), 0.0f);
  EXPECT_GT(l.position.x, l.centre.x);
  EXPECT_LT(r.position.x, r.centre.x);

  while (elapsed + step < 500) StepHeadless(step), elapsed += step;
  EXPECT_TRUE(field->SwapFlying());
  StepHeadless(step);
  EXPECT_FALSE(field->SwapFlying());
  EXPECT_EQ(l.kind, b);
  EXPECT_EQ(l.bonusBits, 1 << 5);
  EXPECT_EQ(r.kind, a);
  EXPECT_EQ(r.bonusBits, 0);
  EXPECT_EQ(l.position, l.centre);
  EXPECT_EQ(r.position, r.centre);
  EXPECT_FALSE(Probe(*field).hints->IsFinished());  // searched again on the traded board

  // Another booster before the landing: the chips land at once.
  field->SetActiveBooster(5);
  Press(left.row, left.column);
  Press(right.row, right.column);
  field->UseActiveBooster();
  StepHeadless(step);
  field->SetActiveBooster(3);
  EXPECT_FALSE(field->SwapFlying());
  EXPECT_EQ(l.kind, a);
  EXPECT_EQ(r.kind, b);
}

TEST_F(FieldBonuses, NoAutomaticTargetWhileATutorialStepRuns) {
  StartAt(kPlainRows);
  tutorial.running = true;
  field->SetActiveBooster(7);
  EXPECT_EQ(field->State(), kStateTargetBooster);
  EXPECT_FALSE(Probe(*field).boosterTarget.HasTarget());
  tutorial.locked = {{2, 2}};
  Press(2, 2);  // locked by the step
  EXPECT_FALSE(Probe(*field).boosterTarget.HasTarget());
  Press(2, 3);
  EXPECT_EQ(Probe(*field).boosterTarget.cell1, TileIdx(2, 3));
}

}  // namespace
