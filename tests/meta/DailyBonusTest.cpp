/*
 * Tests the daily-bonus sequence (restart, unlock at local midnight, claim, acknowledge, load
 * rules, rewards) and the building blocks that share the settings file. The fixture gives each
 * test a three-day sequence, an empty DailyBonuses list, the UTC zone and a recorder hooked into
 * the stat listeners. Each test then moves the global `now` and calls the sequence functions in
 * game order: RestartDailyBonuses, then UnlockDueDailyBonuses, ClaimDailyBonus and
 * AcknowledgeDailyBonus. Day states run 0 while locked, 1 once claimable, 2 once claimed and 3
 * once acknowledged. BuildingsTest reuses the fixture and also clears the registered buildings.
 */
#include "game/meta/DailyBonus.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/loop/Frame.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/Buildings.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/online/Online.h"

namespace {

// Seconds in one day; after a claim the later days of the sequence sit whole multiples of this
// apart, starting from the claim time.
constexpr int64_t kDay = 86400;
// 2023-11-15 00:00 UTC.
constexpr int64_t kUtcMidnight = 1700006400;

// Puts both analytics callbacks into one ordered list, so a test checks the kind of reward and the
// order of reports with one comparison; SetUp registers it as a stat listener.
struct RewardRecorder : AnalyticsSystem {
  // kind or booster id, amount, source; boosters are told apart by `booster`.
  std::vector<std::tuple<bool, int32_t, int32_t, int32_t>> events;
  void OnResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType&) override {
    events.push_back({false, kind, amount, source});
  }
  void OnBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType&) override {
    events.push_back({true, item, amount, source});
  }
};

// The local zone is set per test with POSIX rules, so no zone database is needed.
class ZoneGuard {
 public:
  // Remembers TZ only if it was set, so the destructor can either restore it or remove it; the 1
  // passed to setenv overwrites any current value.
  explicit ZoneGuard(const char* tz) {
    if (const char* old = getenv("TZ")) had = true, saved = old;
    setenv("TZ", tz, 1);
  }
  ~ZoneGuard() {
    if (had)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
  }

 private:
  bool had = false;
  std::string saved;
};

using Day = std::tuple<int32_t, int32_t, int64_t, int32_t>;
// Snapshot of each day as (type, amount, unlockTime, state), so a test compares the whole sequence
// with one EXPECT_EQ.
std::vector<Day> Days() {
  std::vector<Day> out;
  for (const DailyBonus& d : DailyBonuses) out.push_back({d.type, d.amount, d.unlockTime, d.state});
  return out;
}
std::vector<int32_t> States() {
  std::vector<int32_t> out;
  for (const DailyBonus& d : DailyBonuses) out.push_back(d.state);
  return out;
}

class DailyBonusTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    // Type and amount pairs 1/2, 2/5 and 4/1 become days 0 to 2 at each restart, as the expected
    // Days() values below show.
    gameplayParams = GameplayParams{};
    gameplayParams.DailyBonusSequenceType = {1, 2, 4};
    gameplayParams.DailyBonusSequenceNum = {2, 5, 1};
    boosterHost = BoosterHost{};
    statistics = Statistics{};
    SettingsStore::SetDefaults();
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&events);
    // Every test starts with no days until it calls RestartDailyBonuses or loads a block.
    DailyBonuses.clear();
  }
  void TearDown() override {
    DailyBonuses.clear();
    GameEventBus::ResetState();
    SettingsStore::SetDefaults();
    gameplayParams = GameplayParams{};
    SaveFolderFixture::TearDown();
  }
  // The block, then what the end of the settings load runs.
  void Load(const std::string& body) {
    // Reads only the daily-bonus block, then runs the end-of-load rules; the LoadRules cases need
    // both steps, since the settling is what unlocks, moves and restarts days.
    ScriptReader reader(body);
    LoadDailyBonuses(reader);
    SettleDailyBonusesAfterLoad();
  }

  // Built before each test body runs, so every test starts in UTC, and TZ is restored when the
  // fixture is destroyed.
  ZoneGuard zone{"UTC0"};
  RewardRecorder events;
};

