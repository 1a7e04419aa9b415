/*
 * Exercises the statistics counters and the paths that feed them: chain runs, bonuses, turn
 * scores, obstacle, action, money and request counts, the JSON file with its session counter, and
 * the analytics events sent at level start, progress and end. Recorder is registered as a listener
 * and turns each call into a string, so tests compare the order of events. statistics.levelRecord
 * points at TestRecord, which counts captures and sets the captured score. SetUp gives fresh
 * folders and a clock fixed at 1700000000, resets the event bus and the statistics and rfmHost
 * globals, then attaches the record. Tests that use the game's own record, board services or level
 * state restore them themselves.
 */
#include "game/online/Statistics.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../common/FreshFolders.h"
#include "../common/RecordingLevelOutcomes.h"
#include "Engine/Store/Store.h"
#include "Platform/Clock.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/level/Level.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/online/RFMHost.h"

namespace fs = std::filesystem;

namespace {

// Level events and funnel steps, in order.
struct Recorder : AnalyticsSystem {
  std::vector<std::string> events;
  // Each call becomes one string, and payer adds a suffix, so a test sees both the order and the
  // payer flag.
  void OnLevelStarted(const LevelSnapshot& s, bool payer) override { Add("started " + s.levelKey, payer); }
  void OnLevelProgress(int32_t percent, const LevelSnapshot&, bool payer) override {
    Add("progress " + std::to_string(percent), payer);
  }
  void OnLevelComplete(const LevelSnapshot& s, bool payer) override {
    Add("complete " + std::to_string(s.score), payer);
  }
  void OnLevelFailed(const LevelSnapshot& s, bool payer) override { Add("failed " + std::to_string(s.score), payer); }
  // The funnel's second argument is not recorded.
  void OnFunnelStep(int32_t step, int32_t) override { events.push_back("funnel " + std::to_string(step)); }
  void Add(const std::string& e, bool payer) { events.push_back(e + (payer ? " payer" : "")); }
};

// The test's own level record: a capture is counted and sets the score to `capturedScore`.
struct TestRecord : LevelRecord {
  LevelSnapshot snapshot;
  int captures = 0;
  int32_t capturedScore = 0;
  LevelSnapshot& Snapshot() override { return snapshot; }
  // Counting captures shows how many level ends asked for a snapshot, and the score set here is
  // the one the end events report.
  void Capture() override {
    ++captures;
    snapshot.score = capturedScore;
  }
};

// A parse failure is reported without stopping the test.
Json::Value Parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
  return root;
}

// Seven zeros, the length of the bonus arrays RecordChain is given in
// BonusTotalsAndPerChainMaxima.
const int32_t kNoBonuses[7] = {};

class StatisticsTest : public ::testing::Test {
 protected:
  fs::path root;
  Recorder recorder;
  TestRecord record;
  // Members are initialised in declaration order, so record exists before this reference to its
  // member is bound.
  LevelSnapshot& snapshot = record.snapshot;
  std::vector<std::string> log;

  void SetUp() override {
    root = UseFreshFolders("statistics");
    GetStore().Init();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    SetClockSource([] { return TimeOfDay{1700000000, 0}; });
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&recorder);
    // Assigning a fresh Statistics replaces levelRecord too, so the record is attached after it.
    statistics = Statistics{};
    rfmHost = RFMHost{};
    statistics.levelRecord = &record;
  }
  void TearDown() override {
    ResetSaveFileState();  // a save failed on purpose is not made again in the next test
    statistics = Statistics{};
    rfmHost = RFMHost{};
    GameEventBus::ResetState();
    SetClockSource(nullptr);
    SetLogCapture(nullptr);
    fs::remove_all(root);
  }
  // Defaults to the statistics file; other tests pass the bad-copy name or another record's file.
  std::string Stored(const char* name = Statistics::kFileName) {
    std::string text;
    ReadSaveText(name, text);
    return text;
  }
};

