// Goals, limits and end tests of the running level; the goal parts the panel shows.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "FieldFixtures.h"
#include "Engine/Text/ScriptReader.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/DescObstacle.h"
#include "game/board/level/LevelGoalPanel.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelStart.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/model/ChipColors.h"
#include "game/effects/AnimationNames.h"

namespace {

using LevelGoals = FieldTest;

// A level record alone, the chip order as loaded (no shuffle).
void SetColours(Level& level, std::vector<std::string> names) {
  level.chipColourNames = std::move(names);
  ResetChipSlotOrder((unsigned)CurrentLevel.chipColourNames.size(), CurrentLevel.mode == kModeAlchemy);
}

std::vector<std::string> Icons() {
  std::vector<std::string> out;
  for (const LevelGoalPart& p : CurrentLevel.goal.parts) out.push_back(p.iconName);
  return out;
}

TEST_F(LevelGoals, GoalTestAndProgressPerMode) {
  Level& l = CurrentLevel;
  auto reset = [&](int mode) {
    l = Level{};
    l.mode = mode;
    l.completeScore = 100, l.silverScore = 200, l.goldScore = 300;
    SetColours(l, {"red", "amber", "green"});
  };
  // Score, chip tasks, drops and chain tasks need no board.
  reset(kModeScore);
  l.score = 50;
  EXPECT_FALSE(IsLevelGoalReached());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 0.5f);
  l.score = 150;
  EXPECT_TRUE(IsLevelGoalReached());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 1.0f);

  reset(kModeChipTasks);
  l.chipTaskCounts = {4, 6};
  l.taskCollected = {4, 5};
  EXPECT_FALSE(IsLevelGoalReached());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 0.9f);
  l.taskCollected = {7, 6};  // more than asked counts as done, never above 1
  EXPECT_TRUE(IsLevelGoalReached());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 1.0f);

  reset(kModeDrops);
  l.drops = {203, 103, 5, 205};
  EXPECT_FALSE(IsLevelGoalReached());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 0.5f);
  l.drops = {203, 203};
  EXPECT_TRUE(IsLevelGoalReached());

  reset(kModeChainTasks);
  l.chainTaskCounts = {0, 5, 0, 4};
  EXPECT_FALSE(IsLevelGoalReached());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 0.5f);
  l.chainTaskCounts = {0, 0};
  EXPECT_TRUE(IsLevelGoalReached());

  // Nothing to divide by: never NaN; an empty task list is a met goal.
  for (int mode : {kModeScore, kModeChipTasks, kModeDrops, kModeChainTasks}) {
    reset(mode);
    l.completeScore = l.silverScore = l.goldScore = 0;
    const float p = GetLevelGoalProgress();
    EXPECT_FALSE(std::isnan(p)) << mode;
    EXPECT_FLOAT_EQ(p, 1.0f) << mode;
  }
  reset(kModeScore);
  l.completeScore = 0;
  l.goldScore = 10;
  l.moveLimit = 1001;  // the target is gold: not met, and 0/0 of the complete score counts 0
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 0.0f);
}

TEST_F(LevelGoals, MossIsOneGoalCountingTheLayersLeft) {
  // Two layer-2 cells, one layer-1 cell: five layers to clear.
  Start("1x 1x 1y 2 3 2 3\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2", 20,
        false, " Mode = {1}\n");
  Level& l = CurrentLevel;
  EXPECT_EQ(l.startLayerCounts[2], 2);
  EXPECT_EQ(l.startLayerCounts[1], 1);
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_tile2"}));
  EXPECT_EQ(l.goal.parts[0].required, 5);
  EXPECT_EQ(l.goal.parts[0].current, 0);
  EXPECT_FALSE(IsLevelGoalReached());
  // A double cell turning single takes one off the count, as a single cell clearing does.
  Probe(*field).GetTile(0, 0)->layers = 1;
  BuildLevelGoalParts();
  EXPECT_EQ(l.goal.parts[0].current, 1);
  Probe(*field).GetTile(0, 2)->layers = 0;
  BuildLevelGoalParts();
  EXPECT_EQ(l.goal.parts[0].current, 2);
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 1.0f - 2.0f / 3.0f);
  Probe(*field).GetTile(0, 0)->layers = 0;
  Probe(*field).GetTile(0, 1)->layers = 0;
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_tile2"}));
  EXPECT_TRUE(l.goal.parts[0].IsDone());
  EXPECT_TRUE(IsLevelGoalReached());

  // With the score required the cleared board is not enough, and the score part comes first.
  l.scoreRequired = true;
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_score", "goal_tile2"}));
  EXPECT_FALSE(IsLevelGoalReached());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 0.0f);
  l.score = l.completeScore;
  EXPECT_TRUE(IsLevelGoalReached());
}