TEST_F(DailyBonusTest, NextDayUnlocksAtLocalMidnightInEveryZone) {
  struct Zone {
    const char* tz;
    int64_t eastOfUtc;  // seconds
  };
  // POSIX zone strings carry the sign reversed: "JST-9" lies 9 hours east of UTC and "EST5" 5
  // hours west, which is why eastOfUtc is +32400 and -18000.
  for (Zone z : {Zone{"UTC0", 0}, Zone{"JST-9", 9 * 3600}, Zone{"EST5", -5 * 3600}}) {
    ZoneGuard guard(z.tz);
    // For JST-9 this is kUtcMidnight - 32400; the next day unlocks on the local date change and
    // not a full day after the claim.
    const int64_t midnight = kUtcMidnight - z.eastOfUtc;  // local midnight starting the 15th
    now = midnight - 60;                                   // 23:59 on the 14th
    RestartDailyBonuses(false, false);
    UnlockDueDailyBonuses();
    ASSERT_EQ(ClaimDailyBonus(), 0) << z.tz;

    now = midnight - 1;
    UnlockDueDailyBonuses();
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 0, 0})) << z.tz;
    now = midnight;  // a minute after the claim, not a day
    UnlockDueDailyBonuses();
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 1, 0})) << z.tz;
    // CompareLocalDays gives -1 when the first time falls on an earlier local day, and 0 for any
    // two times on the same local day, even 86399 seconds apart.
    EXPECT_EQ(CompareLocalDays(midnight - 1, midnight), -1) << z.tz;
    EXPECT_EQ(CompareLocalDays(midnight + kDay - 1, midnight), 0) << z.tz;
  }
}

// With all three days long overdue, one pass still unlocks only day 0 and saves once; a second
// pass changes nothing, so writes stays one higher.
TEST_F(DailyBonusTest, OnlyTheFirstDueDayUnlocksAndAClaimMovesTheRest) {
  RestartDailyBonuses(false, false);
  EXPECT_EQ(dailyCheckCountdown, 0.0f);
  now += 5 * kDay;  // every day is due by its time
  const int before = writes;
  UnlockDueDailyBonuses();
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 0, 0}));
  EXPECT_EQ(writes, before + 1);
  UnlockDueDailyBonuses();  // nothing changes, nothing is written
  EXPECT_EQ(writes, before + 1);
  EXPECT_TRUE(IsDailyBonusAvailable());
  // Day 1 was due one day after the restart, and five days have passed, so it is 1 - 5 = -4 days
  // away.
  EXPECT_EQ(SecondsUntilNextDailyBonus(), -4 * (int32_t)kDay);  // the nearest locked day

  EXPECT_EQ(ClaimDailyBonus(), 0);
  // The claim leaves day 0 at state 2 and moves days 1 and 2 to one and two days after the claim
  // time.
  EXPECT_EQ(Days(), (std::vector<Day>{{1, 2, 1700000000, 2}, {2, 5, now + kDay, 0}, {4, 1, now + 2 * kDay, 0}}));
  EXPECT_FALSE(IsDailyBonusAvailable());
  // Nothing is claimable once day 0 is claimed, so the claim returns -1 and not a day index.
  EXPECT_EQ(ClaimDailyBonus(), -1);
  EXPECT_EQ(SecondsUntilNextDailyBonus(), (int32_t)kDay);
  AcknowledgeDailyBonus();
  EXPECT_EQ(States(), (std::vector<int32_t>{3, 0, 0}));
}

