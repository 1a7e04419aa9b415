#include "game/meta/BoosterHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/RecordingNotifications.h"
#include "../common/SaveFolderFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Random.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/settings/SettingsStore.h"
#include "game/board/level/LevelPack.h"
#include "game/online/GameNotifications.h"

namespace {

struct BoosterRecorder : AnalyticsSystem {
  std::vector<int32_t> ids, sources;
  void OnBoosterAdded(int32_t item, int32_t, int32_t source, const LevelWithType&) override {
    ids.push_back(item);
    sources.push_back(source);
  }
};

class Boosters : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    boosterHost = BoosterHost{};
    // Booster i refills after i + 1 minutes once level i + 1 is completed; unlocks at level 2i.
    ResetGameplayParams();
    for (int i = 0; i < 13; ++i) {
      gameplayParams.BoosterRefillTime.push_back(i + 1);
      gameplayParams.BoosterRefillLevel.push_back(i + 1);
      gameplayParams.BoosterUnlockLevel.push_back(2 * i);
    }
    // One pack of levels 1 to 20, nothing completed yet.
    ClearLevelPacks();
    std::string levels;
    for (int i = 1; i <= 20; ++i) levels += (i > 1 ? ", " : "") + std::to_string(i);
    LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {" + levels + "}\n}\n"));
    backend = new RecordingNotificationBackend;
    gameNotifications->backend = backend;
    gameNotifications->enabled = true;
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&events);
  }
  void TearDown() override {
    GameEventBus::ResetState();
    gameNotifications->DeleteBackend();
    gameNotifications->enabled = false;
    boosterHost = BoosterHost{};
    ResetGameplayParams();
    ClearLevelPacks();
    SaveFolderFixture::TearDown();
  }
  BoosterState& B(int id) { return boosterHost.boosters[id]; }

  RecordingNotificationBackend* backend = nullptr;
  BoosterRecorder events;
};

TEST_F(Boosters, UseRefillAndFire) {
  BoosterState& shuffle = B(3);  // 4-minute refill, notification "shuffle_ready"
  shuffle.count = 2;
  shuffle.timer.time = now - 10;
  shuffle.UseOne();
  EXPECT_EQ(shuffle.count, 1u);
  EXPECT_FALSE(shuffle.IsTimerRunning());
  EXPECT_EQ(backend->cancelled, std::vector<std::string>{"shuffle_ready"});

  shuffle.UseOne();  // the last one: the refill starts, and the ready notice is due at its end
  EXPECT_EQ(shuffle.count, 0u);
  EXPECT_EQ(shuffle.timer.time, now);
  ASSERT_EQ(backend->scheduled.size(), 1u);
  EXPECT_EQ(backend->scheduled[0].name, "shuffle_ready");
  EXPECT_EQ(backend->scheduled[0].due, now + 240);

  now += 60;
  boosterHost.Update();
  EXPECT_EQ(shuffle.count, 0u);
  EXPECT_EQ(boosterHost.GetTimeLeft(3), 180u);
  EXPECT_FLOAT_EQ(boosterHost.GetTimerProgress(3), 0.25f);
  EXPECT_EQ(writes, 0);

  now += 180;
  boosterHost.Update();
  EXPECT_EQ(shuffle.count, 1u);
  EXPECT_FALSE(shuffle.IsTimerRunning());
  EXPECT_EQ(boosterHost.GetTimeLeft(3), 0u);
  EXPECT_EQ(events.ids, std::vector<int32_t>{3});
  EXPECT_EQ(events.sources, std::vector<int32_t>{13});
  EXPECT_EQ(writes, 1);

  shuffle.UseOne();
  shuffle.UseOne();  // never below 0
  EXPECT_EQ(shuffle.count, 0u);
}

TEST_F(Boosters, TimeClosedGivesOneBoosterAndTwoFiresSaveOnce) {
  B(3).timer.time = now - 10 * 60 * 60;  // many periods while the game was closed
  B(8).timer.time = now - 9 * 60;       // exactly its period
  B(9).timer.time = now - 60;           // not yet
  boosterHost.Update();
  EXPECT_EQ(B(3).count, 1u);
  EXPECT_EQ(B(8).count, 1u);
  EXPECT_EQ(B(9).count, 0u);
  EXPECT_EQ(events.ids, (std::vector<int32_t>{3, 8}));
  EXPECT_EQ(writes, 1);
  boosterHost.Update();
  EXPECT_EQ(B(3).count, 1u);
  EXPECT_EQ(writes, 1);
}