TEST_F(StatisticsTest, ChainRunsAreCountedWithinALevelAndKeptAcrossLevels) {
  statistics.OnLevelStart();
  // By these numbers a run counts consecutive chains of at least the given length, and the table
  // keeps the longest run. 3, 4, 3, 5 are all at least 3, a run of 4, while 4 or 5 is reached only
  // by single chains. Chains counts exact lengths: two of length 3.
  for (int length : {3, 4, 3, 5}) statistics.RecordChain(length, kNoBonuses);
  EXPECT_EQ(statistics.Get(kStatChainsInARow, 3), 4);
  EXPECT_EQ(statistics.Get(kStatChainsInARow, 4), 1);
  EXPECT_EQ(statistics.Get(kStatChainsInARow, 5), 1);
  EXPECT_EQ(statistics.Get(kStatChains, 3), 2);

  statistics.OnLevelStart();  // the runs start afresh, the maxima stay
  EXPECT_TRUE(statistics.levelChains.empty());
  for (int length : {5, 5}) statistics.RecordChain(length, kNoBonuses);
  EXPECT_EQ(statistics.Get(kStatChainsInARow, 3), 4);
  // Two 5s in a row raise the run for 5 to 2, while the run of 2 for length 3 leaves its maximum
  // of 4.
  EXPECT_EQ(statistics.Get(kStatChainsInARow, 5), 2);

  statistics.RecordChain(20, kNoBonuses);  // counted as 16
  EXPECT_EQ(statistics.Get(kStatChains, 16), 1);
  EXPECT_EQ(statistics.levelChains.back(), 16);
  // The current level's run of chains of at least 16 is 1, and nothing reaches 17.
  EXPECT_EQ(statistics.ChainsInARowOf(16), 1);
  EXPECT_EQ(statistics.ChainsInARowOf(17), 0);
  // Lengths 3 to 5 over both levels: 2 + 1 + 3 = 6.
  EXPECT_EQ(statistics.ChainsOfLengths(3, 5), 6);
}

TEST_F(StatisticsTest, BonusTotalsAndPerChainMaxima) {
  const int32_t first[7] = {9, 1, 0, 2, 1, 0, 3};
  const int32_t second[7] = {0, 0, 1, 0, 0, 4, 1};
  statistics.RecordChain(4, first);
  statistics.RecordChain(5, second);
  EXPECT_EQ(statistics.Get(kStatBonuses, 0), 0);  // entry 0 is not used
  // Totals add per index: 2 + 0 = 2, 0 + 4 = 4, and 3 + 1 = 4.
  EXPECT_EQ(statistics.Get(kStatBonuses, 3), 2);
  EXPECT_EQ(statistics.Get(kStatBonuses, 5), 4);
  EXPECT_EQ(statistics.Get(kStatBonuses, 6), 4);
  EXPECT_EQ(statistics.Get(kStatBonusesInChain, 1), 3);
  EXPECT_EQ(statistics.Get(kStatBonusesInChain, 6), 3);
  EXPECT_EQ(statistics.Get(kStatBonusesInChain, 0), 6);
  EXPECT_EQ(statistics.Get(kStatBonusesInChain, 5), 0);
}

TEST_F(StatisticsTest, TurnScoresFallIntoThousandPointBuckets) {
  struct Case {
    int32_t points, bucket;
  };
  // The bucket is points / 1000, capped at 10, and TotalScore adds up the points: 999 still lands
  // in bucket 0 and 25000 in bucket 10.
  for (const Case& c : {Case{0, 0}, Case{999, 0}, Case{1000, 1}, Case{9999, 9}, Case{10000, 10}, Case{25000, 10}}) {
    Statistics s;
    s.RecordTurnScore(c.points);
    EXPECT_EQ(s.Get(kStatScorePerTurn, c.bucket), 1) << c.points;
    EXPECT_EQ(s.Get(kStatTotalScore), c.points);
  }
  for (int32_t points : {500, 10000, 25000}) statistics.RecordTurnScore(points);
  // The count works on buckets rather than points. 999 starts at bucket 0 and so takes the 500
  // too, 10999 starts at bucket 10 and takes both large turns, and 11000 starts past the last
  // bucket.
  EXPECT_EQ(statistics.TurnsScoringAtLeast(999), 3);
  EXPECT_EQ(statistics.TurnsScoringAtLeast(10999), 2);
  EXPECT_EQ(statistics.TurnsScoringAtLeast(11000), 0);
}

