// Every number read from a save is checked against what the game can write: too large, negative
// and far-future values are clamped or reset with a log line naming the key, so nothing that
// follows (play time, refill timers, counters) can overflow.
#include "game/core/settings/SavedRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/LevelPack.h"
#include "game/core/gui/OnScreenNotice.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/AchievementRegistry.h"
#include "game/meta/Achievement.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Scores.h"
#include "game/online/Players.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

namespace {

constexpr int64_t kNow = 1700000000;
constexpr int64_t kHalf = INT32_MAX / 2;

// Fixture that resets every global the loaders write to (clock, gameplay params, settings, lives
// timer, boosters, players, scores, level packs) before and after each test, so one test's loaded
// values cannot leak into the next.
class SavedRangeTest : public SaveFolderFixture {
 protected:
  // Loads one level pack named p with three levels so level names and progress keys have something
  // to resolve against, then captures log output into log.
  void SetUp() override {
    SaveFolderFixture::SetUp();
    now = kNow;
    gameplayParams = GameplayParams{};
    SettingsStore::SetDefaults();
    livesRefillTimer = LivesRefillTimer{};
    boosterHost = BoosterHost{};
    ClearPlayers();
    ClearScores();
    ClearLevelPacks();
    LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2, 3}\n}\n"));
    AddLocalizedStrings(u"player = Pebbler\n");
    // Each logged line is appended to log; the tests search it for the key name that a clamp or
    // reset must mention.
    SetLogCapture([this](const std::string& line) { log += line; });
  }
  // The capture is removed first because its lambda holds this, and the fixture is about to be
  // torn down.
  void TearDown() override {
    SetLogCapture(nullptr);
    ClearPlayers();
    ClearScores();
    ClearLevelPacks();
    DestroyAchievements();
    ClearLocalizedStrings();
    ResetGameplayParams();
    SettingsStore::SetDefaults();
    livesRefillTimer = LivesRefillTimer{};
    boosterHost = BoosterHost{};
    SaveFolderFixture::TearDown();
  }
  // Captured lines are concatenated without separators, so tests clear it right before the load
  // whose messages they check.
  std::string log;
};

// One saved number: how to write a value into its save format and load it, how to read the result
// back, and the inclusive range [lo, hi] the loaded value must fall in.
struct Key {
  const char* what;  // the key as the log names it
  std::function<void(const std::string& value)> load;
  std::function<int64_t()> read;
  int64_t lo, hi;
};