// Level 10 as shipped, played by the automatic player to its end: no goal's count ever rises
// (its double moss turning single once made the single moss's count climb).
TEST_F(LevelGoals, Level10sGoalCountsNeverRiseInPlay) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  std::ifstream in(std::string(root) + "/data-src/files/levels/level010.lvl");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  for (uint32_t seed : {1u, 2u, 3u}) {
    GameSrand(seed);
    HeadlessStart start;
    start.autoPlay = true;
    start.fastMode = true;
    start.tutorial = &tutorial;
    start.events = &events;
    field = StartHeadlessLevel(text.str(), start);
    ASSERT_NE(field, nullptr);
    BuildLevelGoalParts();
    std::map<std::string, int32_t> left;
    for (const LevelGoalPart& p : CurrentLevel.goal.parts) left[p.iconName] = p.required - p.current;
    ASSERT_GT(left.count("goal_tile2"), 0u);
    int frames = 0;
    for (; frames < 200000 && field->IsPlaying(); ++frames) {
      StepHeadless(step);
      for (const LevelGoalPart& p : CurrentLevel.goal.parts) {
        if (p.iconName == "goal_score") continue;  // the score counts up by design
        const int32_t now = std::max(0, p.required - p.current);
        auto seen = left.find(p.iconName);
        if (seen != left.end()) {
          ASSERT_LE(now, seen->second) << p.iconName << " seed " << seed << " frame " << frames;
        }
        left[p.iconName] = now;
      }
    }
    EXPECT_LT(frames, 200000) << "seed " << seed;
    EXPECT_LT(left["goal_tile2"], 45) << "the automatic player cleared some moss";
    field.reset();
    FXHostInstance.DeleteAll();
  }
}

// A board the goals know nothing of answers as one with no cells and no final elements: no
// board goal is met on it, and its start leaves the start tallies as they were.
TEST_F(LevelGoals, ABoardWithoutCellsMeetsNoBoardGoal) {
  BaseField plain;
  SetCurrentField(&plain);
  Level& l = CurrentLevel;
  for (int mode : {kModeTiles, kModeObstacles, kModeAlchemy}) {
    l = Level{};
    l.mode = mode;
    EXPECT_FALSE(IsLevelGoalReached()) << mode;
  }
  std::vector<int32_t> elements{5};
  int32_t found = 3;
  ListAlchemyFinalElements(elements, found);
  EXPECT_TRUE(elements.empty());
  EXPECT_EQ(found, 0);

  l.startLayerCounts[1] = 4;
  l.startObstacleCounts[0] = 2;
  l.startOccupiedCells = 9;
  StartLevelField();
  EXPECT_EQ(l.startLayerCounts[1], 4);
  EXPECT_EQ(l.startObstacleCounts[0], 2);
  EXPECT_EQ(l.startOccupiedCells, 9);
  SetCurrentField(nullptr);
}