TEST_F(StatisticsTest, LoadingMergesByMaximumOverTheValidIndices) {
  statistics.RecordChain(5, kNoBonuses);
  statistics.RecordChain(5, kNoBonuses);  // Chains[5] = 2 in memory
  struct Case {
    const char* text;
    StatisticId id;
    int index;
    int32_t expected;
  };
  // Each case loads into a fresh Statistics holding Chains[5] = 2. A stored value only raises a
  // counter, while invalid indices, wrong types, a shape that does not match and negative numbers
  // read as 0.
  const Case cases[] = {
      {R"({"Chains": [1, 2]})", kStatChains, 0, 1},
      {R"({"Chains": [1, 2]})", kStatChains, 1, 2},
      {R"({"Chains": [0, 0, 0, 0, 0, 1]})", kStatChains, 5, 2},  // a lower stored value never lowers
      {R"({"Chains": [0, 0, 0, 0, 0, 9]})", kStatChains, 5, 9},
      {R"({"Bonuses": [7, 3]})", kStatBonuses, 0, 0},            // index 0 is not valid
      {R"({"Bonuses": [7, 3]})", kStatBonuses, 1, 3},
      {R"({"InGameActions": [5, 5, 5, 5]})", kStatInGameActions, 2, 0},
      {R"({"InGameActions": [5, 5, 5, 5]})", kStatInGameActions, 3, 5},
      {R"({"SentRequests": [4, 4, 4, 4]})", kStatSentRequests, 2, 4},
      {R"({"Obstacles": [1, 2, 3, 4, 5, 6, 7]})", kStatObstacles, 4, 5},
      {R"({"Obstacles": ["8", 2.5, true, null, {}]})", kStatObstacles, 0, 0},  // wrong types read 0
      {R"({"Obstacles": ["8", 2.5, true, null, {}]})", kStatObstacles, 1, 0},
      {R"({"ScorePerLevel": 4200})", kStatScorePerLevel, 0, 4200},
      {R"({"ScorePerLevel": [4200]})", kStatScorePerLevel, 0, 0},
      {R"({"TotalScore": -7})", kStatTotalScore, 0, 0},
      {R"({"FBConnected": 99999999999})", kStatFBConnected, 0, INT32_MAX / 2},  // half the range at most
      {R"({"Chains": {"0": 3}})", kStatChains, 0, 0},
  };
  for (const Case& c : cases) {
    Statistics s;
    s.RecordChain(5, kNoBonuses);
    s.RecordChain(5, kNoBonuses);
    EXPECT_TRUE(s.LoadJson(c.text)) << c.text;
    EXPECT_EQ(s.Get(c.id, c.index), c.expected) << c.text << " [" << c.index << "]";
  }
  // Roots that are not objects change nothing; null is an empty document.
  for (const char* text : {"[1, 2]", "7", "\"x\"", "{ broken"}) EXPECT_FALSE(statistics.LoadJson(text)) << text;
  EXPECT_TRUE(statistics.LoadJson("null"));
  // None of the refused roots touched the in-memory Chains[5] of 2.
  EXPECT_EQ(statistics.Get(kStatChains, 5), 2);
}

