/*
 * Tests the lives refill timer against saved games. The fixture writes a checksummed settings file
 * holding a lives count and a refill start, then loads it. Tests then call Update, RefillLives,
 * SpendLife or SecondsUntilLivesFull and check lives, the stored start, save writes, the
 * money-earned statistic and analytics broadcasts. Reload clears memory and reads the file again,
 * so a case can confirm that what changed was also saved.
 */
#include "game/meta/LivesRefillTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/Online.h"

namespace {

// Marks a stopped timer; the start helper turns it into a stored start of 0, which never counts as
// due.
constexpr int64_t kStopped = INT64_MIN;

// Keeps the kind and source of each resource-added broadcast; a refilled life shows as kind 2 from
// source 13.
struct ResourceRecorder : AnalyticsSystem {
  std::vector<int32_t> kinds, sources;
  void OnResourceAdded(int32_t kind, int32_t, int32_t source, const LevelWithType&) override {
    kinds.push_back(kind);
    sources.push_back(source);
  }
};

class LivesRefill : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    gameplayParams = GameplayParams{};  // 5 lives, 3600 s
    livesRefillTimer = LivesRefillTimer{};
    statistics = Statistics{};
    SettingsStore::SetDefaults();
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&events);
  }
  void TearDown() override {
    GameEventBus::ResetState();
    SettingsStore::SetDefaults();
    livesRefillTimer = LivesRefillTimer{};
    SaveFolderFixture::TearDown();
  }
  // A saved game with these lives and refill start, loaded as the game does.
  void LoadSaved(int lives, int64_t start) {
    // Lives go in as the third Money entry and the start as the timer block's Time; the text
    // passes through WithChecksum before it is written.
    WritePlain("settings.txt", WithChecksum("Money={ 0, 0, " + std::to_string(lives) + " }\n<LivesRefillTimer>\n{\n   Time=" +
                                                std::to_string(start) + "\n}\n"));
    SettingsStore::LoadFrom("settings.txt");
  }
  // What the next start would read back.
  void Reload() {
    // Settings and timer are cleared and the store re-initialised first, so only what reached
    // settings.txt can come back.
    SettingsStore::SetDefaults();
    livesRefillTimer = LivesRefillTimer{};
    GetStore().Init();
    SettingsStore::LoadFrom("settings.txt");
  }

  ResourceRecorder events;
};

TEST_F(LivesRefill, FrameRefillsWholePeriodsAcrossARestart) {
  struct Case {
    const char* what;
    int lives;
    int64_t startAgo;  // seconds before now, or kStopped
    int livesAfter;
    int64_t startAfterAgo;
    int saves;
  };
  const int64_t P = 3600;
  auto start = [this](int64_t ago) { return ago == kStopped ? 0 : now - ago; };
  for (const Case& c : {
           // Worked case: the start is 9000 s ago with a 3600 s period, so two whole periods add 2
           // lives (2 to 4). The start moves forward 7200 s to 1800 s ago, keeping the half period
           // already run.
           Case{"2 of 5, 2.5 periods", 2, P * 5 / 2, 4, P / 2, 1},
           Case{"4 of 5, 3 periods", 4, 3 * P, 5, kStopped, 1},
           Case{"2 of 5, 10 periods: surplus dropped", 2, 10 * P, 5, kStopped, 1},
           Case{"just short of a period", 3, P - 1, 3, P - 1, 0},
           Case{"exactly one period", 3, P, 4, 0, 1},
           Case{"stopped timer", 2, kStopped, 2, kStopped, 0},
           Case{"clock set back before the start: it reads as now", 2, -500, 2, 0, 0},
       }) {
    SCOPED_TRACE(c.what);
    events.kinds.clear();
    statistics = Statistics{};
    LoadSaved(c.lives, start(c.startAgo));
    // Counted from here so only saves made by Update show.
    writes = 0;
    livesRefillTimer.Update();
    EXPECT_EQ(Lives, c.livesAfter);
    EXPECT_EQ(livesRefillTimer.time, start(c.startAfterAgo));
    EXPECT_EQ(writes, c.saves);
    // Each life counted once: one broadcast (life, from the timer) and one statistics step.
    const int gained = c.livesAfter - c.lives;
    // Index 2 of the money-earned statistic counts lives, matching resource kind 2.
    EXPECT_EQ(statistics.Get(kStatMoneyEarned, 2), gained);
    EXPECT_EQ(events.kinds, std::vector<int32_t>(gained, 2));
    EXPECT_EQ(events.sources, std::vector<int32_t>(gained, 13));
    events.sources.clear();
    // A case that did not save would read back the original file, so only saving cases are
    // reloaded.
    if (c.saves) {
      Reload();
      EXPECT_EQ(Lives, c.livesAfter);
      EXPECT_EQ(livesRefillTimer.time, start(c.startAfterAgo));
    }
  }
}

