/*
 * Tests SettingsStore's plain-text form and its in-memory rules, with no file involved. These are
 * the exact default text with the sections other models write into it, and the round trip of every
 * value. They also cover load-time rules: the money list is filled by position and clamped, lives
 * are refilled, the prompt counters are switched off, and absent keys and unknown blocks are left
 * alone. Also covered are spending and adding money, play-time counting with its analytics marks,
 * and the rate and survey prompt checks. The fixture resets every global model the text touches
 * and pins the clock at 1700000000 seconds, so times written into the text are predictable.
 */
#include "game/core/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/model/LevelWithType.h"
#include "game/meta/Meta.h"
#include "game/online/Online.h"
#include "game/scenes/startup/Scenes.h"

namespace {

using Money = std::vector<int32_t>;
// Copies the fixed-size money array into a vector so whole lists compare in one assertion.
Money CurrentMoney() { return Money(std::begin(SettingsStore::Money), std::end(SettingsStore::Money)); }

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals are written into or read from the settings text, so stale values from another
    // test would change the expected output.
    gameplayParams = GameplayParams{};
    livesRefillTimer = LivesRefillTimer{};
    boosterHost = BoosterHost{};
    statistics = Statistics{};
    SettingsStore::SetDefaults();
    GameEventBus::ResetState();
    // A fixed clock makes the install time and the daily bonus times deterministic; TearDown
    // removes it again.
    SetClockSource([] { return TimeOfDay{1700000000, 0}; });
  }
  void TearDown() override {
    SetClockSource(nullptr);
    GameEventBus::ResetState();
    SettingsStore::SetDefaults();
  }
};

// What the other models write into the file at their places; empty while they hold no state.
std::string CollaboratorText(void (*save)(ScriptWriter&)) {
  // Captures exactly the text a model's save function writes, so the expected file can include it
  // at its place.
  ScriptWriter w(0);
  save(w);
  return w.Text();
}

TEST_F(SettingsStoreTest, FirstRunDefaultsAndText) {
  // Loading empty text gives the first-run state, including the -1 prompt counters that only a
  // load sets.
  SettingsStore::LoadText("");
  EXPECT_TRUE(SettingsStore::Sound);
  EXPECT_TRUE(SettingsStore::FullScreen);
  EXPECT_FALSE(SettingsStore::PushNotifications);
  EXPECT_EQ(SettingsStore::RateCount, -1);
  EXPECT_EQ(SettingsStore::SurveyCount, -1);
  EXPECT_EQ(CurrentMoney(), (Money{0, 0, 5, 0, 0, 0, 0}));

  // The order is fixed: top-level keys, then the level pack's progress, then Money, then one block
  // per model.
  const std::string expected =
      "Sound=1\n"
      "Music=1\n"
      "PushNotifications=0\n"
      "FullScreen=1\n"
      "CustomCursor=1\n"
      "FirstLaunch=1\n"
      "InstallTime=0\n"
      "TotalGameTime=0\n"
      "RateCount=-1\n"
      "SurveyCount=-1\n"
      "GPGLoginAtStart=1\n"
      "LightningBonusPower=1\n"
      "BombBonusPower=1\n"
      "NotificationRequestCounter=1000\n"
      "FacebookRequestCounter=1000\n" +
      CollaboratorText([](ScriptWriter& w) { SaveLevelPackProgress(w); }) +
      "Money={ 0, 0, 5, 0, 0, 0, 0 }\n"
      "<LivesRefillTimer>\n"
      "{\n"
      "   Time=0\n"
      "}\n"
      "<BoosterHost>\n"
      "{\n"
      "   Booster0={ 0, 0, 0, 0 }\n"
      "   Booster1={ 0, 0, 0, 0 }\n"
      "   Booster2={ 0, 0, 0, 0 }\n"
      "   Booster3={ 0, 0, 0, 0 }\n"
      "   Booster4={ 0, 0, 0, 0 }\n"
      "   Booster5={ 0, 0, 0, 0 }\n"
      "   Booster6={ 0, 0, 0, 0 }\n"
      "   Booster7={ 0, 0, 0, 0 }\n"
      "   Booster8={ 0, 0, 0, 0 }\n"
      "   Booster9={ 0, 0, 0, 0 }\n"
      "   Booster10={ 0, 0, 0, 0 }\n"
      "   Booster11={ 0, 0, 0, 0 }\n"
      "   Booster12={ 0, 0, 0, 0 }\n"
      "}\n"
      "<DailyBonuses>\n"
      "{\n"
      "   Number=0\n"
      "}\n"
      "<Tutorials>\n"
      "{\n"
      "   Complete={ }\n"
      "}\n"
      "<Offers>\n"
      "{\n"
      "   CurrentOffer=\n"
      "   CurrentOfferStartTime=0\n"
      "   CooldownOffer=\n"
      "   CooldownStartTime=0\n"
      "}\n";
  // The built text must match the expected text character for character, so any change of key
  // order or spacing fails here.
  EXPECT_EQ(SettingsStore::BuildText(), expected);
}