// Claims come 23 hours apart, yet each falls on the next local date, so each day unlocks in turn;
// the loop leaves the third day claimed but not acknowledged.
TEST_F(DailyBonusTest, TheLastDayRestartsFromTomorrow) {
  RestartDailyBonuses(false, false);
  int64_t claimedAt = 0;
  for (int day = 0; day < 3; ++day) {
    UnlockDueDailyBonuses();
    claimedAt = now;
    ASSERT_EQ(ClaimDailyBonus(), day);
    if (day < 2) AcknowledgeDailyBonus();
    now += kDay - 3600;  // an hour earlier each day: still the next calendar day
  }
  now = claimedAt;
  // Claiming the last day restarts the whole sequence from the day after the claim, with every
  // state back at 0.
  EXPECT_EQ(Days(), (std::vector<Day>{{1, 2, claimedAt + kDay, 0}, {2, 5, claimedAt + 2 * kDay, 0},
                                      {4, 1, claimedAt + 3 * kDay, 0}}));
  EXPECT_EQ(dailyCheckCountdown, 0.0f);
  const int before = writes;
  AcknowledgeDailyBonus();  // the claimed day went with the restart
  // The restart cleared the claimed state, so acknowledging finds nothing to change and saves
  // nothing.
  EXPECT_EQ(writes, before);
  EXPECT_EQ(SecondsUntilNextDailyBonus(), (int32_t)kDay);

  DailyBonuses.clear();
  EXPECT_EQ(SecondsUntilNextDailyBonus(), kNoNextDailyBonusSeconds);
  EXPECT_FALSE(IsBigRewardDayAvailable());
  DailyBonuses.push_back({1, 1, now - (int64_t)INT32_MAX * 4, 0});
  // The gap of -4 * INT32_MAX seconds does not fit in 32 bits and comes back as INT32_MIN instead
  // of wrapping.
  EXPECT_EQ(SecondsUntilNextDailyBonus(), INT32_MIN);
}

