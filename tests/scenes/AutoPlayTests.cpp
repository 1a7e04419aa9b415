// The automatic player: its faster phases, the skipped intro, the chain it draws, and whole
// sample levels played out.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "../common/FieldProbe.h"
#include "../board/FieldFixtures.h"
#include "game/board/autoplay/AutoPlayField.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/board/DescObstacle.h"

namespace {

class AutoPlay : public FieldTest {
 protected:
  AutoPlayField* autoField = nullptr;
  void StartAuto(const std::string& rows = kPlainRows, int moves = 20) {
    HeadlessStart start;
    start.cellSize = 100;
    start.fastMode = true;
    start.autoPlay = true;
    start.tutorial = &tutorial;
    start.events = &events;
    field = StartHeadlessLevel(LevelText(rows, moves), start);
    ASSERT_NE(field, nullptr);
    autoField = dynamic_cast<AutoPlayField*>(field.get());
    ASSERT_NE(autoField, nullptr);
  }
  // The board waiting for input with a finished search, before the player acts.
  void WaitBeforePlay() {
    for (int i = 0; i < 200 && !(field->State() == kStateWaitInput && Probe(*field).hints->IsFinished()); ++i)
      field->PQField::Update(66);
  }
};

TEST_F(AutoPlay, PhasesRunFasterAndTheHintShareIsHalf) {
  StartAuto();
  struct Case {
    int state;
    float ms;
  } cases[] = {{kStateResolve, 100}, {kStateSettle, 105}, {kStateCollect, 25},   {kStateReshuffle, 100},
               {kStateBoosterBonusA, 25}, {kStateEndBonus, 270}, {kStateBoosterBonusB, 50}};
  // The reshuffle's 240 ms gave way to fast mode's 100.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Probe(*field).stateDurations[c.state], c.ms) << StateName(c.state);
  EXPECT_EQ(Probe(*field).hints->topPercent, 50);
  for (int length : {0, 3, 40}) EXPECT_FLOAT_EQ(field->GetMoveDuration(length), 115);
  AutoPlayField plain;
  EXPECT_FLOAT_EQ(Probe(plain).stateDurations[kStateReshuffle], 240);
}

TEST_F(AutoPlay, LevelStartsPastTheIntro) {
  StartAuto();
  EXPECT_EQ(events.trace.rfind("1>0 3>4", 0), 0u) << events.trace;
  ASSERT_TRUE(RunTo(kStateResolve));
  EXPECT_EQ(events.trace.find(">2 "), std::string::npos) << events.trace;
  EXPECT_EQ(Probe(*field).introCount, 1);
}

TEST_F(AutoPlay, ChainDrawnBooksDrawingTimeAndZeroesItsDelays) {
  StartAuto("1 1 1 1 1 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2");
  WaitBeforePlay();
  ASSERT_EQ(field->State(), kStateWaitInput);
  HintChainHost& h = *Probe(*field).hints;
  const std::vector<TileIdx> chain = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
  h.ranked.assign(1, WeightedTileChain{chain, 0, 0, 1});
  const float before = CurrentLevel.elapsedTime;
  autoField->PlayBestChain();
  EXPECT_EQ(field->State(), kStateResolve);
  EXPECT_NEAR(CurrentLevel.elapsedTime - before, 0.8f, 1e-4f);
  for (const TileIdx& cell : chain) EXPECT_FLOAT_EQ(field->GetTile(cell)->destroyDelay, 0) << cell.column;
  EXPECT_EQ(h.hintIndex, 0);
}

TEST_F(AutoPlay, ChoiceRangesAndADrawPastTheEndPlaysNothing) {
  StartAuto("1 1 1 2 3 2 3\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2");
  WaitBeforePlay();
  ASSERT_EQ(field->State(), kStateWaitInput);
  HintChainHost& h = *Probe(*field).hints;
  const WeightedTileChain one{{{0, 0}, {0, 1}, {0, 2}}, 0, 0, 1};

  h.ranked.clear();
  autoField->PlayBestChain();
  EXPECT_EQ(h.hintIndex, -1);
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_FALSE(field->ChainActive());

  h.topPercent = 100;
  std::set<int> draws;
  bool nothingPlayed = false;
  for (uint32_t seed = 0; seed < 100; ++seed) {
    GameSrand(seed);
    h.ranked.assign(4, one);
    autoField->PlayBestChain();
    draws.insert(h.hintIndex);
    if (h.hintIndex == 4) {
      nothingPlayed = field->State() == kStateWaitInput && !field->ChainActive() && field->CountChainTiles(false) == 0;
      continue;
    }
    ASSERT_EQ(field->State(), kStateResolve) << "draw " << h.hintIndex;
    field->ClearChainMarks(false);
    Probe(*field).state = kStateWaitInput;
  }
  EXPECT_EQ(draws, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(nothingPlayed);
}

// ---- Whole sample levels ----

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AutoPlaySamples, EveryBoardLevelPlaysToItsEndAndOneSeedGivesOneResult) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  const std::filesystem::path files = std::filesystem::path(root) / "data-src/files";
  SetLogCapture([](const std::string&) {});
  FreeObstacleDescs();
  LoadObstacleDescs(ScriptReader(ReadFile(files / "desc/obstacles.desc")));
  LoadGameplayParams(ScriptReader(ReadFile(files / "desc/gameplay.desc")));
  std::vector<std::filesystem::path> levels;
  for (const auto& entry : std::filesystem::directory_iterator(files / "levels"))
    if (entry.path().extension() == ".lvl") levels.push_back(entry.path());
  std::sort(levels.begin(), levels.end());
  int played = 0;
  for (const auto& path : levels) {
    const std::string text = ReadFile(path);
    for (uint32_t seed : {1u, 2u, 3u}) {
      const AutoRunOutcome out = RunAutoLevel(text, seed, AutoRunSetup{});
      if (!out.started) continue;  // alchemy levels
      ++played;
      EXPECT_TRUE(out.finished) << path.filename() << " seed " << seed;
      EXPECT_TRUE(out.finalState == kStateWonDone || out.finalState == kStateLostDone)
          << path.filename() << " seed " << seed << " state " << StateName(out.finalState);
      if (seed == 1) {
        EXPECT_EQ(RunAutoLevel(text, seed, AutoRunSetup{}).line, out.line) << path.filename();
      }
    }
  }
  EXPECT_GE(played, 20 * 3);
  FreeObstacleDescs();
  ResetGameplayParams();
  SetLogCapture(nullptr);
}

