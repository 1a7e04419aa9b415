// The automatic player: its faster phases, the skipped intro, the chain it draws, and whole
// sample levels played out.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "../common/FieldProbe.h"
#include "../board/FieldFixtures.h"
#include "game/board/autoplay/AutoPlayField.h"
#include "game/board/autoplay/PersonPlayField.h"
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

// ---- Playing like a person ----

TEST(PersonHabitsTable, LengthsTimesAndStretches) {
  std::map<int, int> shares;  // length -> draws of 0..99
  int whole = 0;
  for (uint32_t draw = 0; draw < 100; ++draw) ++shares[PersonHabits::LengthFor(draw)], whole += PersonHabits::DrawsWhole(draw);
  EXPECT_EQ(shares, (std::map<int, int>{{3, 33}, {4, 12}, {5, 17}, {6, 16}, {7, 22}}));
  EXPECT_EQ(whole, PersonHabits::kWholePercent);
  EXPECT_EQ(PersonHabits::LengthFor(104), PersonHabits::LengthFor(4));
  EXPECT_EQ(PersonHabits::LengthFor(199), 7);
  EXPECT_FLOAT_EQ(PersonHabits::SecondsToFindAndDraw(5), 2.4f);
  EXPECT_FLOAT_EQ(PersonHabits::SecondsToFindAndDraw(3), 2.0f);

  const std::vector<TileIdx> chain = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}};
  std::vector<std::vector<TileIdx>> out;
  PersonHabits::Stretches(chain, 3, out);
  ASSERT_EQ(out.size(), 3u);
  for (size_t i = 0; i < out.size(); ++i)
    EXPECT_EQ(out[i], std::vector<TileIdx>(chain.begin() + (long)i, chain.begin() + (long)i + 3)) << i;
  for (int whole : {0, 5, 9}) {
    PersonHabits::Stretches(chain, whole, out);
    ASSERT_EQ(out.size(), 1u) << whole;
    EXPECT_EQ(out[0], chain) << whole;
  }
}

class PersonPlay : public AutoPlay {
 protected:
  PersonPlayField* person = nullptr;
  void StartPerson(const std::string& rows, const std::string& extra = "") {
    HeadlessStart start;
    start.cellSize = 100;
    start.autoPlay = true;
    start.player = AutoPlayer::Person;
    start.tutorial = &tutorial;
    start.events = &events;
    field = StartHeadlessLevel(LevelText(rows, 20, extra), start);
    ASSERT_NE(field, nullptr);
    person = dynamic_cast<PersonPlayField*>(field.get());
    ASSERT_NE(person, nullptr);
  }
};

// One chain of seven on offer: the person draws a run of its cells, 3 to 7 of them, and the
// board keeps the game's own phases.
TEST_F(PersonPlay, DrawsPartOfALongChainAtTheGamesPace) {
  StartPerson("1 1 1 1 1 1 1\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2");
  EXPECT_FLOAT_EQ(Probe(*field).stateDurations[kStateSettle], kStateDurations[kStateSettle]);
  EXPECT_FLOAT_EQ(field->GetMoveDuration(3), field->PQField::GetMoveDuration(3));
  WaitBeforePlay();
  ASSERT_EQ(field->State(), kStateWaitInput);
  std::vector<TileIdx> row;
  for (int c = 0; c < 7; ++c) row.emplace_back(0, c);
  HintChainHost& h = *Probe(*field).hints;
  std::map<size_t, int> lengths;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    GameSrand(seed);
    h.ranked.assign(1, WeightedTileChain{row, 0, 0, 1});
    std::vector<TileIdx> chosen;
    ASSERT_TRUE(person->ChooseChain(chosen));
    ++lengths[chosen.size()];
    // A run of consecutive cells of the row, drawn either way.
    std::vector<int> columns;
    for (const TileIdx& cell : chosen) columns.push_back(cell.column);
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(columns.back() - columns.front() + 1, (int)columns.size()) << seed;
    EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end(), [](TileIdx a, TileIdx b) { return a.column < b.column; }) ||
                std::is_sorted(chosen.rbegin(), chosen.rend(), [](TileIdx a, TileIdx b) { return a.column < b.column; }))
        << seed;
  }
  // Seven cells do not stand out: a short run every time, from 3 cells to all 7.
  EXPECT_EQ(lengths.begin()->first, 3u);
  EXPECT_EQ(lengths.rbegin()->first, 7u);
  EXPECT_EQ(lengths.size(), 5u);
  h.ranked.clear();
  std::vector<TileIdx> none;
  EXPECT_FALSE(person->ChooseChain(none));
}