TEST_F(Boosters, RefreshFollowsTheCompletedLevels) {
  // Nothing completed: a timer started by a use is stopped, nothing new starts.
  B(4).UseOne();
  ASSERT_TRUE(B(4).IsTimerRunning());
  boosterHost.RefreshAvailability();
  EXPECT_FALSE(B(4).IsTimerRunning());
  EXPECT_EQ(backend->cancelled.back(), "add_lightning_ready");
  for (int id = 0; id < 13; ++id) EXPECT_FALSE(B(id).IsTimerRunning()) << id;

  // Levels 1 to 5 completed, 6 open: boosters 0 to 4 at 0 start refilling (a held one does not),
  // and a running timer of a booster whose level is not completed stops.
  ScriptReader progress("<LevelPackProgress>\n{\n Name = {p}\n ProgressMain = {2, 3, 4, 2, 2, 1}\n}\n");
  LoadLevelPackProgress(progress);
  B(2).count = 1;
  B(9).timer.time = now - 5;
  boosterHost.RefreshAvailability();
  for (int id = 0; id < 13; ++id)
    EXPECT_EQ(B(id).IsTimerRunning(), id == 0 || id == 1 || id == 3 || id == 4) << id;
  EXPECT_EQ(B(3).timer.time, now);
  EXPECT_TRUE(boosterHost.IsUnlocked(3));  // unlock level 6 reached: level 6 is open
  EXPECT_FALSE(boosterHost.IsUnlocked(4));
}

TEST_F(Boosters, ShortListsMeanNoUnlockAndNoRefill) {
  gameplayParams.BoosterRefillTime = {5, 5};
  gameplayParams.BoosterRefillLevel = {1};
  gameplayParams.BoosterUnlockLevel = {0, 0, 0};
  B(5).UseOne();
  EXPECT_TRUE(backend->scheduled.empty());  // no period: no "ready" notice
  now += 100000;
  boosterHost.Update();
  EXPECT_EQ(B(5).count, 0u);
  EXPECT_EQ(boosterHost.GetTimeLeft(5), 0u);
  EXPECT_EQ(boosterHost.GetTimerProgress(5), 0.0f);
  EXPECT_FALSE(boosterHost.IsUnlocked(5));
  EXPECT_FALSE(IsBoosterRefillEnabled(5));
  EXPECT_EQ(boosterHost.GetTimeLeft(13), 0u);
  EXPECT_EQ(boosterHost.GetTimerProgress(-1), 0.0f);
}

TEST_F(Boosters, GiveAndGiveRandom) {
  boosterHost.Give(13, 5);  // ignored
  boosterHost.Give(4, 3);
  EXPECT_EQ(B(4).count, 3u);
  EXPECT_TRUE(B(4).owned);
  boosterHost.Give(4, 0xFFFFFFFFu);
  EXPECT_EQ(B(4).count, 0xFFFFFFFFu);  // saturates

  // None of 3..7 unlocked (the last open level is below every unlock level, no early unlock).
  gameplayParams.BoosterUnlockLevel.assign(13, 1000);
  BoosterHost before = boosterHost;
  EXPECT_FALSE(boosterHost.GiveRandom());
  for (int id = 0; id < 13; ++id) EXPECT_EQ(B(id).count, before.boosters[id].count) << id;
  EXPECT_TRUE(events.ids.empty());

  B(6).unlocked = true;
  B(6).timer.time = now - 5;
  GameSrand(7);
  EXPECT_TRUE(boosterHost.GiveRandom());
  EXPECT_EQ(B(6).count, 1u);
  EXPECT_FALSE(B(6).owned);
  EXPECT_FALSE(B(6).IsTimerRunning());
  EXPECT_EQ(events.ids, std::vector<int32_t>{6});
  EXPECT_EQ(events.sources, std::vector<int32_t>{7});
}