TEST_F(LivesRefill, RefillAtTheMaximumStopsTheTimerAndSaves) {
  LoadSaved(5, now - 100);
  // No Update runs here, so the timer's clock is set by hand before RefillLives.
  livesRefillTimer.now = now;
  writes = 0;
  RefillLives();
  EXPECT_EQ(livesRefillTimer.time, 0);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, 2), 0);
}

TEST_F(LivesRefill, NoPeriodMeansNoRefill) {
  for (int period : {0, -60}) {
    gameplayParams.LivesRefillTime = period;
    LoadSaved(1, now - 100000);
    livesRefillTimer.Update();
    RefillLives();
    EXPECT_EQ(Lives, 1) << period;
    EXPECT_EQ(SecondsUntilLivesFull(), 0) << period;
  }
}

TEST_F(LivesRefill, DamagedSavesReadSafely) {
  LoadSaved(-3, 0);
  EXPECT_EQ(Lives, 0);
  // A start far in the past counts in 64 bits: no wrap into "not due".
  LoadSaved(1, 1);
  // With a start of 1 second, a huge count of periods has passed; lives stop at the maximum of 5
  // and the timer stops.
  livesRefillTimer.Update();
  EXPECT_EQ(Lives, 5);
  EXPECT_EQ(livesRefillTimer.time, 0);
}

TEST_F(LivesRefill, SecondsUntilFull) {
  Lives = 2;
  livesRefillTimer.time = now - 3000;
  livesRefillTimer.now = now;
  // 3000 s into the period with 3 lives missing: 600 s finish this period, then 2 whole periods
  // follow.
  EXPECT_EQ(SecondsUntilLivesFull(), 2 * 3600 + 600);
  Lives = 5;
  livesRefillTimer.time = 0;
  EXPECT_EQ(SecondsUntilLivesFull(), -3600);  // full: callers do not ask
}

TEST_F(LivesRefill, SpendingALifeStartsTheTimerOnce) {
  Lives = 1;
  writes = 0;
  SpendLife();
  EXPECT_EQ(Lives, 0);
  EXPECT_EQ(livesRefillTimer.time, now);
  now += 100;
  SpendLife();  // floored, and the running period keeps its start
  EXPECT_EQ(Lives, 0);
  EXPECT_EQ(livesRefillTimer.time, now - 100);
  // Both spends save, even the second, which changed neither lives nor start.
  EXPECT_EQ(writes, 2);
}

// A start of 0 or below is not due; 4599 - 1000 is 3599, one second short, while 4600 is due. A
// period of 0 is never due here. In the last case the start stays 64-bit, lies after now and so is
// not due.
TEST(LivesRefillDue, OneRule) {
  struct Case {
    int64_t start, now;
    int32_t period;
    bool due;
  };
  for (Case c : {Case{0, 5000, 3600, false}, Case{-7, 5000, 3600, false}, Case{1000, 4599, 3600, false},
                 Case{1000, 4600, 3600, true}, Case{1000, 9000000000LL, 3600, true},
                 Case{1000, 999999, 0, false}, Case{4294967296LL + 1000, 4600, 3600, false}})
    EXPECT_EQ(LivesRefillTimer::IsDue(c.start, c.now, c.period), c.due) << c.start << " " << c.now;
}

}  // namespace