TEST_F(LevelGoals, ObstaclePartsPerTypeAndTheirProgress) {
  Start("2f2 3 1 2 3 e1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2", 20,
        false, " Mode = {5}\n");
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_obstacle1", "goal_obstacle2"}));
  Probe(*field).GetTile(0, 0)->RemoveObstacle();
  BuildLevelGoalParts();
  EXPECT_TRUE(CurrentLevel.goal.parts[0].IsDone());
  EXPECT_FLOAT_EQ(GetLevelGoalProgress(), 0.5f);
  EXPECT_FALSE(IsLevelGoalReached());
  Probe(*field).GetTile(0, 5)->RemoveObstacle();
  EXPECT_TRUE(IsLevelGoalReached());
}

TEST_F(LevelGoals, ScoreTargetAndEndBonusAtTheMoveLimitBoundary) {
  Level& l = CurrentLevel;
  l.mode = kModeScore;
  l.completeScore = 100, l.silverScore = 200, l.goldScore = 300;
  l.score = 150;
  l.moveLimit = 1000;
  EXPECT_EQ(ScoreTarget(l), 100);
  EXPECT_TRUE(IsLevelGoalReached());
  EXPECT_TRUE(CanRunEndBonus());
  EXPECT_FALSE(CanPlayOn());
  l.moveLimit = 1001;
  EXPECT_EQ(ScoreTarget(l), 300);
  EXPECT_FALSE(IsLevelGoalReached());
  EXPECT_TRUE(CanPlayOn());
  l.score = 300;
  EXPECT_TRUE(IsLevelGoalReached());
  EXPECT_FALSE(CanRunEndBonus());  // score-target levels get no end bonus
  l.moveLimit = 1000;
  l.endBonusAllowed = false;
  EXPECT_FALSE(CanRunEndBonus());
}

TEST_F(LevelGoals, TimedLevelAndContinues) {
  Level& l = CurrentLevel;
  gameplayParams.ExtraTimeValue = 15;
  gameplayParams.ExtraMovesValue = 5;
  l.moveLimit = 0;
  l.timeLimit = 90;
  l.elapsedTime = 89.9f;
  EXPECT_TRUE(IsLimitLeft(l));
  l.elapsedTime = 90.0f;
  EXPECT_FALSE(IsLimitLeft(l));
  l.elapsedTime = 93.0f;  // a frame past the end
  AddExtraMovesOrTime(false, false);
  EXPECT_FLOAT_EQ(l.elapsedTime, 90.0f);
  EXPECT_FLOAT_EQ(l.timeLimit, 105.0f);
  EXPECT_TRUE(IsLimitLeft(l));
  AddExtraMovesOrTime(true, false);
  EXPECT_EQ(l.snapshot.continues, (std::vector<int>{1, 1}));

  l.moveLimit = 20;
  l.movesUsed = 20;
  AddExtraMovesOrTime(false, false);
  EXPECT_EQ(l.moveLimit, 25);
  EXPECT_FLOAT_EQ(l.timeLimit, 120.0f);  // untouched

  // The end bonus takes a step of time on a timed level, a move otherwise.
  gameplayParams.EndLevelBonusTimeStep = 2.0f;
  gameplayParams.EndLevelBonusScoreStep = 1000;
  l.bonusesOnFieldEnabled = false;
  l.score = 0;
  ApplyEndBonusStep();
  EXPECT_FLOAT_EQ(l.elapsedTime, 92.0f);
  EXPECT_EQ(l.score, 1000);
  l.timeLimit = 0;
  l.bonusesOnFieldEnabled = true;
  ApplyEndBonusStep();
  EXPECT_EQ(l.movesUsed, 21);
  EXPECT_EQ(l.score, 1000);  // the board scores its bonus chips instead
}