// The stock holds one record a row of the booster table, saved under the row's number.
TEST_F(Boosters, OneRecordPerBoosterKind) {
  static_assert(BoosterHost::kBoosterCount == kBoosterKindCount);
  ASSERT_EQ(std::size(boosterHost.boosters), (size_t)kBoosterKindCount);
  for (int id = 0; id < kBoosterKindCount; ++id) EXPECT_EQ(B(id).id, (uint32_t)id);
  ScriptWriter w(0);
  boosterHost.Save(w, "<BoosterHost>");
  const std::string text = w.Text();
  for (int id = 0; id <= kBoosterKindCount; ++id)
    EXPECT_EQ(text.find("Booster" + std::to_string(id) + "=") != std::string::npos, id < kBoosterKindCount) << id;
  // The video's prizes are the start boosters the selection asks about.
  EXPECT_FALSE(boosterHost.IsAnyStartBoosterUnlocked());
  B(VideoOfferBooster(CountVideoOfferBoosters() - 1)).unlocked = true;
  EXPECT_TRUE(boosterHost.IsAnyStartBoosterUnlocked());
}

TEST_F(Boosters, SettingsBlockLinesAndDamagedEntries) {
  now = 4100000000LL;  // after 2038
  B(0).count = 4;
  B(0).owned = true;
  B(3).unlocked = true;
  B(3).timer.time = 4294967296LL + 77;  // only the low 32 bits are kept
  B(12).timer.time = 4000000000LL;      // after 2038: still read back whole
  ScriptWriter w(0);
  boosterHost.Save(w, "<BoosterHost>");
  const std::string text = w.Text();
  EXPECT_EQ(text.rfind("<BoosterHost>\n{\n   Booster0={ 4, 1, 0, 0 }\n   Booster1={ 0, 0, 0, 0 }\n", 0), 0u);
  EXPECT_NE(text.find("   Booster3={ 0, 0, 1, 77 }\n"), std::string::npos);
  EXPECT_NE(text.find("   Booster12={ 0, 0, 0, 4000000000 }\n}\n"), std::string::npos);

  boosterHost = BoosterHost{};
  SettingsStore::LoadText(text);
  EXPECT_EQ(B(0).count, 4u);
  EXPECT_TRUE(B(0).owned);
  EXPECT_EQ(B(12).timer.time, 4000000000LL);

  struct Case {
    const char* entry;
    uint32_t count;
    bool owned, unlocked;
    int64_t start;
  };
  for (const Case& c : {
           Case{"Booster3={ 2, 1, 0, 0 }", 2, true, false, 0},
           Case{"Booster3={ 6 }", 6, false, true, 55},  // the rest stays as it was
           Case{"Booster3={ 6, 1 }", 6, true, true, 55},
           Case{"Booster3={ -4, 1, 1, 9 }", 0, true, true, 9},
           // Counts past half their range are out of range; starts ahead of now (the clock set
           // back) read as now.
           Case{"Booster3={ 99999999999, 0, 0, 4294967295 }", 0x3FFFFFFFu, false, false, 4100000000LL},
           Case{"Booster3={ 1, 0, 0, 4100000009 }", 1, false, false, 4100000000LL},
           Case{"Booster3={ 1, 0, 0, -5 }", 1, false, false, 0},
           Case{"Booster3={ 1, 0, 0, 4294967296 }", 1, false, false, 4100000000LL},
           Case{"Booster3={ }", 7, false, true, 55},
           Case{"Other={ 1 }", 7, false, true, 55},
       }) {
    BoosterState& b = B(3);
    b.count = 7, b.owned = false, b.unlocked = true, b.timer.time = 55;
    SettingsStore::LoadText(std::string("<BoosterHost>\n{\n   ") + c.entry + "\n   Booster4={ 3 }\n}\n");
    EXPECT_EQ(b.count, c.count) << c.entry;
    EXPECT_EQ(b.owned, c.owned) << c.entry;
    EXPECT_EQ(b.unlocked, c.unlocked) << c.entry;
    EXPECT_EQ(b.timer.time, c.start) << c.entry;
    EXPECT_EQ(b.id, 3u);
    EXPECT_EQ(B(4).count, 3u) << c.entry;  // one bad entry never costs the next
  }
}

}  // namespace
