#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "../common/FieldProbe.h"
#include "FieldFixtures.h"
#include "game/board/running/BoardFlights.h"
#include "game/board/running/LevelGoals.h"

namespace {

// The longest chain of one kind on the board (up to seven cells, diagonals included), as a
// player's script draws it.
std::vector<TileIdx> LongestChain(const PQField& field) {
  std::vector<TileIdx> best, path;
  bool used[kBoardSize][kBoardSize] = {};
  std::function<void(int, int)> walk = [&](int r, int c) {
    used[r][c] = true;
    path.emplace_back(r, c);
    if (path.size() > best.size()) best = path;
    for (int dr = -1; dr <= 1 && path.size() < 7; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int nr = r + dr, nc = c + dc;
        if ((dr || dc) && nr >= 0 && nr < kBoardSize && nc >= 0 && nc < kBoardSize && !used[nr][nc] &&
            field.GetTile(nr, nc)->kind == field.GetTile(r, c)->kind)
          walk(nr, nc);
      }
    used[r][c] = false;
    path.pop_back();
  };
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c)
      if (field.GetTile(r, c)->kind >= 0 && field.GetTile(r, c)->kind < 100) walk(r, c);
  return best;
}

std::string ReadSourceFile(const std::string& root, const std::string& name) {
  std::ifstream in(root + "/data-src/files/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using FieldStates = FieldTest;

TEST_F(FieldStates, StartOpensThenPassesTheIntroInOneCall) {
  Start();
  EXPECT_EQ(events.trace, "1>0");
  EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, 1000);
  EXPECT_FALSE(field->IsIntroSeen());  // the goal panel waits for the intro to pass
  ASSERT_TRUE(RunTo(kStateIntro));
  EXPECT_FALSE(field->IsIntroSeen());
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_TRUE(field->IsIntroSeen());
  // The intro without its animation lasts one frame; state 3 enters and leaves in one call.
  EXPECT_EQ(events.trace, "1>0 0>2 2>3 3>4 4>1");
  EXPECT_EQ(Probe(*field).introCount, 1);
  Probe(*field).SetState(kStateIntroPass);
  EXPECT_EQ(field->State(), kStateIntroEnd);
  EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, 1000);
  EXPECT_TRUE(field->IsIntroSeen());
}

TEST_F(FieldStates, TimeLeftClampsToZeroAndTransitionsInThatFrame) {
  struct Case {
    std::vector<float> steps;
  } cases[] = {{{400, 600}}, {{1000}}, {{5000}}, {{999, 0.5f, 0.5f}}};
  for (const Case& c : cases) {
    Start();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      field->Update(c.steps[i]);
      const bool last = i + 1 == c.steps.size();
      EXPECT_EQ(field->State(), last ? kStateIntro : kStateOpening) << c.steps.size() << " steps, step " << i;
    }
  }
}

TEST_F(FieldStates, WaitingStateNeverTimesOut) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  for (int i = 0; i < 100; ++i) field->Update(10000);
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_LT(Probe(*field).stateTimeLeft, 0);
}

TEST_F(FieldStates, FastModeShortensFixedAnimationsAndEndPicturesKeepTheirOwnTime) {
  Start(kPlainRows, 20, true);
  for (int s = 0; s < kStateCount; ++s) {
    const bool shortened = s == 0 || s == 8 || s == 16 || s == 17 || s == 19;
    EXPECT_FLOAT_EQ(Probe(*field).stateDurations[s], shortened ? 100 : kStateDurations[s]) << StateName(s);
  }
  events.characterMs = 700;
  struct Case {
    int state;
    float slow, fast;
  } cases[] = {{kStateWon, 1450, 100}, {kStateWonCharacter, 750, 100}, {kStateLost, 750, 100}};  // the wave: 1400
  for (bool fast : {false, true}) {
    Probe(*field).fastMode = fast;
    for (const Case& c : cases) {
      Probe(*field).SetState(c.state);
      EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, fast ? c.fast : c.slow) << StateName(c.state) << " fast " << fast;
    }
  }
  Probe(*field).fastMode = false;
  Probe(*field).SetState(kStateWonCharacter);
  EXPECT_FLOAT_EQ(Probe(*field).centreEffectTimer, 500);
}