TEST_F(LevelGoals, ChipTaskWindowThroughATaskChangeAndTheLastTask) {
  Level& l = CurrentLevel;
  l.mode = kModeChipTasks;
  SetColours(l, {"red", "amber", "green"});
  l.chipTaskCounts = {2, 2, 2, 2, 2};
  l.taskCodes = {0, 1, 2, 0, 1};
  l.tasksToShow = 2;
  PrepareLevelData(CurrentLevel);
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_chipr", "goal_chipa"}));
  EXPECT_EQ(GetRemainingTaskCount(), 3);

  CountCutChip(2);  // green is not shown yet
  EXPECT_EQ(l.taskCollected, (std::vector<int32_t>{0, 0, 0, 0, 0}));
  CountCutChip(0);
  CountCutChip(0);
  EXPECT_EQ(l.goal.taskState, 2);
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_chipr", "goal_chipa", "goal_chipg"}));
  EXPECT_TRUE(l.goal.parts[0].IsDone());
  CountCutChip(2);  // the third task now counts
  EXPECT_EQ(l.taskCollected[2], 1);

  // The scene plays the change, then advances the window.
  l.goal.taskState = 3;
  BuildLevelGoalParts();
  EXPECT_EQ(l.goal.taskState, 3);
  l.goal.firstVisibleTask = 1;
  l.goal.taskState = 4;
  BuildLevelGoalParts();
  EXPECT_EQ(l.goal.taskState, 1);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_chipa", "goal_chipg"}));

  // At the end of the list the panel keeps its width; the last task sets no change.
  l.goal.firstVisibleTask = 4;
  l.goal.taskState = 1;
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_chipr", "goal_chipa"}));
  EXPECT_EQ(GetRemainingTaskCount(), 0);
  CountCutChip(1);
  CountCutChip(1);
  EXPECT_EQ(l.taskCollected[4], 2);
  EXPECT_EQ(l.goal.taskState, 1);
}

TEST_F(LevelGoals, ChainTasksCountWholeChainsAndAssignTallies) {
  Level& l = CurrentLevel;
  l.mode = kModeChainTasks;
  SetColours(l, {"red", "amber", "green"});
  l.chainTaskCounts = {4, 5, 3};
  l.taskCodes = {0, 100, 1};
  l.tasksToShow = 2;
  PrepareLevelData(CurrentLevel);
  BuildLevelGoalParts();
  EXPECT_EQ(Icons(), (std::vector<std::string>{"goal_chain1", "goal_chaina"}));
  EXPECT_EQ(l.goal.parts[1].required, 5);
  EXPECT_EQ(l.goal.parts[1].current, 0);

  // Tally: red 5, amber 0, green 0, second kinds, wildcard 2, bonus kinds.
  std::vector<int32_t> tally(TallySize(), 0);
  tally[0] = 5;
  tally[6] = 2;
  std::vector<int32_t> indexes, codes;
  EXPECT_EQ(AssignChipsToVisibleTasks(tally, indexes, codes), 1);
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 100}));
  EXPECT_EQ(tally[0], 1);
  EXPECT_EQ(tally[6], 2);  // short of the wildcard task's 5

  CountCutChain(1, 0);  // amber lands on the red task: nothing
  EXPECT_EQ(l.chainTaskCounts[0], 4);
  CountCutChain(0, 0);
  EXPECT_EQ(l.chainTaskCounts[0], 0);
  EXPECT_EQ(l.goal.taskState, 2);
  // With the score part first, part 1 is the first task.
  l.scoreRequired = true;
  CountCutChain(6, 2);  // the wildcard (tally index 2n) for the second task
  EXPECT_EQ(l.chainTaskCounts[1], 0);
}