TEST_F(SettingsStoreTest, FreshDailySequenceIsWrittenDayByDay) {
  gameplayParams.DailyBonusSequenceType = {1, 2};
  gameplayParams.DailyBonusSequenceNum = {5};
  // Two types but one count: day 0 gets count 5, day 1 gets 0 where the count list runs out, and
  // its time is 86400 seconds (a day) after the fixed clock, 1700000000 + 86400 = 1700086400.
  RestartDailyBonuses(false, false);
  ScriptWriter w(0);
  SaveDailyBonuses(w, "<DailyBonuses>");
  EXPECT_EQ(w.Text(),
            "<DailyBonuses>\n{\n   Number=2\n   DailyBonus0={ 1, 5, 1700000000, 0 }\n"
            "   DailyBonus1={ 2, 0, 1700086400, 0 }\n}\n");
  // Restarts with the default parameters so the bonuses made above do not reach later tests.
  gameplayParams = GameplayParams{};
  RestartDailyBonuses(false, false);
}

TEST_F(SettingsStoreTest, MoneyListFillsPositionsInOrder) {
  struct Case {
    const char* text;
    Money expected;
  };
  for (const Case& c : {
           // Three values fill the first three positions, lives included, and the remaining
           // positions become 0.
           Case{"Money={ 7, 8, 3 }\n", {7, 8, 3, 0, 0, 0, 0}},
           Case{"Money={ 1, 2, 3, 4, 5, 6, 7, 8, 9 }\n", {1, 2, 3, 4, 5, 6, 7}},
           Case{"Money={ }\n", {0, 0, 5, 0, 0, 0, 0}},
           Case{"", {0, 0, 5, 0, 0, 0, 0}},
           // Balances and counts are read within 0 and half their range.
           Case{"Money={ 99999999999, -99999999999 }\n", {1073741823, 0, 5, 0, 0, 0, 0}},
       }) {
    // Each load must write every position, so none of the 77s may remain.
    for (int32_t& m : SettingsStore::Money) m = 77;  // stale values never survive a load
    SettingsStore::LoadText(c.text);
    EXPECT_EQ(CurrentMoney(), c.expected) << c.text;
  }
}