// A chain of ten stands out: the person draws it whole more often than not, else a short run of
// it; beside shorter chains seen, the long one is the one drawn whole.
TEST_F(PersonPlay, DrawsALongChainThatStandsOutWhole) {
  StartPerson("1 1 1 1 1 1 1\n3 2 3 2 3 2 1\n2 3 2 3 2 3 1\n3 2 3 2 3 2 1\n2 3 2 3 2 3 2\n3 2 3 2 3 2 3\n2 3 2 3 2 3 2");
  WaitBeforePlay();
  ASSERT_EQ(field->State(), kStateWaitInput);
  std::vector<TileIdx> ten;
  for (int c = 0; c < 7; ++c) ten.emplace_back(0, c);
  for (int r = 1; r < 4; ++r) ten.emplace_back(r, 6);
  const WeightedTileChain shortOne{{{1, 0}, {2, 1}, {3, 0}}, 0, 0, 5};
  HintChainHost& h = *Probe(*field).hints;
  constexpr int kSeeds = 400;
  int whole = 0, longest = 0;
  for (uint32_t seed = 0; seed < kSeeds; ++seed) {
    GameSrand(seed);
    // The better-weighted short chain first: the person still sees the long one.
    h.ranked = {shortOne, WeightedTileChain{ten, 0, 0, 1}};
    std::vector<TileIdx> chosen;
    ASSERT_TRUE(person->ChooseChain(chosen));
    whole += chosen == ten;
    longest = std::max(longest, (int)chosen.size());
    if (chosen != ten) EXPECT_LE(chosen.size(), 7u) << seed;
  }
  // Seen when the glance reaches the second chain (half the draws), then drawn whole at the
  // habit's share: about 120 of 400.
  const int expected = kSeeds / 2 * PersonHabits::kWholePercent / 100;
  EXPECT_GT(whole, expected * 3 / 4);
  EXPECT_LT(whole, expected * 5 / 4);
  EXPECT_EQ(longest, 10);
}

// On the level clock a move takes the window's settle from the release (or the board's own, when
// longer), then the seconds to find and draw the next chain; the first move only the latter.
TEST_F(PersonPlay, EachMoveTakesTheSettleAndThePersonsSeconds) {
  StartPerson(kPlainRows, " FullTime = {600}\n FullMoves = {0}\n CompleteScore = {100000}\n");
  std::vector<float> releases, waits;  // waits[i]: the board waiting again after release i
  std::vector<size_t> lengths;
  for (int frame = 0; frame < 3000 && releases.size() < 6; ++frame) {
    const bool waiting = field->State() == kStateWaitInput;
    StepHeadless(66);
    if (waiting && field->State() == kStateResolve) {
      releases.push_back(CurrentLevel.elapsedTime);
      lengths.push_back((size_t)field->CountChainTiles(true));
    } else if (!waiting && field->State() == kStateWaitInput && waits.size() < releases.size()) {
      waits.push_back(CurrentLevel.elapsedTime);
    }
  }
  ASSERT_EQ(releases.size(), 6u);
  constexpr float kFrame = 0.066f;
  // The intro's end (a second) runs on the clock before the first wait.
  EXPECT_GE(releases[0], PersonHabits::SecondsToFindAndDraw((int)lengths[0]));
  EXPECT_LE(releases[0], PersonHabits::SecondsToFindAndDraw((int)lengths[0]) + 1.0f + 2 * kFrame);
  for (size_t i = 1; i < releases.size(); ++i) {
    const float settle = std::max(PersonHabits::kSettleSeconds, waits[i - 1] - releases[i - 1]);
    const float expected = settle + PersonHabits::SecondsToFindAndDraw((int)lengths[i]);
    EXPECT_GE(releases[i] - releases[i - 1], expected - kFrame) << i;
    EXPECT_LE(releases[i] - releases[i - 1], expected + 2 * kFrame) << i;
  }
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

// A person's run is the same for one seed, and another seed plays another game.
TEST(PersonPlaySamples, ASeedGivesOneResult) {
  std::string cells;
  for (int i = 0; i < 49; ++i) cells += i % 7 ? " 0" : (i ? "\n0" : "0");
  const std::string text = "<Level>\n{\n Mode = {0}\n Subset = {red, amber, green, blue}\n FullTime = {60}\n"
                           " CompleteScore = {1500}\n SilverScore = {3000}\n GoldScore = {4000}\n Field = {" + cells + "}\n}\n";
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  LoadGameplayParams(ScriptReader(ReadFile(std::filesystem::path(root) / "data-src/files/desc/gameplay.desc")));
  SetLogCapture([](const std::string&) {});
  AutoRunSetup setup;
  setup.player = AutoPlayer::Person;
  setup.goodHintsPctg = PersonHabits::kHintPercent;
  const AutoRunOutcome first = RunAutoLevel(text, 7, setup);
  ASSERT_TRUE(first.started && first.finished);
  EXPECT_EQ(RunAutoLevel(text, 7, setup).line, first.line);
  EXPECT_NE(RunAutoLevel(text, 8, setup).line, first.line);
  ResetGameplayParams();
  SetLogCapture(nullptr);
}

}  // namespace