TEST_F(DailyBonusTest, LoadRules) {
  const int64_t t = 1700000000;
  struct Case {
    const char* what;
    std::string body;
    std::vector<Day> expected;
  };
  const std::string ts = std::to_string(t);
  const std::string past = std::to_string(t - 2 * kDay);
  const std::string later = std::to_string(t + kDay);
  for (const Case& c : {
           // Fields a stored list omits keep the restart's values: "DailyBonus0={ 8 }" gives type
           // 8 with the restart's amount 2 and unlock time t, then unlocks to state 1. The count
           // is cut back to the longer of the sequence and the stored days, so 2000000000 gives
           // three days.
           Case{"stored days; a stored claim reads done, the first due day unlocks",
                "Number=3\nDailyBonus0={ 1, 9, " + past + ", 2 }\nDailyBonus1={ 2, 8, " + past +
                    ", 0 }\nDailyBonus2={ 4, 7, " + ts + ", 0 }\n",
                {{1, 9, t - 2 * kDay, 3}, {2, 8, t - 2 * kDay, 1}, {4, 7, t, 0}}},
           Case{"states outside 0 to 3 read 0", "Number=2\nDailyBonus0={ 1, 1, " + later + ", 7 }\nDailyBonus1={ 1, 1, " + later + ", -1 }\n",
                {{1, 1, t + kDay, 0}, {1, 1, t + kDay, 0}}},
           Case{"short and missing lists keep what they do not hold",
                "Number=3\nDailyBonus0={ 8 }\nDailyBonus1={ 5, 6, " + later + " }\nDailyBonus2={ }\n",
                {{8, 2, t, 1}, {5, 6, t + kDay, 0}, {4, 1, t + 2 * kDay, 0}}},
           Case{"a count past the sequence and the stored days is clamped",
                "Number=2000000000\nDailyBonus0={ 1, 3, " + later + ", 3 }\n",
                {{1, 3, t + kDay, 3}, {2, 5, t + kDay, 0}, {4, 1, t + 2 * kDay, 0}}},
           Case{"days past a sequence the data has since shortened stay",
                "Number=5\nDailyBonus0={ 1, 1, " + past + ", 3 }\nDailyBonus1={ 2, 2, " + past +
                    ", 3 }\nDailyBonus2={ 4, 3, " + past + ", 3 }\nDailyBonus3={ 2, 4, " + past +
                    ", 0 }\nDailyBonus4={ 1, 5, " + later + ", 0 }\n",
                {{1, 1, t - 2 * kDay, 3}, {2, 2, t - 2 * kDay, 3}, {4, 3, t - 2 * kDay, 3}, {2, 4, t - 2 * kDay, 1},
                 {1, 5, t + kDay, 0}}},
           Case{"unlock times past the sequence's days ahead restart now",
                "Number=2\nDailyBonus0={ 1, 1, 9223372036854775807, 0 }\nDailyBonus1={ 1, 1, -5, 0 }\n",
                {{1, 1, t, 1}, {1, 1, t, 0}}},
           Case{"a week ahead as a whole (the clock set back) moves back as a whole, in order",
                "Number=3\nDailyBonus0={ 1, 1, " + std::to_string(t + 2 * kDay) + ", 0 }\nDailyBonus1={ 1, 2, " +
                    std::to_string(t + 3 * kDay) + ", 0 }\nDailyBonus2={ 1, 3, " + std::to_string(t + 4 * kDay) + ", 0 }\n",
                {{1, 1, t + kDay, 0}, {1, 2, t + 2 * kDay, 0}, {1, 3, t + 3 * kDay, 0}}},
           Case{"set back by years, a day done: the days to come move as one",
                "Number=3\nDailyBonus0={ 1, 1, " + std::to_string(t + 800 * kDay) + ", 3 }\nDailyBonus1={ 1, 2, " +
                    std::to_string(t + 801 * kDay) + ", 0 }\nDailyBonus2={ 1, 3, " + std::to_string(t + 802 * kDay) + ", 0 }\n",
                {{1, 1, t, 3}, {1, 2, t + kDay, 0}, {1, 3, t + 2 * kDay, 0}}},
           Case{"a negative count gives none", "Number=-4\nDailyBonus0={ 1, 3, 1, 3 }\n", {}},
           Case{"no count gives none", "DailyBonus0={ 1, 3, 1, 3 }\n", {}},
           Case{"finished yesterday: a new sequence from today",
                "Number=2\nDailyBonus0={ 1, 1, " + past + ", 3 }\nDailyBonus1={ 1, 1, " + std::to_string(t - kDay) +
                    ", 2 }\n",
                {{1, 2, t, 1}, {2, 5, t + kDay, 0}, {4, 1, t + 2 * kDay, 0}}},
           Case{"finished today: kept", "Number=1\nDailyBonus0={ 1, 1, " + ts + ", 3 }\n", {{1, 1, t, 3}}},
       }) {
    // Resetting the clock and restarting before each load gives every case the same defaults for
    // the fields its lists leave out.
    now = t;
    RestartDailyBonuses(false, false);  // what the loader leaves before the settings
    Load(c.body);
    EXPECT_EQ(Days(), c.expected) << c.what;
  }
}