TEST_F(SavedRangeTest, EverySavedNumberIsReadWithinWhatTheGameCanWrite) {
  // Saved times may lie up to one day past the fixed clock; anything later counts as far-future.
  const int64_t latest = kNow + saved::kDaySeconds;
  auto settings = [](const std::string& text) { SettingsStore::LoadText(text); };
  // Builds a loader that feeds a single top-level line such as "InstallTime=-5".
  auto top = [&](const char* key) {
    return [=](const std::string& v) { settings(std::string(key) + "=" + v + "\n"); };
  };
  // Writes a full Money list of kMoneyCount entries, all 1 except the chosen slot; for slot 1 and
  // value 7 the list begins "1, 7, 1", so only that slot can trip the range check.
  auto money = [&](int slot) {
    return [=](const std::string& v) {
      std::string list;
      for (int i = 0; i < kMoneyCount; ++i) list += (i ? ", " : "") + (i == slot ? v : std::string("1"));
      settings("Money={ " + list + " }\n");
    };
  };
  // ASSERT_TRUE inside a lambda returns only from the lambda, so a failed write stops this load
  // but not the loop.
  auto players = [](const std::string& text) {
    ClearPlayers();
    ASSERT_TRUE(WriteSaveTextW("players.txt", Widen(text)));
    LoadPlayers("players.txt");
  };
  // Statistics is rebuilt before each parse so a value from an earlier key cannot remain.
  auto stats = [](const std::string& json) {
    statistics = Statistics();
    ASSERT_TRUE(statistics.LoadJson(json));
  };
  auto rfm = [](const std::string& text) {
    rfmHost = RFMHost{};
    rfmHost.LoadText(text);
  };
  // The daily bonus sequence is given two entries before any DailyBonuses text is loaded.
  gameplayParams.DailyBonusSequenceType = {1, 2};
  gameplayParams.DailyBonusSequenceNum = {1, 1};
  // Creates achievement x, which the "x Value" key later finds and casts to StepsAchievement to
  // read its Value.
  CreateAchievementsFromText("<DestroyChipsAchievement>\n{\nId=x\nSteps=5\n}\n");
  // Most counters are bounded by kHalf, times by latest, and TotalGameTime by a thousand times
  // latest. A DailyBonus unlock time may be one extra day ahead. Lives (Money[2]) may reach 105.
  const Key keys[] = {
      {"InstallTime", top("InstallTime"), [] { return SettingsStore::InstallTime; }, 0, latest},
      {"TotalGameTime", top("TotalGameTime"), [] { return SettingsStore::TotalGameTime; }, 0, latest * 1000},
      {"LightningBonusPower", top("LightningBonusPower"), [] { return SettingsStore::LightningBonusPower; }, 0, kHalf},
      {"BombBonusPower", top("BombBonusPower"), [] { return SettingsStore::BombBonusPower; }, 0, kHalf},
      {"NotificationRequestCounter", top("NotificationRequestCounter"),
       [] { return SettingsStore::NotificationRequestCounter; }, -kHalf, kHalf},
      {"FacebookRequestCounter", top("FacebookRequestCounter"), [] { return SettingsStore::FacebookRequestCounter; },
       -kHalf, kHalf},
      {"Money[0]", money(0), [] { return SettingsStore::Money[0]; }, 0, kHalf},
      {"Money[1]", money(1), [] { return SettingsStore::Money[1]; }, 0, kHalf},
      // Lives: rewards bring them past the maximum (5 here), a few at a time.
      {"Money[2]", money(2), [] { return SettingsStore::Money[2]; }, 0, 5 + 100},
      {"Money[6]", money(6), [] { return SettingsStore::Money[6]; }, 0, kHalf},
      {"<LivesRefillTimer> Time", [&](const std::string& v) { settings("<LivesRefillTimer>\n{\n   Time=" + v + "\n}\n"); },
       [] { return livesRefillTimer.time; }, 0, latest},
      {"<RemotePushTimer> Time",
       [&](const std::string& v) {
         // Clearing first keeps the freshly loaded timer at index 0, which the reader uses.
         SettingsStore::RemotePushTimers.clear();
         settings("<RemotePushTimer>\n{\n   Time=" + v + "\n   Id=a\n}\n");
       },
       [] { return SettingsStore::RemotePushTimers.at(0).time; }, 0, latest},
      {"Booster0 count", [&](const std::string& v) { settings("<BoosterHost>\n{\n   Booster0={ " + v + ", 1, 1, 0 }\n}\n"); },
       [] { return (int64_t)boosterHost.boosters[0].count; }, 0, kHalf},
      {"Booster0 start", [&](const std::string& v) { settings("<BoosterHost>\n{\n   Booster0={ 1, 1, 1, " + v + " }\n}\n"); },
       [] { return boosterHost.boosters[0].timer.time; }, 0, latest},
      {"DailyBonus0 amount",
       [&](const std::string& v) { settings("<DailyBonuses>\n{\n   Number=1\n   DailyBonus0={ 1, " + v + ", 0, 0 }\n}\n"); },
       [] { return DailyBonuses.empty() ? 0 : (int64_t)DailyBonuses[0].amount; }, 0, kHalf},
      {"DailyBonus0 unlock time",
       [&](const std::string& v) { settings("<DailyBonuses>\n{\n   Number=1\n   DailyBonus0={ 1, 1, " + v + ", 0 }\n}\n"); },
       [] { return DailyBonuses.empty() ? 0 : DailyBonuses[0].unlockTime; }, 0, latest + saved::kDaySeconds},
      {"ProgressMain[0]",
       [&](const std::string& v) { settings("<LevelPackProgress>\n{\n   Name=p\n   ProgressMain={ " + v + " }\n}\n"); },
       [] { return (int64_t)LevelPacks.packs[0]->Levels[0].progress; }, 0, kMaxLevelProgress},
      {"TriesMain[0]",
       [&](const std::string& v) { settings("<LevelPackProgress>\n{\n   Name=p\n   TriesMain={ " + v + " }\n}\n"); },
       [] { return (int64_t)LevelPacks.packs[0]->Levels[0].tries; }, 0, kHalf},
      {"<GameRequestTimer> Time",
       [&](const std::string& v) {
         // The request timer is nested inside the UserPlayer block, so the whole players file is
         // rewritten for each value.
         players("<UserPlayer>\n{\nId=me\n<GameRequestTimer>\n{\nType=1\nTime=" + v + "\nPlayerId=you\n}\n}\n");
       },
       [] { return LocalPlayer->RequestTimers.empty() ? 0 : LocalPlayer->RequestTimers[0]->Time; }, 0,
       latest},
      {"level001.lvl me",
       [&](const std::string& v) {
         ClearScores();
         // A scores line is a flat list of level, player and score triples.
         ASSERT_TRUE(WriteSaveText("scores.txt", "Scores={ level001.lvl,me," + v + " }\n"));
         LoadScores("scores.txt");
       },
       [] { return (int64_t)GetPlayerScore("me", "level001.lvl"); }, 0, kHalf},
      {"TotalScore", [&](const std::string& v) { stats("{\"TotalScore\": " + v + "}"); },
       [] { return (int64_t)statistics.Get(kStatTotalScore); }, 0, kHalf},
      {"Chains[3]", [&](const std::string& v) { stats("{\"Chains\": [0, 0, 0, " + v + "]}"); },
       [] { return (int64_t)statistics.Get(kStatChains, 3); }, 0, kHalf},
      {"CurrentGameSession", [&](const std::string& v) { stats("{\"CurrentGameSession\": " + v + "}"); },
       [] { return (int64_t)statistics.sessionCount; }, 0, kHalf},
      {"PlayingDay", [&](const std::string& v) { rfm("PlayingDay=" + v + "\n"); },
       [] { return (int64_t)rfmHost.PlayingDay; }, 0, kHalf},
      {"activation time", [&](const std::string& v) { rfm("Activations={ " + v + " }\n"); },
       [] { return rfmHost.Activations.empty() ? 0 : rfmHost.Activations[0].time; }, 0, latest},
      {"x Value",
       [&](const std::string& v) { ReadAchievementProgressText("<Progress>\n{\nId=x\nValue=" + v + "\n}\n"); },
       [] { return (int64_t) static_cast<StepsAchievement*>(FindAchievement("x"))->Value; }, 0, kHalf},
  };
  // Too large, negative, far in the future (the year 5138), and past every 64-bit number.
  for (const char* value : {"9223372036854775807", "-9223372036854775807", "-5", "99999999999", "2147483647", "999"}) {
    // Every value is tried against every key, so each loader sees the largest value, negative
    // values, a far-future time, INT32_MAX and a small value.
    for (const Key& k : keys) {
      // The trace names the key and value in any failure message, since one test covers every
      // combination.
      SCOPED_TRACE(std::string(k.what) + " = " + value);
      log.clear();
      k.load(value);
      const int64_t v = k.read();
      EXPECT_GE(v, k.lo);
      EXPECT_LE(v, k.hi);
      // strtoll turns the text back into the number that was stored. With value "999" and key
      // Money[2], stored is 999, which exceeds 105, so the log must contain "Money[2]". With "-5"
      // and NotificationRequestCounter, stored lies within [-kHalf, kHalf], so no line is
      // required.
      const int64_t stored = std::strtoll(value, nullptr, 10);
      // Only out-of-range values must be logged; an in-range value may be logged or not.
      if (stored < k.lo || stored > k.hi) {
        EXPECT_NE(log.find(k.what), std::string::npos) << log;
      }
    }
  }
}