TEST_F(SettingsStoreTest, LivesResetToTheGameplayMaximum) {
  gameplayParams.LivesMaxValue = 8;
  SettingsStore::LoadText("Money={ 4 }\n");
  // A missing lives entry is filled from LivesMaxValue, here 8, not from the old default 5.
  EXPECT_EQ(CurrentMoney(), (Money{4, 0, 8, 0, 0, 0, 0}));
  SettingsStore::LoadText("Money={ 4, 0, -2 }\n");  // damaged lives read 0
  EXPECT_EQ(CurrentMoney(), (Money{4, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SettingsStoreTest, PromptCountersAreOffAfterEveryLoad) {
  // Whatever the file says, both counters read -1 after loading, so those prompts stay off until
  // other code sets them.
  SettingsStore::LoadText("RateCount=5\nSurveyCount=3\n");
  EXPECT_EQ(SettingsStore::RateCount, -1);
  EXPECT_EQ(SettingsStore::SurveyCount, -1);
}

TEST_F(SettingsStoreTest, ValuesRoundTripThroughTheText) {
  SettingsStore::Sound = false;
  SettingsStore::Music = false;
  SettingsStore::PushNotifications = true;
  SettingsStore::FullScreen = false;
  SettingsStore::CustomCursor = false;
  SettingsStore::FirstLaunch = false;
  SettingsStore::InstallTime = 1600000000;
  // 3000000000 ms is past the largest 32-bit signed value, so this needs the 64-bit field in both
  // write and parse.
  SettingsStore::TotalGameTime = 3000000000LL;  // past 2^31 ms: about 35 days
  SettingsStore::GPGLoginAtStart = false;
  SettingsStore::LightningBonusPower = 3;
  SettingsStore::BombBonusPower = 2;
  SettingsStore::NotificationRequestCounter = 4;
  SettingsStore::FacebookRequestCounter = -6;
  const Money money = {10, 20, 3, 4, 5, 6, 7};
  std::copy(money.begin(), money.end(), SettingsStore::Money);
  livesRefillTimer.time = 1699999877;
  SettingsStore::RemotePushTimers.push_back({});
  SettingsStore::RemotePushTimers.back().time = 55;
  SettingsStore::RemotePushTimers.back().id = "a";
  SettingsStore::RemotePushTimers.push_back({});
  // The second timer leaves its time at 0, which must still be written as "Time=0".
  SettingsStore::RemotePushTimers.back().id = "b";

  const std::string text = SettingsStore::BuildText();
  EXPECT_NE(text.find("TotalGameTime=3000000000\n"), std::string::npos);
  // Each remote push timer is written as its own repeated block, in vector order.
  EXPECT_NE(text.find("<RemotePushTimer>\n{\n   Time=55\n   Id=a\n}\n<RemotePushTimer>\n{\n   Time=0\n   Id=b\n}\n"),
            std::string::npos);

  SettingsStore::SetDefaults();
  // Reset by hand because SetDefaults does not cover the refill timer, which the load must then
  // restore.
  livesRefillTimer = LivesRefillTimer{};
  SettingsStore::LoadText(text);
  EXPECT_FALSE(SettingsStore::Sound);
  EXPECT_FALSE(SettingsStore::Music);
  EXPECT_TRUE(SettingsStore::PushNotifications);
  EXPECT_FALSE(SettingsStore::FullScreen);
  EXPECT_FALSE(SettingsStore::CustomCursor);
  EXPECT_FALSE(SettingsStore::FirstLaunch);
  EXPECT_EQ(SettingsStore::InstallTime, 1600000000);
  EXPECT_EQ(SettingsStore::TotalGameTime, 3000000000LL);
  EXPECT_FALSE(SettingsStore::GPGLoginAtStart);
  EXPECT_EQ(SettingsStore::LightningBonusPower, 3);
  EXPECT_EQ(SettingsStore::BombBonusPower, 2);
  EXPECT_EQ(SettingsStore::NotificationRequestCounter, 4);
  EXPECT_EQ(SettingsStore::FacebookRequestCounter, -6);
  EXPECT_EQ(CurrentMoney(), money);
  EXPECT_EQ(livesRefillTimer.time, 1699999877);
  ASSERT_EQ(SettingsStore::RemotePushTimers.size(), 2u);
  EXPECT_EQ(SettingsStore::RemotePushTimers[0].time, 55);
  EXPECT_EQ(SettingsStore::RemotePushTimers[0].id, "a");
  EXPECT_EQ(SettingsStore::RemotePushTimers[1].id, "b");
  // Saving what was loaded gives the same text again, the prompt counters aside.
  SettingsStore::RateCount = 0, SettingsStore::SurveyCount = 0;
  EXPECT_EQ(SettingsStore::BuildText(), text);
}

TEST_F(SettingsStoreTest, MissingKeysAndTimersKeepTheirValues) {
  SettingsStore::LightningBonusPower = 4;
  livesRefillTimer.time = 99;
  // The first timer block has no Time key and the second an empty one; neither changes the time
  // 99.
  SettingsStore::LoadText("Sound=0\n<LivesRefillTimer>\n{\n   Other=1\n}\n<LivesRefillTimer>\n{\n   Time=\n}\n");
  EXPECT_FALSE(SettingsStore::Sound);
  EXPECT_TRUE(SettingsStore::Music);
  // Keys absent from the text keep their current values, not their defaults: 4 stays 4.
  EXPECT_EQ(SettingsStore::LightningBonusPower, 4);
  EXPECT_EQ(livesRefillTimer.time, 99);
}

TEST_F(SettingsStoreTest, UnknownBlocksAndBuildingsAreSkipped) {
  SettingsStore::LoadText(
      "<Building>\n{\n   Name=Nowhere\n   Level=3\n}\n<Mystery>\n{\n   Sound=0\n}\nMusic=0\n");
  EXPECT_TRUE(SettingsStore::Sound);  // keys inside blocks are not top-level keys
  EXPECT_FALSE(SettingsStore::Music);
}

TEST_F(SettingsStoreTest, SpendMoneyTakesFirstBalanceFirst) {
  struct Case {
    int32_t amount, first, second;
    bool ok;
    int32_t fromFirst, fromSecond, leftFirst, leftSecond;
  };
  for (Case c : {
           // Amount 10 with balances 4 and 20: all 4 of the first go, then 6 from the second,
           // leaving 0 and 14.
           Case{10, 4, 20, true, 4, 6, 0, 14},
           Case{3, 4, 20, true, 3, 0, 1, 20},
           Case{24, 4, 20, true, 4, 20, 0, 0},
           Case{0, 4, 20, true, 0, 0, 4, 20},
           Case{25, 4, 20, false, 0, 0, 4, 20},   // not covered: nothing changes
           Case{-5, 4, 20, false, 0, 0, 4, 20},   // negative amounts never add money
           Case{5, -3, 20, true, 0, 5, -3, 15},   // a damaged negative balance covers nothing
           Case{2147483647, 2147483647, 2147483647, true, 2147483647, 0, 0, 2147483647},
       }) {
    statistics = Statistics{};
    SettingsStore::Money[kMoneyFirst] = c.first;
    SettingsStore::Money[kMoneySecond] = c.second;
    // Both outputs start at -1 so that the expected 0s show they are written even when spending
    // fails.
    int32_t a = -1, b = -1;
    EXPECT_EQ(SpendMoney(c.amount, a, b), c.ok) << c.amount << " " << c.first << " " << c.second;
    EXPECT_EQ(a, c.fromFirst);
    EXPECT_EQ(b, c.fromSecond);
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], c.leftFirst);
    EXPECT_EQ(SettingsStore::Money[kMoneySecond], c.leftSecond);
    // The spent-money statistic records, per balance, what was taken from it.
    EXPECT_EQ(statistics.Get(kStatMoneySpent, 0), c.fromFirst);
    EXPECT_EQ(statistics.Get(kStatMoneySpent, 1), c.fromSecond);
  }
}

TEST_F(SettingsStoreTest, AddMoneySaturates) {
  SettingsStore::Money[kMoneyFirst] = 2147483600;
  AddMoney(100);
  // 2147483600 + 100 would overflow 32 bits; the sum stops at 2147483647.
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 2147483647);
  SettingsStore::Money[kMoneyFirst] = 5;
  AddMoney(-3);
  // A negative amount is ignored rather than subtracted.
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 5);
  AddMoney(3);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 8);
  // Added money goes only to the first balance.
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], 0);
}

