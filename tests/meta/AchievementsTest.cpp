#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/FreshFolders.h"
#include "Engine/Store/Store.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/core/events/AchievementEventList.h"
#include "game/meta/AchievementKinds.h"
#include "game/meta/AchievementRegistry.h"
#include "game/online/Statistics.h"

namespace fs = std::filesystem;

namespace {

// The stars the test says the running level holds and reaches.
struct SetStars : AchievementLevelQueries {
  int32_t soFar = 0, now = 0;
  int32_t StarsSoFar() const override { return soFar; }
  int32_t StarsForScore() const override { return now; }
};

// One block of each kind, plus what the reader must skip.
const char* kDefinitions = R"(
<StarsAchievement>
{
   Id = stars
   Steps = 3, 15, 45
}
<CompleteLevelsAchievement>
{
   Id = complete3
   Steps = 1, 5, 20
   MinStarsRequired = 3
}
<DestroyChipsAchievement>
{
   Id = chips
   Steps = 10, 50, 100
}
<ChainAchievement>
{
   Id = chain5
   Steps = 1, 10
   MinChainLength = 5
}
<DestroyTilesAchievement>
{
   Id = tiles
   Steps = 10, 100
}
<DestroyObstaclesAchievement>
{
   Id = obstacles
   Steps = 10
}
<ScoreForTurnAchivevement>
{
   Id = turn1000
   Steps = 1, 10
   MinScore = 1000
}
<ChainsInRowAchievement>
{
   Id = row3x4
   MinSequenceLength = 3
   MinChainLength = 4
}
<CreateBonusesAchievement>
{
   Id = bonuses
   Steps = 5, 50
}
<MatchWithBonusesAchievement>
{
   Id = bonuschain2
   Steps = 1, 10
   MinBonusesInChain = 2
}
<UseBoosterAchievement>
{
   Id = wildcard
   Steps = 1, 5
   Type = SetWildcard
}
<AllBoostersAchievement>
{
   Id = allboosters
}
<UseBoosterAchievement>
{
   Id = nobooster
   Steps = 1, 5
   Type = Hammer
}
<Achievement>
{
   Id = untagged
   Steps = 1
}
<DestroyChipsAchievement>
{
   Id = chips
   Steps = 1
}
<DestroyTilesAchievement>
{
   Id = nosteps
}
)";

template <class T>
T* Get(const std::string& id) {
  return dynamic_cast<T*>(FindAchievement(id));
}

class AchievementsTest : public ::testing::Test {
 protected:
  fs::path root;
  std::vector<std::string> log;
  SetStars stars;

  void SetUp() override {
    root = UseFreshFolders("achievements");
    GetStore().Init();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    statistics = Statistics{};
    SetAchievementLevelQueries(&stars);
    CreateAchievementsFromText(kDefinitions);
  }
  void TearDown() override {
    DestroyAchievements();
    DestroyAchievementEventLists();
    SetAchievementLevelQueries(nullptr);
    SetLogCapture(nullptr);
    fs::remove_all(root);
  }
  int32_t Value(const std::string& id) { return Get<StepsAchievement>(id)->Value; }
  bool Triggered(const std::string& id) { return Get<TriggerAchievement>(id)->Triggered; }
  // One level: start with the stars held, finish with the stars the score reaches; a win is
  // recorded (as the in-game scene does) before the level's end.
  void PlayLevel(int32_t held, int32_t reached, bool won = true) {
    stars.soFar = held;
    FireLevelStartedEvent();
    stars.now = reached;
    if (won) FireLevelWonEvent(reached);
    FireLevelFinishedEvent();
  }
};