// A chain task shows chips of the colour it asks for, drawn as the board draws that colour (the
// chips' art by the colour's number, through the shuffled slot order); amber is not the wildcard.
TEST_F(LevelGoals, ChainTaskIconsShowTheColourTheTaskAsksFor) {
  CurrentLevel.mode = kModeChainTasks;
  SetColours(CurrentLevel, {"red", "amber", "green", "blue"});
  ChipSlotOrder = {2, 0, 3, 1, 4};  // kind 0 is green on the board, kind 3 amber
  SetChipColorSubset({"1", "2", "3", "4"});
  const std::vector<Color> shipped = ChipColors;
  ChipColors.assign(6, Color());  // the data set's six
  struct Case {
    int32_t code;
    const char* icon;
  } cases[] = {{0, "goal_chain3"}, {1, "goal_chain1"}, {2, "goal_chain4"}, {3, "goal_chain2"},
               {100, "goal_chaina"}, {250, "goal_chainm"}, {4, "goal_chain0"}, {-1, "goal_chain0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChainTaskIcon(c.code), c.icon) << c.code;
    if (c.code >= 0 && c.code < 4) {
      EXPECT_EQ(ChainTaskIcon(c.code).substr(10), ChipSkeletonName(c.code).substr(4)) << "the board's chip " << c.code;
    }
  }
  // Colours named by their number, or by a name the tables do not know.
  SetColours(CurrentLevel, {"5", "mauve"});
  EXPECT_EQ(ChainTaskIcon(0), "goal_chain5");
  EXPECT_EQ(ChainTaskIcon(1), "goal_chain0");
  LevelChipColorSubset.clear();
  ChipColors = shipped;
}

TEST_F(LevelGoals, ChipCodesBothWays) {
  SetColours(CurrentLevel, {"red", "amber", "green"});  // n = 3
  struct Case {
    int kind, code;
  };
  for (Case c : {Case{0, 0}, Case{2, 2}, Case{3, kNoTaskCode}, Case{5, kNoTaskCode}, Case{6, 100}, Case{9, 103}})
    EXPECT_EQ(ChipCodeOfKind(c.kind), c.code) << c.kind;
  for (Case c : {Case{1, 1}, Case{3, 20}, Case{5, 22}, Case{6, 100}, Case{11, 105}})
    EXPECT_EQ(TallyIndexOfCode(c.code), c.kind) << c.code;
  // Hint weighting: what the shown open tasks still take.
  Level& l = CurrentLevel;
  l.mode = kModeChipTasks;
  l.chipTaskCounts = {3, 4};
  l.taskCollected = {2, 0};
  l.taskCodes = {0, 20};
  l.tasksToShow = 2;
  std::vector<int32_t> tally(TallySize(), 0);
  tally[0] = 5;
  tally[3] = 2;  // second-kind red matches code 20
  EXPECT_EQ(GetChipTaskMatches(tally), 1 + 2);
}

TEST_F(LevelGoals, StarsCrossedInOneAdditionRecordOnlyTheHighest) {
  Level& l = CurrentLevel;
  l.completeScore = 100, l.silverScore = 200, l.goldScore = 300;
  l.movesUsed = 7;
  AddLevelScore(350, 1);
  EXPECT_EQ(l.score, 350);
  EXPECT_EQ(l.lastScoreAdded, 350);
  EXPECT_EQ(l.starMoves[0], -1);
  EXPECT_EQ(l.starMoves[1], -1);
  EXPECT_EQ(l.starMoves[2], 7);
  l.score = 0;
  l.scoreEnabled = false;
  AddLevelScore(150);
  EXPECT_EQ(l.starMoves[0], -1);  // no stars on a level without score
}

TEST_F(LevelGoals, DropsPartsByKind) {
  Level& l = CurrentLevel;
  l.mode = kModeDrops;
  l.drops = {3, 3, 5};
  BuildLevelGoalParts();
  ASSERT_EQ(Icons(), (std::vector<std::string>{"goal_drop3", "goal_drop5"}));
  EXPECT_EQ(l.goal.parts[0].required, 2);
  EXPECT_EQ(l.goal.parts[0].current, 0);
  EXPECT_EQ(l.goal.parts[0].code, 303);
  EXPECT_EQ(l.goal.parts[1].code, 305);
  EXPECT_EQ(l.TakeNextDrop(), 3);
  MarkDropCollected(3);
  MarkDropCollected(5);  // not on the board yet: nothing
  EXPECT_EQ(l.drops, (std::vector<int32_t>{203, 3, 5}));
  BuildLevelGoalParts();
  EXPECT_EQ(l.goal.parts[0].current, 1);
}

TEST_F(LevelGoals, GoalReachedIsRecordedOnce) {
  Level& l = CurrentLevel;
  l.mode = kModeScore;
  l.completeScore = 100;
  l.movesUsed = 3;
  l.elapsedTime = 12.7f;
  RecordGoalReached();
  EXPECT_EQ(l.goalReachedMoves, -1);
  l.score = 100;
  RecordGoalReached();
  EXPECT_EQ(l.goalReachedMoves, 3);
  EXPECT_EQ(l.goalReachedTime, 12);
  l.movesUsed = 4;
  RecordGoalReached();
  EXPECT_EQ(l.goalReachedMoves, 3);
}

// The goal and the continue reach the analytics with the payer flag the level was handed.
TEST_F(LevelGoals, GoalAndContinueEventsCarryThePayerFlag) {
  struct Payers : AnalyticsSystem {
    std::vector<bool> seen;
    void OnLevelGoalComplete(const LevelSnapshot&, bool payer) override { seen.push_back(payer); }
    void OnContinueTaken(const LevelSnapshot&, bool, bool payer) override { seen.push_back(payer); }
  } payers;
  StatListeners::Get()->push_back(&payers);
  Level& l = CurrentLevel;
  l.mode = kModeScore;
  l.completeScore = 100;
  l.score = 100;
  l.moveLimit = 20;
  l.payer = true;
  RecordGoalReached();
  AddExtraMovesOrTime(true, false);
  AddExtraMovesOrTime(false, true);
  StatListeners::Get()->pop_back();
  EXPECT_EQ(payers.seen, (std::vector<bool>{true, false, true}));
}

TEST(LevelGoalPanelLayout, OffsetsPerPartCount) {
  LevelGoalPanel panel;
  EXPECT_EQ(panel.GetLayoutOffset(1).x, 0);  // before the scene sets its layout
  panel.Place({{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}});
  struct Case {
    int parts;
    float x;
  } cases[] = {{1, 30}, {2, 20}, {3, 0}, {4, 0}, {0, 0}};
  for (Case c : cases) {
    EXPECT_FLOAT_EQ(panel.GetLayoutOffset(c.parts).x, c.x) << c.parts;
    EXPECT_FLOAT_EQ(panel.GetLayoutOffset(c.parts).y, 0) << c.parts;
  }
  std::vector<FloatRect> rects;
  panel.GetPartRects(2, rects);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_FLOAT_EQ(rects[0].x0, 20);
  // Two rectangles: one part has no midpoint of rectangles 1 and 2 to go to.
  panel.Place({{0, 0, 10, 10}, {20, 0, 30, 10}});
  EXPECT_FLOAT_EQ(panel.GetLayoutOffset(1).x, 0);
}

}  // namespace