// Records every play-time mark with the frame it arrived on, to show when each one fired.
struct MarkRecorder : AnalyticsSystem {
  std::vector<std::pair<int, int32_t>> marks;  // frame, seconds
  int frame = 0;
  void OnPlayTimeMark(int32_t seconds) override { marks.push_back({frame, seconds}); }
};

TEST_F(SettingsStoreTest, PlayTimeMarksFireOnTheFramesThatReachThem) {
  // The marks are given in minutes: 5 and 10 are reported at 300 and 600 seconds.
  gameplayParams.TotalPlayingTimeForAnalyticsEvent = {5, 10};
  MarkRecorder rec;
  StatListeners::Get()->push_back(&rec);
  // 700 frames of 1000.9 ms add up to exactly 700000 ms, so the fraction is dropped each frame and
  // the 300th frame is the first to reach 300000 ms.
  for (rec.frame = 1; rec.frame <= 700; ++rec.frame) SettingsStore::Update(1000.9f);
  EXPECT_EQ(rec.marks, (std::vector<std::pair<int, int32_t>>{{300, 300}, {600, 600}}));
  EXPECT_EQ(SettingsStore::TotalGameTime, 700000);
  // Counting from a total of 0 stamps the install time from the pinned clock.
  EXPECT_EQ(SettingsStore::InstallTime, 1700000000);
}