TEST_F(AchievementsTest, DefinitionsBuildOneObjectPerUsableBlock) {
  std::vector<std::string> ids;
  for (const auto& [id, a] : Achievements()) ids.push_back(id);
  // Byte order; "untagged" and "nosteps" are not there, "chips" once.
  EXPECT_EQ(ids, (std::vector<std::string>{"allboosters", "bonuschain2", "bonuses", "chain5", "chips", "complete3",
                                           "nobooster", "obstacles", "row3x4", "stars", "tiles", "turn1000",
                                           "wildcard"}));
  ASSERT_NE(Get<StarsAchievement>("stars"), nullptr);
  ASSERT_NE(Get<ScoreForTurnAchivevement>("turn1000"), nullptr);
  ASSERT_NE(Get<AllBoostersAchievement>("allboosters"), nullptr);
  EXPECT_EQ(Get<DestroyChipsAchievement>("chips")->Steps, (std::vector<int32_t>{10, 50, 100}));  // the first wins
  EXPECT_EQ(Get<CompleteLevelsAchievement>("complete3")->MinStarsRequired, 3);
  EXPECT_EQ(Get<ChainAchievement>("chain5")->MinChainLength, 5);
  EXPECT_EQ(Get<ScoreForTurnAchivevement>("turn1000")->MinScore, 1000);
  EXPECT_EQ(Get<MatchWithBonusesAchievement>("bonuschain2")->MinBonusesInChain, 2);
  EXPECT_EQ(Get<ChainsInRowAchievement>("row3x4")->MinSequenceLength, 3);
  EXPECT_EQ(Get<ChainsInRowAchievement>("row3x4")->MinChainLength, 4);
  EXPECT_EQ(Get<UseBoosterAchievement>("wildcard")->Type, 7);
  EXPECT_EQ(Get<UseBoosterAchievement>("nobooster")->Type, -1);
  bool loggedNoSteps = false;
  for (const std::string& line : log) loggedNoSteps |= line.find("nosteps") != std::string::npos;
  EXPECT_TRUE(loggedNoSteps);

  // The dropped duplicate left no callback behind: one chips event counts once.
  FireChipsDestroyedEvent(4);
  EXPECT_EQ(Value("chips"), 4);
}

TEST_F(AchievementsTest, CountingKindsFollowTheirRules) {
  FireChipsDestroyedEvent(0);
  FireChipsDestroyedEvent(7);
  FireTilesDestroyedEvent(3);
  FireBonusesCreatedEvent(2);
  FireObstacleDestroyedEvent();
  FireObstacleDestroyedEvent();
  FireChainMadeEvent(4, 4, 2);  // too short for chain5, enough bonuses
  FireChainMadeEvent(5, 5, 1);  // chain5 counts, one bonus is too few
  FireScoreForTurnEvent(999);
  FireScoreForTurnEvent(1000);
  FireBoosterUsedEvent(7);
  FireBoosterUsedEvent(3);
  EXPECT_EQ(Value("chips"), 7);
  EXPECT_EQ(Value("tiles"), 3);
  EXPECT_EQ(Value("bonuses"), 2);
  EXPECT_EQ(Value("obstacles"), 2);
  EXPECT_EQ(Value("chain5"), 1);
  EXPECT_EQ(Value("bonuschain2"), 1);
  EXPECT_EQ(Value("turn1000"), 1);
  EXPECT_EQ(Value("wildcard"), 1);
  EXPECT_EQ(Value("nobooster"), 0);  // an unknown booster name never counts
}

TEST_F(AchievementsTest, StarsCountGainsAcrossWinsLossesAndReplays) {
  // first won with 1 star, later 3 stars; replayed for 3 again: +1, +2, +0.
  PlayLevel(0, 1);
  EXPECT_EQ(Value("stars"), 1);
  PlayLevel(1, 3);
  EXPECT_EQ(Value("stars"), 3);
  PlayLevel(3, 3);
  EXPECT_EQ(Value("stars"), 3);
  // A lost level earns no stars, whatever its score reached.
  PlayLevel(0, 2, false);
  PlayLevel(0, 2, false);
  EXPECT_EQ(Value("stars"), 3);
}