// The won board's chips fly outwards once the centre effect has run 500 ms: each flight lasts
// 800 ms (+120 per ring), walked by the state's progress, and ends within the state, the chips
// staying off their cells. A short end character squeezes the flights into what is left.
TEST_F(FieldStates, ScatterWalksOutwardsOverTheRestOfTheWonState) {
  struct Case {
    float characterMs;
    float cornerFlightMs;  // from the scatter's start to the corner chip's flight end
  } cases[] = {{3000, 1040}, {800, 350}};
  for (const Case& c : cases) {
    Start();
    ASSERT_TRUE(RunTo(kStateWaitInput));
    events.characterMs = c.characterMs;
    Probe(*field).SetState(kStateWonCharacter);
    const Vec2 centre = field->bounds.Center();
    const Tile& corner = *field->GetTile(0, 0);
    const Tile& inner = *field->GetTile(3, 2);
    float elapsed = 0;
    while (Probe(*field).centreEffectTimer > 0) field->Update(step), elapsed += step;
    ASSERT_TRUE(corner.scattered && inner.scattered) << c.characterMs;
    const Vec2 from = corner.path.points.front(), to = corner.path.points.back();
    auto distance = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    EXPECT_NEAR(distance(from, to), 9 * 100.0f, 1) << "the outer ring flies farthest";
    EXPECT_NEAR(distance(inner.path.points.front(), inner.path.points.back()), 4 * 100.0f, 1);
    float last = distance(corner.position, centre), flightMs = 0;
    bool halfway = false;
    while (field->State() == kStateWonCharacter) {
      field->Update(step);
      flightMs += step;
      if (field->State() != kStateWonCharacter) break;
      const float now = distance(corner.position, centre);
      EXPECT_GE(now, last - 1e-3f) << c.characterMs << " at " << flightMs << " ms";
      last = now;
      if (!halfway && flightMs >= c.cornerFlightMs / 2) {
        halfway = true;
        // A quarter of the way (the move eases in): the burst shows while it lasts.
        EXPECT_NEAR(distance(corner.position, from) / distance(from, to), 0.25f, 0.06f) << c.characterMs;
      }
      if (flightMs >= c.cornerFlightMs + step) {
        EXPECT_NEAR(distance(corner.position, to), 0, 1) << c.characterMs << " lands at its path's end";
        EXPECT_FALSE(corner.path.points.empty()) << "a scattered chip never settles in its cell";
      }
    }
    EXPECT_TRUE(halfway) << c.characterMs;
    EXPECT_EQ(field->State(), kStateWonDone);
    EXPECT_NEAR(elapsed + flightMs, c.characterMs + 50, step);
  }
}

TEST_F(FieldStates, NestedChangeEndsTheOuterEntryAction) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  events.trace.clear();
  events.characterMs = 700;
  // Two chips of each of two colours: no chain, and no shuffle gives one.
  for (Tile& tile : Probe(*field).tiles) tile.kind = kKindOutside;
  Probe(*field).GetTile(0, 0)->kind = Probe(*field).GetTile(1, 1)->kind = 0;
  Probe(*field).GetTile(0, 1)->kind = Probe(*field).GetTile(1, 0)->kind = 1;
  Probe(*field).playTime = 500;
  const size_t timesBefore = Probe(*field).moveTimes.size();
  Probe(*field).SetState(kStateWaitInput);
  // 1 finds no chain -> 8, whose reshuffle fails -> 19 at once; nothing of 1's entry runs after.
  EXPECT_EQ(events.trace, "1>1 1>8 8>19");
  EXPECT_EQ(field->State(), kStateLost);
  EXPECT_FLOAT_EQ(Probe(*field).stateTimeLeft, 750);
  EXPECT_EQ(Probe(*field).moveTimes.size(), timesBefore);
  EXPECT_FLOAT_EQ(Probe(*field).playTime, 500);
  EXPECT_EQ(CurrentLevel.snapshot.exitReason, (int32_t)LevelExitReason::NoPossibleMoves);
}