TEST_F(SettingsStoreTest, OneMarkPerFrameAndNoneAfterAReloadPastThem) {
  gameplayParams.TotalPlayingTimeForAnalyticsEvent = {5, 10};
  MarkRecorder rec;
  StatListeners::Get()->push_back(&rec);
  // One update of 700000 ms passes both marks, yet a frame reports only one of them.
  SettingsStore::Update(700000);  // jumps both marks: only the first is reported
  EXPECT_EQ(rec.marks, (std::vector<std::pair<int, int32_t>>{{0, 300}}));

  rec.marks.clear();
  SettingsStore::SetDefaults();
  // The reloaded total, 610000 ms, is already past the 600-second mark, so later frames fire none.
  SettingsStore::LoadText("TotalGameTime=610000\nInstallTime=5\n");
  for (int i = 0; i < 100; ++i) SettingsStore::Update(1000);
  EXPECT_TRUE(rec.marks.empty());
  EXPECT_EQ(SettingsStore::InstallTime, 5);  // only a fresh total stamps the install time
}

TEST_F(SettingsStoreTest, TotalGameTimeKeepsCountingPast24Days) {
  // 2147483000 lies just under 2^31 - 1 ms, about 24.8 days.
  SettingsStore::TotalGameTime = 2147483000LL;
  SettingsStore::Update(66);
  SettingsStore::Update(66);
  SettingsStore::Update(1000);
  // 2147483000 + 66 + 66 + 1000 = 2147484132, past the 32-bit limit with no wrap.
  EXPECT_EQ(SettingsStore::TotalGameTime, 2147484132LL);
}

TEST_F(SettingsStoreTest, RateAndSurveyPromptRules) {
  gameplayParams.RateGameStartLevel = {10, 0};
  gameplayParams.RateGameFrequency = 3;
  gameplayParams.SurveyGameStartLevel = {5, 1};
  gameplayParams.SurveyGameFrequency = 0;
  struct Case {
    int32_t count;
    LevelWithType level;
    bool rate;
  };
  // With a frequency of 3, counts of 3 and 5 show at or after level 10, a count of 2 does not, and
  // neither do level 9 or a count of -1.
  for (Case c : {Case{3, {10, 0}, true}, Case{5, {11, 0}, true}, Case{2, {12, 0}, false},
                 Case{3, {9, 2}, false}, Case{-1, {20, 0}, false}, Case{3, {10, 1}, true}}) {
    SettingsStore::RateCount = c.count;
    EXPECT_EQ(ShouldShowRateScene(c.level), c.rate) << c.count << " " << c.level.level;
  }
  SettingsStore::SurveyCount = 0;
  // At the survey's start level 5, type 0 is still before the start level's type 1, so no survey.
  EXPECT_FALSE(ShouldShowSurveyScene({5, 0}));  // before by the type
  EXPECT_TRUE(ShouldShowSurveyScene({5, 1}));
  SettingsStore::SurveyCount = -1;
  // A count of -1 blocks the survey even past its start level.
  EXPECT_FALSE(ShouldShowSurveyScene({6, 0}));
}

}  // namespace