// Stars are counted for wins only, and only what a better result adds over the stars the level
// held: a loss counts nothing (its score may reach a threshold), and a later win counts once.
TEST_F(AchievementsTest, StarsCountOnlyWinsAndWhatTheyAdd) {
  struct Visit {
    bool won;
    int32_t atGoal;  // the win's stars when recorded at its goal (won only)
    int32_t atEnd;   // the stars the score reaches at the level's end
  };
  struct Case {
    const char* what;
    int32_t held;
    std::vector<Visit> visits;  // the level's stars held grow with each win
    int32_t stars, complete;    // the counters' gains over all visits
  } cases[] = {
      {"lost with 0 stars", 0, {{false, 0, 0}}, 0, 0},
      {"lost at the silver score", 0, {{false, 0, 2}}, 0, 0},
      {"lost, then won with 2", 1, {{false, 0, 2}, {true, 2, 2}}, 1, 1},
      {"lost with 2, then won with 2", 0, {{false, 0, 2}, {true, 2, 2}}, 2, 1},
      {"won below the stars held", 3, {{true, 1, 2}}, 0, 0},
      {"won, then lost at the gold score", 1, {{true, 2, 2}, {false, 0, 3}}, 1, 1},
      {"won, raised by the finale", 0, {{true, 1, 3}}, 3, 1},
      {"won twice, the second better", 0, {{true, 1, 1}, {true, 3, 3}}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t stars0 = Value("stars"), complete0 = Value("complete3");
    int32_t held = c.held;
    for (const Visit& v : c.visits) {
      stars.soFar = held;
      FireLevelStartedEvent();
      if (v.won) FireLevelWonEvent(v.atGoal);
      stars.now = v.atEnd;
      FireLevelFinishedEvent();
      if (v.won) held = std::max(held, v.atEnd);
    }
    EXPECT_EQ(Value("stars") - stars0, c.stars);
    EXPECT_EQ(Value("complete3") - complete0, c.complete);
  }
}

TEST_F(AchievementsTest, CompleteLevelsCountsEachRaiseBelowTheRequiredStars) {
  PlayLevel(0, 1);
  PlayLevel(1, 2);
  PlayLevel(2, 3);
  EXPECT_EQ(Value("complete3"), 3);
  PlayLevel(3, 3);  // already full
  PlayLevel(1, 1);  // no gain
  EXPECT_EQ(Value("complete3"), 3);
}

// A win recorded at its goal counts its stars then (a quit in the finale keeps them); the level's
// end counts only what the finale adds, and a level below the required stars counts once a visit.
TEST_F(AchievementsTest, AWinRecordedAtItsGoalCountsOnceAVisit) {
  struct Case {
    const char* what;
    int32_t held, atGoal;
    bool ends;  // the level's end comes (else the game quits in the finale)
    int32_t atEnd;
    int32_t stars, complete;  // the counters' gains
  } cases[] = {
      {"quit in the finale", 0, 2, false, 0, 2, 1},
      {"the finale adds a star", 0, 2, true, 3, 3, 1},
      {"the finale adds nothing", 1, 2, true, 2, 1, 1},
      {"a replay won below its stars", 3, 1, true, 2, 0, 0},
      {"a replay raised by its finale only", 1, 1, true, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t stars0 = Value("stars"), complete0 = Value("complete3");
    stars.soFar = c.held;
    FireLevelStartedEvent();
    FireLevelWonEvent(c.atGoal);
    if (c.ends) {
      stars.now = c.atEnd;
      FireLevelFinishedEvent();
    }
    EXPECT_EQ(Value("stars") - stars0, c.stars);
    EXPECT_EQ(Value("complete3") - complete0, c.complete);
  }
}

TEST_F(AchievementsTest, ChainsInARowReadsTheStatistics) {
  const int32_t none[7] = {};
  statistics.OnLevelStart();
  for (int length : {4, 5}) {
    statistics.RecordChain(length, none);
    FireChainMadeEvent(length, length, 0);
  }
  EXPECT_FALSE(Triggered("row3x4"));
  statistics.RecordChain(4, none);
  FireChainMadeEvent(4, 4, 0);
  EXPECT_TRUE(Triggered("row3x4"));
}

TEST_F(AchievementsTest, AllBoostersNeedsTheFiveWithinOneLevel) {
  for (int type : {3, 4, 5, 6}) FireBoosterUsedEvent(type);
  FireLevelStartedEvent();  // clears what the last level used
  FireBoosterUsedEvent(7);
  FireBoosterUsedEvent(12);  // not one of the five
  EXPECT_FALSE(Triggered("allboosters"));
  for (int type : {3, 4, 5, 6}) FireBoosterUsedEvent(type);
  EXPECT_TRUE(Triggered("allboosters"));
  FireLevelStartedEvent();
  EXPECT_TRUE(Triggered("allboosters"));  // never reset
}

TEST_F(AchievementsTest, TheSetterClampsToZeroAndTheLastStep) {
  StepsAchievement* chips = Get<StepsAchievement>("chips");
  chips->SetValue(90);
  FireChipsDestroyedEvent(30);
  EXPECT_EQ(chips->Value, 100);
  chips->Add(-500);
  EXPECT_EQ(chips->Value, 0);
  chips->SetValue(int64_t(1) << 40);
  EXPECT_EQ(chips->Value, 100);
}

TEST_F(AchievementsTest, ProgressTextIsExactAndReadsBack) {
  Get<StepsAchievement>("chips")->SetValue(42);
  Get<TriggerAchievement>("allboosters")->Triggered = true;
  const std::string text = AchievementProgressText();
  const std::string head =
      "<Progress>\n{\nId=allboosters\n   Triggered=1\n}\n"
      "<Progress>\n{\nId=bonuschain2\n   Value=0\n}\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("<Progress>\n{\nId=chips\n   Value=42\n}\n"), std::string::npos);
  EXPECT_NE(text.find("<Progress>\n{\nId=row3x4\n   Triggered=0\n}\n"), std::string::npos);

  WriteAchievementProgress();
  EXPECT_TRUE(fs::exists(root / "save" / "ap.txt"));
  CreateAchievementsFromText(kDefinitions);  // the next run
  EXPECT_EQ(Value("chips"), 0);
  ReadAchievementProgress();
  EXPECT_EQ(Value("chips"), 42);
  EXPECT_TRUE(Triggered("allboosters"));
  EXPECT_EQ(AchievementProgressText(), text);
}

TEST_F(AchievementsTest, StoredValuesAreCheckedOneByOne) {
  struct Case {
    const char* value;
    int32_t read;
    bool logged;
  };
  const Case cases[] = {
      {"12", 12, false},  {"150", 150, false},  // above the last step: kept as stored
      {"-3", 0, true},    {"abc", 0, true},     {"7x", 0, true},  // below 0: out of range
      {"99999999999", INT32_MAX / 2, true}, {" 8 ", 8, false},  // a whole number beyond the range: clamped
  };
  for (const Case& c : cases) {
    log.clear();
    Get<StepsAchievement>("chips")->Value = 5;
    ReadAchievementProgressText(std::string("<Whatever>\n{\nId=chips\n   Value=") + c.value + "\n}\n");
    EXPECT_EQ(Value("chips"), c.read) << c.value;
    EXPECT_EQ(!log.empty(), c.logged) << c.value;
  }
  // A negative stored value is out of what the game writes: it counts on from 0.
  ReadAchievementProgressText("<Progress>\n{\nId=chips\n   Value=-3\n}\n");
  FireChipsDestroyedEvent(5);
  EXPECT_EQ(Value("chips"), 5);
  // Unknown ids and blocks without an id change nothing; "false" clears a flag.
  Get<TriggerAchievement>("allboosters")->Triggered = true;
  ReadAchievementProgressText("<Progress>\n{\nId=ghost\n   Value=3\n}\n<Progress>\n{\n   Value=4\n}\n"
                              "<Progress>\n{\nId=allboosters\n   Triggered=false\n}\n");
  EXPECT_FALSE(Triggered("allboosters"));
}

TEST(ShippedAchievements, OneDefinitionOfEachKind) {
  const char* src = std::getenv("PQ_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  std::ifstream in(std::string(src) + "/data-src/files/desc/ad.desc");
  std::stringstream text;
  text << in.rdbuf();
  CreateAchievementsFromText(text.str());
  EXPECT_EQ(Achievements().size(), 12u);
  std::vector<std::string> kinds;
  for (const auto& [id, a] : Achievements()) kinds.push_back(typeid(*a).name());
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(std::unique(kinds.begin(), kinds.end()), kinds.end());
  DestroyAchievements();
  DestroyAchievementEventLists();
}

}  // namespace

#include "game/board/level/Level.h"

namespace {

TEST(AchievementLevelQueriesTest, TheScoreIsMeasuredAgainstTheCurrentLevelsThresholds) {
  const AchievementLevelQueries& queries = GetAchievementLevelQueries();
  CurrentLevel = Level{};
  CurrentLevel.completeScore = 100;
  CurrentLevel.silverScore = 200;
  CurrentLevel.goldScore = 300;
  struct Case {
    int32_t score, stars;
  };
  for (const Case& c : {Case{99, 0}, Case{100, 1}, Case{200, 2}, Case{299, 2}, Case{300, 3}}) {
    CurrentLevel.score = c.score;
    EXPECT_EQ(queries.StarsForScore(), c.stars) << c.score;
  }
  CurrentLevel = Level{};
}

}  // namespace