// Saved maxima used to overflow the play-time sum and the lives refill.
TEST_F(SavedRangeTest, SavedMaximaNoLongerOverflow) {
  // Every value here sits at the top of int64_t. Lives (Money[2]) start at 0, so a refill is
  // pending.
  SettingsStore::LoadText("TotalGameTime=9223372036854775807\nInstallTime=9223372036854775807\n"
                          "Money={ 0, 0, 0 }\n<LivesRefillTimer>\n{\n   Time=9223372036854775807\n}\n");
  // One update adds play time; a positive total shows the sum did not wrap negative.
  SettingsStore::Update(16.0f);
  EXPECT_GT(SettingsStore::TotalGameTime, 0);
  // A future InstallTime is reset to no later than the current clock.
  EXPECT_LE(SettingsStore::InstallTime, kNow);
  // The refill runs again from now: a life comes back after one period.
  gameplayParams.LivesRefillTime = 1800;
  // With no lives and a 1800-second period, a refill must still be pending rather than already
  // due.
  EXPECT_GT(SecondsUntilLivesFull(), 0);
  // Moving the clock exactly one period past kNow must return one life, showing the refill
  // restarted from now and not from the saved maximum.
  now = kNow + 1800;
  livesRefillTimer.Update();
  EXPECT_EQ(Lives, 1);
  // A total already at the top of its type stays there.
  SettingsStore::TotalGameTime = INT64_MAX - 3;
  SettingsStore::Update(16.0f);
  EXPECT_EQ(SettingsStore::TotalGameTime, INT64_MAX);
}