TEST_F(StatisticsTest, TheFileHoldsAllNineteenMembersAndReadsBack) {
  statistics.RecordChain(7, kNoBonuses);
  statistics.RecordTurnScore(1500);
  statistics.RecordObstacleDestroyed(4);
  statistics.RecordObstacleDestroyed(5);  // not a counted type
  statistics.RecordInGameAction(9);
  statistics.RecordMoneyEarned(2, 3);
  statistics.RecordRequestSent(2);
  // Index 0 of SentRequests stays 0 even after a request of kind 0.
  statistics.RecordRequestSent(0);
  statistics.sessionCount = 4;
  const Json::Value root = Parse(statistics.Save());
  ASSERT_TRUE(root.isObject());
  // Nineteen members: each scalar is an int, and each array has the length its shape declares.
  EXPECT_EQ(root.size(), 19u);
  for (int id = 0; id < kStatCount; ++id) {
    const Json::Value& v = root[vocab::StatisticsKeys[id]];
    if (StatisticShapes[id].scalar)
      EXPECT_TRUE(v.isInt()) << vocab::StatisticsKeys[id];
    else
      EXPECT_EQ(v.size(), (Json::ArrayIndex)StatisticShapes[id].size) << vocab::StatisticsKeys[id];
  }
  EXPECT_EQ(root["CurrentGameSession"].asInt(), 4);
  EXPECT_EQ(root["Chains"][7].asInt(), 1);
  EXPECT_EQ(root["ScorePerTurn"][1].asInt(), 1);
  EXPECT_EQ(root["TotalScore"].asInt(), 1500);
  EXPECT_EQ(root["Obstacles"][4].asInt(), 1);
  EXPECT_EQ(root["InGameActions"][9].asInt(), 1);
  EXPECT_EQ(root["MoneyEarned"][2].asInt(), 3);
  EXPECT_EQ(root["SentRequests"][2].asInt(), 1);
  EXPECT_EQ(root["SentRequests"][0].asInt(), 0);

  Statistics copy;
  ASSERT_TRUE(copy.LoadJson(statistics.Save()));
  // Saving, loading and saving again gives the same text.
  EXPECT_EQ(copy.Save(), statistics.Save());
}

TEST_F(StatisticsTest, EachRunAddsOneSessionAndSavesAtOnce) {
  WriteSaveText(Statistics::kFileName, R"({"CurrentGameSession": 7, "Chains": [0, 0, 0, 3]})");
  // Each pass plays one run: a fresh Statistics, LoadStatistics reads the stored count, and
  // OnGameLoaded adds one and writes at once. The stored 7 becomes 8, then 9, and Chains[3] = 3 is
  // carried along.
  for (int32_t expected : {8, 9}) {
    statistics = Statistics{};
    statistics.OnSessionStart();  // 0 stays 0: nothing raised, nothing written
    EXPECT_EQ(statistics.sessionCount, 0);
    LoadStatistics();
    EXPECT_EQ(statistics.sessionCount, expected - 1);
    statistics.OnGameLoaded();
    EXPECT_EQ(statistics.sessionCount, expected);
    const Json::Value stored = Parse(Stored());
    EXPECT_EQ(stored["CurrentGameSession"].asInt(), expected);
    EXPECT_EQ(stored["Chains"][3].asInt(), 3);
  }
  // A first run on a fresh save folder counts session 1 (a file lost beside its last good save
  // comes back from there instead).
  fs::remove(root / "save" / Statistics::kFileName);
  // Both the file and its .prev copy are removed, so neither can bring the count back.
  fs::remove(root / "save" / (std::string(Statistics::kFileName) + ".prev"));
  GetStore().Init();
  statistics = Statistics{};
  statistics.OnSessionStart();
  LoadStatistics();
  statistics.OnGameLoaded();
  EXPECT_EQ(Parse(Stored())["CurrentGameSession"].asInt(), 1);
}

TEST_F(StatisticsTest, AFileThatIsNotAnObjectIsKeptAsideBeforeTheRewrite) {
  const std::string damaged = "[\"not\", \"statistics\"";
  WriteSaveText(Statistics::kFileName, damaged);
  statistics.RecordChain(3, kNoBonuses);
  // Loading keeps the in-memory Chains[3] of 1 and copies the damaged text under kBadCopyName, so
  // the rewrite by OnGameLoaded does not lose it.
  LoadStatistics();
  EXPECT_EQ(statistics.Get(kStatChains, 3), 1);
  EXPECT_EQ(Stored(Statistics::kBadCopyName), damaged);
  statistics.OnGameLoaded();
  const Json::Value fresh = Parse(Stored());
  // The rewrite counts session 1, as on a fresh folder.
  EXPECT_EQ(fresh["CurrentGameSession"].asInt(), 1);
  EXPECT_EQ(fresh["Chains"][3].asInt(), 1);
}