// A chain task's part reads as the length of the chain it takes; every other part as a count.
TEST(LevelGoalPanelLayout, ChainTaskCountsReadAsALength) {
  EXPECT_EQ(GoalCountText(kModeChainTasks, 5), u"5+");
  EXPECT_EQ(GoalCountText(2, 34), u"34");   // chip tasks
  EXPECT_EQ(GoalCountText(1, 20), u"20");   // moss
  EXPECT_EQ(GoalCountText(-1, 3000), u"3000");
}


namespace {
bool Overlap(const FloatRect& a, const FloatRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool Inside(const FloatRect& in, const FloatRect& out) {
  return in.x0 >= out.x0 - 0.01f && in.y0 >= out.y0 - 0.01f && in.x1 <= out.x1 + 0.01f && in.y1 <= out.y1 + 0.01f;
}
}  // namespace

// A stone's icon shows its tier: its count goes under the icon, clear of that digit, both inside
// the goal's place, at every shape the HUD gives a place.
TEST(LevelGoalPanelLayout, MarkedIconsCountClearOfTheirDigit) {
  const FloatRect places[] = {{100, 200, 180, 280}, {0, 0, 140, 70}, {10, 10, 60, 150}, {0, 0, 1, 1}};
  for (const FloatRect& place : places) {
    const GoalIconAndCount split = SplitMarkedGoal(place);
    SCOPED_TRACE(testing::Message() << place.x0 << "," << place.y0 << "," << place.x1 << "," << place.y1);
    EXPECT_TRUE(Inside(split.icon, place));
    EXPECT_TRUE(Inside(split.count, place));
    EXPECT_FALSE(Overlap(split.count, GoalIconMarkRect(split.icon)));
    EXPECT_NEAR(split.icon.Width(), split.icon.Height(), 0.01f);  // the icon keeps its square
    EXPECT_GE(split.count.Height(), place.Height() * 0.3f);       // room for a readable count
  }
}

namespace {
// The drawing lines of each picture of a recipe ("image NAME W H" and the lines under it), by name
// without ".png"; and each skeleton's body picture ("skeleton NAME", "slot body picture=P").
struct Recipe {
  std::map<std::string, std::vector<std::string>> pictures;
  std::map<std::string, std::string> bodies;
};
Recipe ReadRecipe(const std::string& path) {
  Recipe out;
  std::ifstream in(path);
  std::string line, image, skeleton;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, name;
    words >> word;
    if (word == "image" && (words >> name)) {
      image = name.substr(0, name.rfind(".png"));
      out.pictures[image] = {};
      skeleton.clear();
    } else if (word == "skeleton" && (words >> name)) {
      skeleton = name;
      image.clear();
    } else if (word == "slot" && !skeleton.empty() && line.find("slot body picture=") != std::string::npos) {
      const size_t at = line.find("picture=") + 8;
      out.bodies[skeleton] = line.substr(at, line.find(' ', at) - at);
    } else if (!image.empty() && line.rfind("  ", 0) == 0) {
      out.pictures[image].push_back(line);
    } else if (!line.empty() && line[0] != ' ') {
      image.clear();
    }
  }
  return out;
}
}  // namespace