TEST_F(FieldStates, OutOfMovesWaitsForTheDrawnChainThenEndsLost) {
  Start(kPlainRows, 5);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Draw({{6, 0}, {6, 1}});
  CurrentLevel.movesUsed = 5;
  for (int i = 0; i < 50; ++i) UpdateLevel(step);
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_TRUE(field->ChainActive());
  field->OnTouchCancel();
  events.trace.clear();
  ASSERT_TRUE(RunTo(kStateLostDone));
  EXPECT_EQ(events.trace, "1>6 6>13 13>14 14>19 19>20");
  EXPECT_FALSE(field->IsPlaying());
  EXPECT_EQ(events.ends, std::vector<int>{0});
}

TEST_F(FieldStates, LevelTracedToLossWhenItsMovesRunOut) {
  Start("a a a a a a a\na a a a a a a\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2", 2);
  ChainScript script;
  script.Add({{0, 0}, {0, 1}, {0, 2}});
  script.Add({{1, 4}, {1, 5}, {1, 6}});
  for (int i = 0; i < 3000 && field->IsPlaying(); ++i) {
    script.Feed(*field);
    StepHeadless(step);
  }
  EXPECT_EQ(events.trace, "1>0 0>2 2>3 3>4 4>1 1>5 5>6 6>1 1>5 5>6 6>13 13>14 14>19 19>20");
  EXPECT_EQ(CurrentLevel.movesUsed, 2);
  EXPECT_EQ(events.moves, 2);
  EXPECT_EQ(CurrentLevel.snapshot.moves, 2);
  EXPECT_GT(CurrentLevel.elapsedTime, 0.0f);
  EXPECT_EQ(Probe(*field).moveTimes.size(), 1u);  // the second move ended the level, not in state 1
  // The destroyed cells were refilled from the colour bag.
  for (int c = 0; c < 3; ++c) EXPECT_LT(field->GetTile(0, c)->kind, 3);
}

// The level is won from the settle that meets its goal: the board says so from then on, through
// the whole finale (the end bonus, the win's pictures), before it reports the level won.
TEST_F(FieldStates, GoalReachedFromTheSettleThatMeetsItThroughTheFinale) {
  Start(kPlainRows, 3);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_FALSE(field->ReachedGoal());
  Draw({{6, 0}, {6, 1}, {6, 2}});
  field->OnTouchUp(At(6, 2).x, At(6, 2).y);
  CurrentLevel.score = CurrentLevel.completeScore;  // the chain's points, landed (no flights here)
  int frames = 0;
  while (!field->ReachedGoal() && frames++ < 2000) StepHeadless(step);
  ASSERT_TRUE(field->ReachedGoal()) << events.trace;
  EXPECT_FALSE(field->IsWon());
  EXPECT_TRUE(field->State() == kStateEndBonusWait || field->State() == kStateEndBonus) << events.trace;
  const std::string last = events.trace.substr(events.trace.rfind(' ') + 1);
  EXPECT_TRUE(last == "6>12" || last == "6>13") << events.trace;
  for (frames = 0; !field->IsWon() && frames < 20000; ++frames) {
    StepHeadless(step);
    ASSERT_TRUE(field->ReachedGoal()) << "state " << field->State();
  }
  EXPECT_TRUE(field->IsWon());
  EXPECT_EQ(events.ends, std::vector<int>{1});
}