// Without the in-game scene nothing plays the goal panel's task change; the run must still move
// the task window on, or the tasks past the first window could never count.
TEST(AutoPlaySamples, ChainTasksPastTheFirstWindowCountWithoutAScene) {
  std::string cells;
  for (int i = 0; i < 49; ++i) cells += i % 7 ? " 0" : (i ? "\n0" : "0");
  const std::string text =
      "<Level>\n{\n Background = {level_brook.jpg}\n Mode = {4}\n Subset = {red, amber, green}\n"
      " ChainsToCut = {3, 3, 3, 3}\n ColorsToCut = {1, 2, 3, 1}\n TasksToShow = {2}\n FullMoves = {40}\n"
      " CompleteScore = {100}\n SilverScore = {200}\n GoldScore = {300}\n Field = {" + cells + "}\n}\n";
  SetLogCapture([](const std::string&) {});
  int won = 0;
  for (uint32_t seed : {1u, 2u, 3u}) {
    const AutoRunOutcome out = RunAutoLevel(text, seed, AutoRunSetup{});
    ASSERT_TRUE(out.started && out.finished) << seed;
    EXPECT_GT(out.frames, 10) << seed;
    if (out.finalState != kStateWonDone) continue;
    ++won;
    EXPECT_GE(CurrentLevel.goal.firstVisibleTask, 2) << seed;
    for (int32_t left : CurrentLevel.chainTaskCounts) EXPECT_EQ(left, 0) << seed;
  }
  EXPECT_EQ(won, 3);
  SetLogCapture(nullptr);
}

}  // namespace