// A stone goal's icon is the picture the board shows for that obstacle, so a daemon's tier (its
// pips) reads the same on the board and in the goal; each obstacle kind looks unlike the others;
// and the count keeps off those icons.
TEST(LevelGoalPanelLayout, StoneGoalIconsAreTheBoardsPictures) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  const std::string src = std::string(root) + "/data-src";
  const Recipe goals = ReadRecipe(src + "/art/goals.recipe");
  const Recipe board = ReadRecipe(src + "/skeletons/game.recipe");
  std::ifstream descFile(src + "/files/desc/obstacles.desc");
  ASSERT_TRUE(descFile);
  std::stringstream descText;
  descText << descFile.rdbuf();
  FreeObstacleDescs();
  LoadObstacleDescs(ScriptReader(descText.str()));
  const std::vector<DescObstacle*> descs = ObstacleDescs();
  ASSERT_GE(descs.size(), 5u);
  std::set<std::vector<std::string>> looks;
  for (const DescObstacle* d : descs) {
    if (d->type < 0 || d->type >= 5) continue;
    SCOPED_TRACE(d->name);
    const std::string icon = "goal_obstacle" + std::to_string(d->type + 1);
    const auto body = board.bodies.find("obstacle_" + d->name);
    ASSERT_NE(body, board.bodies.end());
    ASSERT_TRUE(board.pictures.count(body->second)) << body->second;
    ASSERT_TRUE(goals.pictures.count(icon)) << icon;
    const std::vector<std::string>& picture = board.pictures.at(body->second);
    EXPECT_FALSE(picture.empty());
    EXPECT_EQ(goals.pictures.at(icon), picture) << icon << " against " << body->second;
    EXPECT_TRUE(looks.insert(picture).second) << "looks like another obstacle";
    EXPECT_TRUE(GoalIconCarriesMark(icon));
  }
  FreeObstacleDescs();
  for (const auto& [icon, lines] : goals.pictures)
    if (icon.rfind("goal_obstacle", 0) != 0) EXPECT_FALSE(GoalIconCarriesMark(icon)) << icon;
}