// A replay plays the level's expert variant: level 2 then has 16 moves, and the settle of the 16th
// hands over to the end ("6>12" or "6>13") whether or not the goal is met. Drawing the longest
// chain each move, some boards meet the goal only with the bonuses the end check fires. The board
// reports (and logs) its goal from the settle that meets it, never from a hand-over with the goal
// still open: there the win is not yet a win.
TEST_F(FieldStates, AReplaysGoalComesFromTheSettleThatMeetsItNotFromItsLastMove) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  LoadGameplayParams(ScriptReader(ReadSourceFile(root, "desc/gameplay.desc")));
  const std::string level = ReadSourceFile(root, "levels/level002.lvl");
  int openHandOvers = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    GameSrand(seed);
    CurrentLevel = Level{};
    events = RecordingEvents{};
    logLines.clear();
    HeadlessStart start;
    start.cellSize = 100;
    start.expert = true;
    start.tutorial = &tutorial;
    start.events = &events;
    field = StartHeadlessLevel(level, start);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(CurrentLevel.moveLimit, 16);
    ChainScript script;
    bool handedOver = false;
    for (int frame = 0; frame < 20000 && field->IsPlaying(); ++frame) {
      if (script.Done() && field->State() == kStateWaitInput && !field->ChainActive() && ScoreAndChipFlightsInAir() == 0)
        script.Add(LongestChain(*field));
      script.Feed(*field);
      const bool reachedBefore = field->ReachedGoal();
      const size_t traced = events.trace.size();
      StepHeadless(step);
      if (!reachedBefore && field->ReachedGoal()) {
        // In the step that ended a settle.
        EXPECT_TRUE(IsLevelGoalReached()) << events.trace;
        EXPECT_NE(events.trace.find(" 6>1", traced), std::string::npos) << events.trace.substr(traced);
      }
      if (!handedOver && (field->State() == kStateEndBonusWait || field->State() == kStateEndBonus)) {
        handedOver = true;
        EXPECT_EQ(field->ReachedGoal(), IsLevelGoalReached()) << events.trace;
        if (!field->ReachedGoal()) {
          ++openHandOvers;
          EXPECT_EQ(CurrentLevel.movesUsed, 16);
        }
      }
    }
    ASSERT_TRUE(field->IsWon()) << events.trace;
    std::vector<std::string> goalLines;
    for (const std::string& line : logLines)
      if (line.find("Board: goal reached") != std::string::npos) goalLines.push_back(line);
    ASSERT_EQ(goalLines.size(), 1u);
    EXPECT_NE(goalLines[0].find("on move " + std::to_string(CurrentLevel.goalReachedMoves) + " of 16"), std::string::npos)
        << goalLines[0];
  }
  EXPECT_GE(openHandOvers, 1);  // the case is among the boards
}

TEST_F(FieldStates, OneSeedAndScriptGiveOneTrace) {
  auto run = [this]() {
    GameSrand(11);
    CurrentLevel = Level{};
    events = RecordingEvents{};
    Start("0 0 0 0 0 0 0\n0 0 0 0 0 0 0\na a a a a a a\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0", 3);
    ChainScript script;
    for (int i = 0; i < 3; ++i) script.Add({{2, 2 * i}, {2, 2 * i + 1}, {1, 2 * i + 1}});
    std::string trace;
    for (int i = 0; i < 3000 && field->IsPlaying(); ++i) {
      trace += std::to_string((int)script.Feed(*field));
      StepHeadless(step);
    }
    trace += events.trace;
    for (const Tile& tile : Probe(*field).tiles) trace += CellDescriptorOf(tile) + ",";
    return trace;
  };
  const std::string first = run();
  EXPECT_EQ(first, run());
  EXPECT_NE(first.find("14>19"), std::string::npos);
}

TEST_F(FieldStates, HintShowsAfterFourSecondsIdleThenEverySix) {
  step = 100;
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // The entering frame already counted one step of idle time.
  std::vector<int> shownAt;
  for (int frame = 1; frame <= 200; ++frame) {
    const int before = Probe(*field).hints->ShownCount();
    UpdateLevel(step);
    if (Probe(*field).hints->ShownCount() != before) shownAt.push_back(frame);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{39, 99, 159}));

  // A press starts the wait again; a drawn chain holds the hint back.
  const int shown = Probe(*field).hints->ShownCount();
  field->OnTouchDown(-1000, -1000);
  for (int i = 0; i < 39; ++i) UpdateLevel(step);
  EXPECT_EQ(Probe(*field).hints->ShownCount(), shown);
  Draw({{6, 0}, {6, 1}});
  for (int i = 0; i < 45; ++i) UpdateLevel(step);
  EXPECT_EQ(Probe(*field).hints->ShownCount(), shown);
}