// The block comes before the money, the tutorials and the wheel in the file: its rules wait for
// the whole file, and the one save after the load writes all of it.
TEST_F(DailyBonusTest, TheLoadSavesNothingAndItsRulesRunOnTheWholeFile) {
  const int64_t t = 1700000000;
  now = t - 3 * kDay;
  RestartDailyBonuses(false, false);
  // A fourth day beyond the three-day sequence is kept by the load rules, so the saved Number
  // below reads 4.
  DailyBonuses.push_back({1, 6, t - kDay, 0});  // a day the data no longer has
  SettingsStore::Money[kMoneyFirst] = 42;
  // Wraps the text with its checksum in the same form the game writes, so the loads below accept
  // it.
  WritePlain("settings.txt", WithChecksum(SettingsStore::BuildText()));  // as the game saves it

  now = t;
  SettingsStore::SetDefaults();
  RestartDailyBonuses(false, false);  // what the loader leaves before the settings
  writes = 0;
  // LoadText applies the rules (day 0 unlocks) but never saves; only LoadFrom writes the file.
  EXPECT_TRUE(SettingsStore::LoadText(ReadPlain("settings.txt")));
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 0, 0, 0}));

  SettingsStore::SetDefaults();
  RestartDailyBonuses(false, false);
  SettingsStore::LoadFrom("settings.txt");
  EXPECT_EQ(writes, 1);
  const std::string text = ReadPlain("settings.txt");
  EXPECT_NE(text.find("Money={ 42, "), std::string::npos);
  // The single save after LoadFrom holds both the money read later in the file and the settled
  // days, showing the save runs after the whole file is read.
  EXPECT_NE(text.find("Number=4\n   DailyBonus0={ 1, 2, " + std::to_string(t - 3 * kDay) + ", 1 }"), std::string::npos);

  // Nothing due and nothing to settle: no save at all.
  writes = 0;
  SettingsStore::LoadFrom("settings.txt");
  EXPECT_EQ(writes, 0);
}

// Type 1 adds to Lives past LivesMaxValue (5 + 3 = 8) and is reported as resource kind 2. Type 2
// adds to the first money slot as kind 0. Types 4 to 8 add to booster type - 1. Negative amounts
// are reported but change no balance, and types 0, 3 and 9 give and report nothing. Every report
// has source 3.
TEST_F(DailyBonusTest, RewardsGoToTheirBalancesAndAreReported) {
  gameplayParams.LivesMaxValue = 5;
  struct Case {
    int32_t type, amount;
    int32_t lives, diamonds, boosters;  // boosters: the stock of id type - 1
    std::vector<std::tuple<bool, int32_t, int32_t, int32_t>> events;
  };
  for (const Case& c : {
           Case{1, 3, 8, 0, 0, {{false, 2, 3, 3}}},  // past the lives maximum
           Case{1, -2, 5, 0, 0, {{false, 2, -2, 3}}},
           Case{2, 40, 5, 40, 0, {{false, 0, 40, 3}}},
           Case{4, 2, 5, 0, 2, {{true, 3, 2, 3}}},
           Case{4, -1, 5, 0, 0, {{true, 3, -1, 3}}},
           Case{8, 1, 5, 0, 1, {{true, 7, 1, 3}}},
           Case{0, 10, 5, 0, 0, {}},
           Case{3, 10, 5, 0, 0, {}},
           Case{9, 10, 5, 0, 0, {}},
       }) {
    // Lives, money, boosters, statistics and the recorder are reset for each case, so every case
    // starts with Lives at 5 and empty balances.
    SettingsStore::SetDefaults();
    boosterHost = BoosterHost{};
    statistics = Statistics{};
    events.events.clear();
    GiveDailyBonusReward(c.type, c.amount);
    EXPECT_EQ(Lives, c.lives) << c.type << " " << c.amount;
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], c.diamonds) << c.type;
    if (c.type >= 4 && c.type <= 8) {
      EXPECT_EQ(boosterHost.boosters[c.type - 1].count, (uint32_t)c.boosters) << c.type;
    }
    EXPECT_EQ(events.events, c.events) << c.type << " " << c.amount;
    // Money-earned slot 2 counts only positive type-1 amounts, so -2 adds 0.
    EXPECT_EQ(statistics.Get(kStatMoneyEarned, 2), c.type == 1 ? std::max(c.amount, 0) : 0);
    EXPECT_EQ(statistics.Get(kStatMoneyEarned, 0), c.diamonds);
  }
}