// Level names that are no level of the list are refused with one line each: the player's level
// goes to the furthest open level (the avatar needs a mount to stand on), a score is dropped; the
// files are saved without them, so the next start is quiet.
TEST_F(SavedRangeTest, LevelNamesOutsideTheLevelListAreRefused) {
  LevelPacks.packs[0]->OpenFirstLevel();
  // After this, levels 1 and 2 are open and level 3 is closed, so level002.lvl is the furthest
  // open level that refused names fall back to.
  LevelPacks.packs[0]->OpenLevel(1, 0);  // levels 1 and 2 open
  struct Case {
    const char* stored;
    const char* expected;
  } cases[] = {{"../../../../x", "level002.lvl"},   {"level999.lvl", "level002.lvl"}, {"level02.lvl", "level002.lvl"},
               {"alchemy001.lvl", "level002.lvl"}, {"level001.lvl", "level001.lvl"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ClearPlayers();
    ASSERT_TRUE(WriteSaveTextW("players.txt", Widen(std::string("<UserPlayer>\n{\nId=me\nCurrentLevel=") + c.stored + "\n}\n")));
    log.clear();
    LoadPlayers("players.txt");
    ASSERT_NE(LocalPlayer, nullptr);
    EXPECT_EQ(LocalPlayer->CurrentLevel, c.expected);
    // A name counts as refused when loading changed it; only level001.lvl loads unchanged.
    const bool refused = std::string(c.stored) != c.expected;
    // Each refused name must produce exactly the line that names it, and an accepted name must
    // produce none.
    EXPECT_EQ(log.find("player's level " + std::string(c.stored) + " is") != std::string::npos, refused) << log;
    // A level number past the list is beyond the furthest open level; other names are none of the list.
    if (refused && std::string(c.stored) != "level999.lvl") {
      EXPECT_NE(log.find("is no level of the level list; set to level002.lvl"), std::string::npos) << log;
    }
    // The second load reads the file written back after the first one, which must now hold the
    // corrected level and log nothing.
    ClearPlayers();
    log.clear();
    LoadPlayers("players.txt");
    EXPECT_EQ(LocalPlayer->CurrentLevel, c.expected);
    EXPECT_EQ(log.find("player's level"), std::string::npos) << log;
  }
  ClearScores();
  // Two of the four triples name levels outside the list (level999.lvl and level003branch.lvl), so
  // only two scores may survive.
  ASSERT_TRUE(WriteSaveText("scores.txt", "Scores={ level001.lvl,me,50, level999.lvl,me,70, level003branch.lvl,you,9, level002.lvl,you,8 }\n"));
  log.clear();
  LoadScores("scores.txt");
  EXPECT_EQ(GetPlayerScore("me", "level001.lvl"), 50);
  EXPECT_EQ(GetPlayerScore("you", "level002.lvl"), 8);
  EXPECT_EQ(GetPlayerScore("me", "level999.lvl"), 0);
  EXPECT_EQ(GetPlayerScore("you", "level003branch.lvl"), 0);
  EXPECT_NE(log.find("score of me on level999.lvl, no level of the level list, dropped"), std::string::npos) << log;
  EXPECT_NE(log.find("score of you on level003branch.lvl"), std::string::npos) << log;
  ClearScores();
  log.clear();
  LoadScores("scores.txt");
  // After the rewrite only the two valid scores remain, and reloading drops nothing.
  EXPECT_EQ(LevelScores.size(), 2u);
  EXPECT_EQ(log.find("dropped"), std::string::npos) << log;
}

TEST(ResourceBar, CountsShowWithinWhatMakesSense) {
  // A negative count shows as "0", and a count above the lives cap is shown as "999+" rather than
  // in full.
  EXPECT_EQ(ResourceCountText(-2147483648LL, kShownDiamondsCap), "0");
  EXPECT_EQ(ResourceCountText(523, kShownDiamondsCap), "523");
  EXPECT_EQ(ResourceCountText(2147483647, kShownLivesCap), "999+");
  EXPECT_EQ(ResourceCountText(5, kShownLivesCap), "5");
}

}  // namespace