TEST_F(FieldStates, MovingObstacleChangingCellSettles) {
  Start("2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 g1t1 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  const Obstacle* daemon = field->GetTile(3, 3)->obstacle.get();
  ASSERT_NE(daemon, nullptr);
  ASSERT_TRUE(RunTo(kStateSettle, 200));
  ASSERT_NE(daemon->target, nullptr);
  const TileIdx to = field->FindTileCell(daemon->target);
  EXPECT_TRUE(TileIdx::IsNeighbour({3, 3}, to));
  EXPECT_EQ(field->GetTile(to)->obstacle.get(), daemon);
  EXPECT_EQ(field->GetTile(3, 3)->obstacle->desc->name, "plate");  // the child left behind
  EXPECT_EQ(std::count(obstacles.services.sounds.begin(), obstacles.services.sounds.end(), "daemon_move.ogg"), 1);
}

// A daemon beside a stone in the top row: a stone left where it stood would leave the cell under
// the first stone to neither fall nor slide into, so it goes without one, and the cell it left
// refills.
TEST_F(FieldStates, MovingObstacleLeavesNoStoneThatSealsTheRefill) {
  Start("e1 g1t1 1 + + + +\n2 3 1 + + + +\n3 1 2 + + + +\n1 2 3 + + + +\n2 3 1 + + + +\n3 1 2 + + + +\n1 2 3 + + + +");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  const Obstacle* daemon = field->GetTile(0, 1)->obstacle.get();
  ASSERT_NE(daemon, nullptr);
  ASSERT_TRUE(RunTo(kStateSettle, 200));
  ASSERT_NE(daemon->target, nullptr);
  EXPECT_EQ(daemon->target->obstacle.get(), daemon);
  EXPECT_FALSE(field->GetTile(0, 1)->obstacle);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  EXPECT_NE(field->GetTile(0, 1)->kind, kKindEmpty);
}

// A timed daemon's time runs out while a chain is drawn: the board keeps waiting, the chain is
// taken when let go, and the daemon walks after it.
TEST_F(FieldStates, TimedObstacleMoveWaitsForTheChainBeingDrawn) {
  Start("2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 g1t5 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2");
  const Obstacle* daemon = field->GetTile(3, 3)->obstacle.get();
  ASSERT_NE(daemon, nullptr);
  // Waiting out its five seconds (the first ones run from the start).
  for (int i = 0; i < 1000 && !(field->State() == kStateWaitInput && !daemon->moving && daemon->idleLeft > 1000); ++i)
    StepHeadless(step);
  ASSERT_EQ(field->State(), kStateWaitInput);
  ASSERT_EQ(daemon->moving, 0);
  ASSERT_GT(daemon->idleLeft, 1000.0f);
  const std::vector<TileIdx> chain{{6, 0}, {6, 1}, {6, 2}};
  Draw(chain);
  for (float held = 0; held < 6000; held += step) StepHeadless(step);
  EXPECT_LE(daemon->idleLeft, 0.0f);  // its time came under the chain
  EXPECT_EQ(daemon->moving, 0);
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_TRUE(field->ChainActive());
  EXPECT_EQ(Chain(), chain);

  field->OnTouchUp(At(6, 2).x, At(6, 2).y);
  ASSERT_EQ(events.taken.size(), 1u);
  EXPECT_EQ(events.taken[0], chain);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  StepHeadless(step);
  EXPECT_EQ(daemon->moving, 1);  // the move it owed, at the first wait after the chain
}

// A daemon already walking when the press comes: the cell it heads for is refused to the chain,
// the hand-over keeps the chain, and the settle it asks for comes after the release.
TEST_F(FieldStates, ObstacleWalkingUnderAChainLeavesItDrawn) {
  // The daemon at 4,3 can only walk to 5,3, which the bottom-left chain could take next.
  Start("2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 d d d 1 2\n3 1 d g1t1 d 2 3\n2 3 d 1 d 3 1\n1 1 1 3 2 1 2");
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Obstacle* daemon = field->GetTile(4, 3)->obstacle.get();
  ASSERT_NE(daemon, nullptr);
  for (int i = 0; i < 200 && !daemon->moving; ++i) StepHeadless(step);
  ASSERT_EQ(daemon->moving, 1);
  ASSERT_EQ(daemon->target, field->GetTile(5, 3));
  const std::vector<TileIdx> chain{{6, 0}, {6, 1}, {6, 2}};
  Draw({{6, 0}, {6, 1}, {6, 2}, {5, 3}});
  EXPECT_EQ(Chain(), chain);
  for (float held = 0; held < 1500; held += step) StepHeadless(step);
  EXPECT_EQ(field->GetTile(5, 3)->obstacle.get(), daemon);  // handed over under the chain
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_EQ(Chain(), chain);

  // Let go short of three: refused, and the board settles the cells the daemon changed.
  Drag(6, 1);
  field->OnTouchUp(At(6, 1).x, At(6, 1).y);
  ASSERT_EQ(events.released.size(), 1u);
  EXPECT_FALSE(events.released[0].second);
  StepHeadless(step);
  EXPECT_EQ(field->State(), kStateSettle);
}

TEST_F(FieldStates, UntimedObstacleCountsMovesWhenResolvesEnd) {
  Start("2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 g1m2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2");
  Obstacle& daemon = *Probe(*field).GetTile(3, 3)->obstacle;
  EXPECT_FLOAT_EQ(daemon.idleLeft, 2);
  field->TickObstacleTimers();
  EXPECT_FLOAT_EQ(daemon.idleLeft, 1);
  daemon.moving = 1;
  field->TickObstacleTimers();  // busy moving: no count
  EXPECT_FLOAT_EQ(daemon.idleLeft, 1);
}

TEST_F(FieldStates, ObstacleMoveTargets) {
  // The daemon sits at 3,3; "d" cells are items, "+" outside, "1j" a chip with a bonus.
  struct Case {
    const char* name;
    const char* rows;
    std::vector<TileIdx> allowed;  // empty: no move
  } cases[] = {
      {"never onto an item", "+ + + + + + +\n+ + + + + + +\n+ + d d d + +\n+ + d g1 d + +\n+ + d d 1 + +\n+ + + + + + +\n+ + + + + + +",
       {{4, 4}}},
      {"bonus-free cells first", "+ + + + + + +\n+ + + + + + +\n+ + 1j 1j 1j + +\n+ + 1j g1 1j + +\n+ + 1j 2 1j + +\n+ + + + + + +\n+ + + + + + +",
       {{4, 3}}},
      {"a bonus cell when nothing else", "+ + + + + + +\n+ + + + + + +\n+ + + + + + +\n+ + + g1 1j + +\n+ + + + + + +\n+ + + + + + +\n+ + + + + + +",
       {{3, 4}}},
      {"boxed in: no move", "+ + + + + + +\n+ + + + + + +\n+ + d b d + +\n+ + e1 g1 d + +\n+ + d d d + +\n+ + + + + + +\n+ + + + + + +",
       {}},
      {"type 4 jumps two cells", "1 + + + + + +\n+ 2 + + + + +\n+ + d d d + +\n+ + d i1 d + +\n+ + d d d + +\n+ + + + + 3 +\n+ + + + + + 3",
       {{1, 1}, {5, 5}}},
  };
  for (const Case& c : cases) {
    Start(c.rows);
    Obstacle& daemon = *Probe(*field).GetTile(3, 3)->obstacle;
    for (int seed = 1; seed <= 6; ++seed) {
      GameSrand((uint32_t)seed);
      daemon.target = nullptr;
      daemon.moving = 0;
      field->StartObstacleMove({3, 3});
      if (c.allowed.empty()) {
        EXPECT_EQ(daemon.target, nullptr) << c.name;
        EXPECT_EQ(daemon.moving, 0) << c.name;
        continue;
      }
      ASSERT_NE(daemon.target, nullptr) << c.name;
      const TileIdx to = field->FindTileCell(daemon.target);
      EXPECT_TRUE(Tile::ContainsTileIdx(c.allowed, to)) << c.name << " " << to.row << "," << to.column;
      EXPECT_EQ(daemon.moving, 1);
      EXPECT_FLOAT_EQ(daemon.moveLeft, 1000);
    }
  }
}

TEST_F(FieldStates, SetUpReplacesColoursTheLevelDoesNotHave) {
  Start("7 10 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2");
  EXPECT_LT(field->GetTile(0, 0)->kind, 3);
  EXPECT_LT(field->GetTile(0, 1)->kind, 3);
  EXPECT_EQ(field->GetTile(0, 2)->kind, 0);
  int logged = 0;
  for (const std::string& line : logLines) logged += line.find("cell 0,") != std::string::npos;
  EXPECT_EQ(logged, 2);
}

TEST_F(FieldStates, SetUpReadsIndentedRowsAndMarksDropExits) {
  Start("  1 2 3 1 2 3 1\n\t2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 + 1 2 3 1", 20, false,
        " Mode = {3}\n DropsToFall = {1, 2}\n");
  EXPECT_EQ(field->GetTile(0, 0)->kind, 0);
  EXPECT_EQ(field->GetTile(1, 0)->kind, 1);
  EXPECT_TRUE(Probe(*field).dropsMode);
  EXPECT_EQ(Probe(*field).dropExitRow[0], 6);
  EXPECT_EQ(Probe(*field).dropExitRow[2], 5);
  EXPECT_EQ(field->GetTile(7, 0), nullptr);
  EXPECT_EQ(field->GetTile(0u, 7u), nullptr);
}

TEST_F(FieldStates, QueriesFollowTheState) {
  Start();
  struct Case {
    int state;
    bool playing, accepts, speedUp;
  } cases[] = {
      {kStateOpening, true, false, false}, {kStateWaitInput, true, true, true}, {kStateResolve, true, true, true},
      {kStateWon, true, false, false},     {kStateWonDone, false, false, false}, {kStateLost, true, false, false},
      {kStateLostDone, false, false, false},
  };
  for (const Case& c : cases) {
    Probe(*field).state = c.state;
    EXPECT_EQ(field->IsPlaying(), c.playing) << StateName(c.state);
    EXPECT_EQ(field->AcceptsActions(), c.accepts) << StateName(c.state);
    EXPECT_EQ(field->CanSpeedUp(), c.speedUp) << StateName(c.state);
  }
  Probe(*field).state = kStateWaitInput;
  EXPECT_TRUE(field->CanCountLevelTime());
  tutorial.running = true;
  EXPECT_FALSE(field->CanCountLevelTime());
  field->speedUp = true;
  field->OnSpeedUpCheck();
  EXPECT_FALSE(field->speedUp);
}

}  // namespace