TEST_F(StatisticsTest, StoredCountersAreReadWithinHalfTheirRange) {
  // Each stored value is capped at INT32_MAX / 2 on reading, so 2147483647 becomes 1073741823. The
  // session, the chain count and the total then add 1, 1 and 5000 without overflow.
  ASSERT_TRUE(statistics.LoadJson(R"({"CurrentGameSession": 2147483647, "Chains": [0, 0, 0, 2147483647],
                                      "TotalScore": 2147483000})"));
  statistics.OnGameLoaded();
  statistics.RecordChain(3, kNoBonuses);
  statistics.RecordTurnScore(5000);
  EXPECT_EQ(statistics.sessionCount, INT32_MAX / 2 + 1);
  EXPECT_EQ(statistics.Get(kStatChains, 3), INT32_MAX / 2 + 1);
  EXPECT_EQ(statistics.Get(kStatTotalScore), INT32_MAX / 2 + 5000);
  // ScorePerTurn was not in the text, so only the one recorded turn counts.
  EXPECT_EQ(statistics.TurnsScoringAtLeast(0), 1);
}

TEST_F(StatisticsTest, ThresholdsPassedInOneFrameAreSentInOrder) {
  snapshot.levelKey = "level012";
  statistics.OnLevelStart();
  // 40 passes nothing. 92 passes 50, 80 and 90 in one call, and they are reported lowest first.
  // The second 92 repeats nothing, 95 adds 95, and 100 adds no further event.
  for (int32_t percent : {40, 92, 92, 95, 100}) {
    snapshot.progressPercent = percent;
    statistics.OnLevelProgress();
  }
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"started level012", "progress 50", "progress 80", "progress 90", "progress 95"}));
}

TEST_F(StatisticsTest, WonAndLostEndsReportAndKeepTheActionMaxima) {
  // A payment stamped before the fixed clock makes every event here a payer event.
  rfmHost.Payments.push_back({1699999000, 4.99f});
  // Each end captures the record, so the failed and complete events report 1234.
  record.capturedScore = 1234;
  snapshot.levelKey = "level004";
  statistics.OnLevelStart();
  statistics.RecordInGameAction(4);
  statistics.RecordInGameAction(4);
  statistics.RecordInGameAction(2);  // not an in-game action kind
  statistics.OnLevelEnd(false);
  // The first level's two actions of kind 4 set the per-level maximum to 2.
  EXPECT_EQ(statistics.Get(kStatInGameActionsPerLevel, 4), 2);
  EXPECT_EQ(statistics.Get(kStatInGameActions, 2), 0);

  statistics.OnLevelStart();
  statistics.RecordInGameAction(4);
  statistics.RecordLevelWon(5000);
  // The second level's single action leaves the maximum at 2, while the total reaches 3.
  EXPECT_EQ(statistics.Get(kStatInGameActionsPerLevel, 4), 2);
  EXPECT_EQ(statistics.Get(kStatInGameActions, 4), 3);
  EXPECT_EQ(statistics.Get(kStatScorePerLevel), 5000);
  statistics.RecordLevelWon(100);
  // A lower won score does not lower ScorePerLevel.
  EXPECT_EQ(statistics.Get(kStatScorePerLevel), 5000);
  // Three captures: one for each end and none at the starts.
  EXPECT_EQ(record.captures, 3);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started level004 payer", "funnel 47", "failed 1234 payer",
                                                       "funnel 54", "started level004 payer", "funnel 47",
                                                       "complete 1234 payer", "funnel 54", "complete 1234 payer",
                                                       "funnel 54"}));
}

// The listener (the special offers) hears each end last, with the level's key.
TEST_F(StatisticsTest, TheOutcomeListenerHearsEachEndAfterTheFunnel) {
  // The listener writes into the recorder's list, so its strings interleave with the analytics
  // events in one order.
  RecordingLevelOutcomes outcomes(&recorder.events);
  SetLevelOutcomeListener(&outcomes);
  snapshot.levelKey = "level004";
  statistics.OnLevelEnd(false);
  statistics.RecordLevelWon(5000);
  SetLevelOutcomeListener(nullptr);
  statistics.OnLevelEnd(false);  // nobody listens
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"failed 0", "funnel 54", "failed level004", "complete 0", "funnel 54",
                                      "won level004", "failed 0", "funnel 54"}));
}