TEST_F(DailyBonusTest, AClaimIsWrittenToTheSettings) {
  RestartDailyBonuses(false, false);
  UnlockDueDailyBonuses();
  ClaimDailyBonus();
  const std::string text = ReadPlain("settings.txt");
  // The claim itself saved the settings, and the file matches a fresh build of the current state,
  // checksum included.
  EXPECT_EQ(text, WithChecksum(SettingsStore::BuildText()));
  EXPECT_NE(text.find("Money={ 0, 0, 7, 0, 0, 0, 0 }\n"), std::string::npos);
  EXPECT_NE(text.find("<DailyBonuses>\n{\n   Number=3\n   DailyBonus0={ 1, 2, 1700000000, 2 }\n"
                      "   DailyBonus1={ 2, 5, 1700086400, 0 }\n   DailyBonus2={ 4, 1, 1700172800, 0 }\n}\n"
                      "<Tutorials>\n"),
            std::string::npos);

  // The next start reads the claim as done and has nothing to claim today.
  DailyBonuses.clear();
  SettingsStore::LoadFrom("settings.txt");
  // A stored state 2 loads as 3, and day 1 is not yet due, so nothing is claimable on the next
  // start.
  EXPECT_EQ(States(), (std::vector<int32_t>{3, 0, 0}));
}

TEST_F(DailyBonusTest, BigRewardDayFollowsTheFirstClaimableDay) {
  // The big-reward flag is false while day 0 is claimable and turns true once day 1 unlocks a day
  // after the claim.
  gameplayParams.DailyBonusBigRewardDay = {2};
  RestartDailyBonuses(false, false);
  UnlockDueDailyBonuses();
  EXPECT_FALSE(IsBigRewardDayAvailable());
  ClaimDailyBonus();
  now += kDay;
  UnlockDueDailyBonuses();
  EXPECT_TRUE(IsBigRewardDayAvailable());
}

// ---- Buildings ----

struct Tower : Building {
  // A minimal building used only here: its constructor sets the block name, and it writes and
  // reads one Level entry.
  int32_t level = 0;
  Tower() { name = "Tower"; }
  void Write(ScriptWriter& w) const override { w.WriteEntry("Level", level); }
  void Read(const ScriptReader& r) override { r.GetInt("Level", level); }
};

class BuildingsTest : public DailyBonusTest {
 protected:
  // Registered buildings are cleared before the parent's teardown, so a Tower from one test never
  // shows up in the next test's settings text.
  void TearDown() override {
    ClearBuildings();
    DailyBonusTest::TearDown();
  }
};

TEST_F(BuildingsTest, NoneRegisteredWritesNoBlockAndForeignBlocksLoad) {
  // With nothing registered, BuildText writes no building block at all.
  EXPECT_EQ(SettingsStore::BuildText().find("<Building>"), std::string::npos);
  // The unknown Mill block and the empty block are skipped without harm, and Music=0 written after
  // them still loads.
  SettingsStore::LoadText("<Building>\n{\n   Name=Mill\n   Level=3\n}\nMusic=0\n<Building>\n{\n}\n");
  EXPECT_FALSE(SettingsStore::Music);
  EXPECT_EQ(LoadBuildings("Mill"), nullptr);
}

TEST_F(BuildingsTest, ARegisteredKindRoundTrips) {
  auto* tower = new Tower;
  tower->level = 4;
  Buildings.push_back(tower);
  // The Tower block sits between the block before it and <Tutorials>, as the find below checks.
  const std::string text = SettingsStore::BuildText();
  EXPECT_NE(text.find("}\n<Building>\n{\n   Name=Tower\n   Level=4\n}\n<Tutorials>\n"), std::string::npos);
  tower->level = 0;
  // The unknown Mill block placed first does not stop the Tower block further on from restoring
  // level 4.
  SettingsStore::LoadText("<Building>\n{\n   Name=Mill\n   Level=9\n}\n" + text);
  EXPECT_EQ(tower->level, 4);
  EXPECT_EQ(LoadBuildings("Tower"), tower);
}

}  // namespace