namespace {

// A level won on its first chain with moves left: its finale, from the settle that met the goal
// to the win's wave, on the board's fixed step. Board times in ms.
struct Finale {
  float toWave = 0;
  std::vector<float> stepGaps;  // between consecutive end-bonus steps
  int steps = 0;
  bool hurried = false;  // the press switched the speed-up on
  bool hurriedAtWave = false;
};

class FinaleRun : public FieldTest {
 protected:
  // Plays the level to its goal; false when it does not get there.
  bool ReachGoal(int moves = 12, const std::string& extra = "") {
    GameSrand(5);
    CurrentLevel = Level{};
    events = RecordingEvents{};
    Start(kPlainRows, moves, false, extra);
    if (!RunTo(kStateWaitInput)) return false;
    // No press before the goal hurries: not while the board waits, nor while the chain resolves.
    EXPECT_FALSE(field->HurryOnPress());
    Draw({{6, 0}, {6, 1}, {6, 2}});
    field->OnTouchUp(At(6, 2).x, At(6, 2).y);
    EXPECT_EQ(field->State(), kStateResolve);
    EXPECT_FALSE(field->HurryOnPress());
    CurrentLevel.score = CurrentLevel.completeScore;  // the chain's points, landed
    for (int i = 0; i < 2000 && !field->ReachedGoal(); ++i) StepHeadless(step);
    return field->ReachedGoal();
  }
  // The finale, pressed (as the in-game scene passes a press beside its HUD) in its frame
  // `pressAt` (-1 never).
  Finale Run(int pressAt) {
    Finale f;
    if (!ReachGoal()) {
      ADD_FAILURE() << "no goal: " << events.trace;
      return f;
    }
    float lastStep = -1;
    for (int frame = 0; frame < 20000 && field->State() != kStateWon; ++frame) {
      if (frame == pressAt) {
        Press(3, 3);
        f.hurried = field->HurryOnPress();
      }
      const int steps = field->EndBonusSteps();
      StepHeadless(step);
      f.toWave += step;
      if (field->EndBonusSteps() != steps) {
        if (lastStep >= 0) f.stepGaps.push_back(f.toWave - lastStep);
        lastStep = f.toWave;
      }
    }
    EXPECT_EQ(field->State(), kStateWon);
    f.steps = field->EndBonusSteps();
    f.hurriedAtWave = field->IsHurried();
    return f;
  }
};

TEST_F(FinaleRun, APressAfterTheGoalHurriesTheFinaleUntouchedTheEndBonusKeepsItsPace) {
  const Finale untouched = Run(-1);
  const Finale pressed = Run(1);
  EXPECT_FALSE(untouched.hurried);
  EXPECT_FALSE(untouched.hurriedAtWave);
  ASSERT_EQ(untouched.steps, 11);  // the moves left
  EXPECT_EQ(pressed.steps, untouched.steps);
  ASSERT_FALSE(untouched.stepGaps.empty());
  for (float gap : untouched.stepGaps) EXPECT_NEAR(gap, 900.0f, step) << "an end-bonus step untouched";
  EXPECT_TRUE(pressed.hurried);
  EXPECT_TRUE(pressed.hurriedAtWave);  // nothing clears it before the board waits or opens again
  EXPECT_LE(pressed.toWave * 3, untouched.toWave) << pressed.toWave << " ms pressed, " << untouched.toWave << " untouched";
  // Pressed late, the finale is hurried from there on.
  const Finale late = Run(200);
  EXPECT_TRUE(late.hurried);
  EXPECT_LT(late.toWave, untouched.toWave);
  EXPECT_GT(late.toWave, pressed.toWave);
}

// The finale's bombs fly under the scene's content, so its "Tap to hurry" over the board is never
// covered; the flights are logged with their side.
TEST_F(FinaleRun, TheFinalesBombsFlyUnderTheHud) {
  gameplayParams.BombBonus = {4};  // the finale's steps are bombs
  gameplayParams.BombBonusSelector = 0;
  ASSERT_TRUE(ReachGoal());
  int flying = 0;
  for (int frame = 0; frame < 20000 && field->State() != kStateWon; ++frame) {
    StepHeadless(step);
    for (FXBase* fx : FXHostInstance.effects)
      if (dynamic_cast<BonusFX*>(fx)) {
        ++flying;
        EXPECT_LT(fx->layer, 7) << "frame " << frame;
      }
  }
  EXPECT_GT(flying, 0);
  int under = 0, over = 0;
  for (const std::string& line : logLines) {
    under += line.find("BoardFlights: bonus flight through") != std::string::npos && line.find("under the HUD") != std::string::npos;
    over += line.find("over the HUD") != std::string::npos;
  }
  EXPECT_EQ(under, field->EndBonusSteps());
  EXPECT_EQ(over, 0);
}

TEST_F(FinaleRun, NoHurryUnderATutorialStepNorOnceTheWinsPicturesRun) {
  ASSERT_TRUE(ReachGoal());
  tutorial.running = true;  // a step that takes the press itself
  EXPECT_FALSE(field->HurryOnPress());
  EXPECT_FALSE(field->IsHurried());
  tutorial.running = false;
  ASSERT_TRUE(RunTo(kStateWon, 20000));
  EXPECT_FALSE(field->HurryOnPress());
  EXPECT_FALSE(field->IsHurried());
  // The board waiting for input again clears it.
  ASSERT_TRUE(ReachGoal());
  ASSERT_TRUE(field->HurryOnPress());
  Probe(*field).SetState(kStateWaitInput);
  EXPECT_FALSE(field->IsHurried());
}

}  // namespace