TEST_F(StatisticsTest, TheGameRecordTakesTheRunningLevelAtItsEnd) {
  // The game's record takes its values from CurrentLevel at the end: score 4321, moves 7
  // overwriting the stale 1, 12.5 seconds truncated to 12, and the fixed clock as the timestamp.
  statistics.levelRecord = &TheGameLevelRecord();
  CurrentLevel = Level{};
  CurrentLevel.snapshot.levelKey = "alchemy010";
  CurrentLevel.movesUsed = 7;
  CurrentLevel.score = 4321;
  CurrentLevel.elapsedTime = 12.5f;
  CurrentLevel.snapshot.moves = 1;  // what an earlier frame left
  statistics.OnLevelEnd(false);
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front(), "failed 4321");
  EXPECT_EQ(CurrentLevel.snapshot.moves, 7);
  EXPECT_EQ(CurrentLevel.snapshot.seconds, 12);
  EXPECT_EQ(CurrentLevel.snapshot.timeStamp, 1700000000);
  // CurrentLevel is a global; it is reset so later tests do not see this level.
  CurrentLevel = Level{};
}

TEST_F(StatisticsTest, BalancesCountWhatIsEarnedAndSpent) {
  SettingsStore::SetDefaults();
  // AddMoney and SpendMoney feed the counters themselves: index 0 receives both the 30 earned and
  // the 12 spent.
  AddMoney(30);
  int32_t first = 0, second = 0;
  ASSERT_TRUE(SpendMoney(12, first, second));
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, 0), 30);
  EXPECT_EQ(statistics.Get(kStatMoneySpent, 0), 12);
  // Restores the default balances for the tests that follow.
  SettingsStore::SetDefaults();
}

// Diamonds from the shop count as earned in the balance they land in, paid ones in the second.
TEST_F(StatisticsTest, ShopDiamondsCountAsEarnedInTheirBalance) {
  SettingsStore::SetDefaults();
  AddShopDiamondFlight({{0, 0}, {100, 100}}, new ShopDiamondFlyFX(4, true), 0);
  AddShopDiamondFlight({{0, 0}, {100, 100}}, new ShopDiamondFlyFX(3), 0);
  // SettleAll completes both flights before the counts are read: the 4 flagged true lands in
  // kMoneySecond and the 3 in kMoneyFirst.
  FXHostInstance.SettleAll();
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, kMoneySecond), 4);
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, kMoneyFirst), 3);
  SettingsStore::SetDefaults();
}

}  // namespace

#include "game/board/BoardServices.h"
#include "game/board/DescObstacle.h"
#include "game/core/events/AchievementEventList.h"

namespace {

TEST(BoardStatistics, ADestroyedObstacleIsCountedBeforeItsEventFires) {
  statistics = Statistics{};
  SetBoardServices(nullptr);  // the game's own services
  std::vector<int32_t> seen;
  // The subscriber reads the counter when the event fires, so seeing 1 after the first destruction
  // shows the count was already made.
  ObstacleDestroyedEvent.Subscribe([&] { seen.push_back(statistics.ObstaclesDestroyed()); });
  DescObstacle desc;
  desc.type = 2;
  GetBoardServices().ObstacleDestroyed(desc);
  desc.type = 7;  // not a counted type; the event still fires
  GetBoardServices().ObstacleDestroyed(desc);
  // The second 1 shows type 7 left the counter unchanged.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(statistics.Get(kStatObstacles, 2), 1);
  // Destroying the event lists removes the subscription, whose lambda refers to the local seen.
  DestroyAchievementEventLists();
  statistics = Statistics{};
}

}  // namespace

#include "game/meta/AchievementRegistry.h"

namespace {

TEST_F(StatisticsTest, FailedSavesOfTheThreeRecordsAreLoggedAndLeaveTheOldFiles) {
  WriteSaveText("statistics.txt", "{}");
  WriteSaveText("rfm.txt", "PlayingDay=1\n");
  WriteSaveText("ap.txt", "<Progress>\n{\nId=x\n   Value=1\n}\n");
  CreateAchievementsFromText("<DestroyChipsAchievement>\n{\nId=x\nSteps=5\n}\n");
  rfmHost.Load();  // reads and saves; the saves below fail
  // rfm.txt as written by that load, kept to compare after the failed saves.
  const std::string rfm = Stored("rfm.txt");
  for (auto step : {Store::SaveStep::Write, Store::SaveStep::Rename}) {
    log.clear();
    // The hook is asked about each save step and refuses only the chosen one, so the first pass
    // fails at writing and the second at renaming.
    Store::SetSaveFaultHook([step](Store::SaveStep s) { return s != step; });
    EXPECT_FALSE(statistics.WriteFile());
    rfmHost.Save();
    WriteAchievementProgress();
    Store::SetSaveFaultHook(nullptr);
    for (const char* name : {"statistics.txt", "rfm.txt", "ap.txt"}) {
      bool logged = false;
      // Each name must appear on its own log line, exactly "Cannot write " plus the name and a
      // line break.
      for (const std::string& line : log) logged |= line == std::string("Cannot write ") + name + "\n";
      EXPECT_TRUE(logged) << name;
    }
  }
  // Neither failure point replaced the earlier files.
  EXPECT_EQ(Stored("statistics.txt"), "{}");
  EXPECT_EQ(Stored("rfm.txt"), rfm);
  EXPECT_EQ(Stored("ap.txt"), "<Progress>\n{\nId=x\n   Value=1\n}\n");
  // The achievements and their event lists are global, so they are destroyed before the next test.
  DestroyAchievements();
  DestroyAchievementEventLists();
}

}  // namespace

#include "../common/AlchemyProbe.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/running/FieldSeams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/events/LevelSnapshot.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneHelpers.h"

namespace {

// The match-3 board's seams in the game: a counted move reports its funnel step, the level's end
// reaches the statistics (won through its score), and broken tile layers reach the achievements.
TEST_F(StatisticsTest, TheBoardsSeamsReportMovesEndsAndTiles) {
  CurrentLevel = Level{};
  // Stores LevelWithType(1, 0) as the current level; the funnel steps reported below depend on it.
  SetStoredCurrentLevel(LevelWithType(1, 0));
  snapshot.levelKey = "level001.lvl";
  FieldEvents& events = TheGameFieldEvents();
  for (int moves = 1; moves <= 5; ++moves) {  // level 1's first four moves are steps 3, 5, 7, 8
    CurrentLevel.movesUsed = moves;
    // The fifth call reports no step.
    events.MoveLogged();
  }
  CurrentLevel.score = 4200;
  // The win reaches the statistics through CurrentLevel.score, while the event's score of 0 comes
  // from TestRecord, whose captured score is unset.
  events.LevelEnded(true);
  EXPECT_EQ(statistics.Get(kStatScorePerLevel), 4200);
  events.LevelEnded(false);
  // Level 1's end is funnel step 9 for both outcomes.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"funnel 3", "funnel 5", "funnel 7", "funnel 8", "complete 0",
                                                       "funnel 9", "failed 0", "funnel 9"}));
  std::vector<int> tiles;
  TilesDestroyedEvent.Subscribe([&](int n) { tiles.push_back(n); });
  events.TilesDestroyed(3);
  // A count of 0 fires no event.
  events.TilesDestroyed(0);
  EXPECT_EQ(tiles, std::vector<int>{3});
  // Removes the subscription that captures the local tiles.
  DestroyAchievementEventLists();

  // The alchemy board counts its reactions: the second of alchemy 1 is step 15.
  recorder.events.clear();
  SetStoredCurrentLevel(LevelWithType(1, 1));
  AlchemyField alchemy;
  ProbeAlchemy(alchemy).reactionsMade = 2;
  // The alchemy field is attached only for the call and detached before it goes out of scope.
  SetCurrentField(&alchemy);
  GameAlchemyServices().FunnelMove();
  SetCurrentField(nullptr);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"funnel 15"});
  // Restores the stored level and the CurrentLevel global.
  SetStoredCurrentLevel(LevelWithType());
  CurrentLevel = Level{};
}

}  // namespace
