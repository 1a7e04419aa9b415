// The lives pop-up: what it shows, the refill for diamonds, and the "AddLife" video reward.
#include "game/scenes/popups/RefillLivesScene.h"

#include "EconomyFixture.h"
#include "game/online/GameAdHost.h"

namespace {

class RefillLivesTest : public EconomyFixture {
 protected:
  RefillLivesScene& scene = GetRefillLivesScene();
};

TEST_F(RefillLivesTest, HeaderFollowsTheLivesAndTheTimerShowsThePeriodLeft) {
  SetMoney(0, 0, 0);
  EXPECT_STREQ(RefillLivesScene::HeaderKey(), "refill_header_outoflives");
  SetMoney(0, 0, 3);
  EXPECT_STREQ(RefillLivesScene::HeaderKey(), "refill_header_refilllives");

  gameplayParams.LivesRefillTime = 1800;
  struct Case {
    int64_t start;  // seconds before now; -1: timer stopped
    int32_t left;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 1800}, Case{600, 1200}, Case{1799, 1}, Case{5000, 0}}) {
    livesRefillTimer.time = c.start < 0 ? 0 : now - c.start;
    EXPECT_EQ(RefillLivesScene::SecondsToNextLife(), c.left) << c.start;
  }
}

TEST_F(RefillLivesTest, TheCountdownShowsOnlyWhileALifeIsMissing) {
  gameplayParams.LivesMaxValue = 5;
  gameplayParams.LivesRefillTime = 1800;
  struct Case {
    int32_t lives;
    int64_t start;  // seconds before now; -1: timer stopped
    const char16_t* text;
  };
  // Full lives with the timer still running (lives bought or given while it ran) show no time.
  for (const Case& c : {Case{4, 222, u"26:18"}, Case{0, -1, u"00:00"}, Case{5, 222, u""}, Case{5, -1, u""},
                        Case{7, 222, u""}}) {
    SetMoney(0, 0, c.lives);
    livesRefillTimer.time = c.start < 0 ? 0 : now - c.start;
    EXPECT_EQ(RefillLivesScene::CountdownText(), WString(c.text)) << c.lives << " lives, " << c.start;
  }
}

TEST_F(RefillLivesTest, RefillTakesThePriceFromBothBalancesFillsTheLivesAndReturns) {
  gameplayParams.LivesMaxValue = 5;
  gameplayParams.LivesFullRefillPrice = 100;
  struct Case {
    int32_t first, second;
    int32_t firstAfter, secondAfter;
    const char* spent;
  };
  const Case cases[] = {
      {100, 0, 0, 0, "ResourceSpent 100 0 sink=2 item=0"},  // exactly the price
      {60, 50, 0, 10, "ResourceSpent 60 40 sink=2 item=0"},
      {150, 7, 50, 7, "ResourceSpent 100 0 sink=2 item=0"},
  };
  for (const Case& c : cases) {
    SetMoney(c.first, c.second, 2);
    ShowOver(scene, map);
    ClearLog();
    writes = 0;
    EXPECT_EQ(scene.Refill(), RefillLivesScene::RefillResult::kRefilled);
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], c.firstAfter);
    EXPECT_EQ(SettingsStore::Money[kMoneySecond], c.secondAfter);
    EXPECT_EQ(Lives, 5);
    const std::vector<std::string> ev = Events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].rfind("ResourceAdded kind=2 3 source=7", 0), 0u) << ev[0];
    EXPECT_EQ(ev[1].rfind(c.spent, 0), 0u) << ev[1];
    EXPECT_GE(writes, 1);
    EXPECT_NE(ReadPlain("settings.txt").find("Money={ " + std::to_string(c.firstAfter) + ", " +
                                             std::to_string(c.secondAfter) + ", 5,"),
              std::string::npos);
    // Told first: the pop-up closes once the notice has stood for a moment.
    EXPECT_EQ(LogLinesWith("scene_refilllives: purchase told: "), 1);
    EXPECT_EQ(pendingScene, nullptr);
    for (float ms = 0; ms <= PurchaseConfirmation::kHoldMs + frameStep && !pendingScene; ms += frameStep) scene.Update();
    EXPECT_EQ(pendingScene, &map);
    scene.Suspend();
  }
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, kResourceLives), 9);
}

TEST_F(RefillLivesTest, TooFewDiamondsOpenTheShopAndFullLivesAreNeverCharged) {
  gameplayParams.LivesMaxValue = 5;
  gameplayParams.LivesFullRefillPrice = 100;
  SetMoney(50, 49, 1);
  ShowOver(scene, map);
  EXPECT_EQ(scene.Refill(), RefillLivesScene::RefillResult::kShopOpened);
  EXPECT_EQ(pendingScene, &shop);
  EXPECT_EQ(shop.parent, &scene);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 50);
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], 49);
  EXPECT_EQ(Lives, 1);

  // Full by the time the button is pressed: nothing is bought, the pop-up just closes.
  SetMoney(300, 0, 5);
  ShowOver(scene, map);
  ClearLog();
  writes = 0;
  EXPECT_EQ(scene.Refill(), RefillLivesScene::RefillResult::kNothingMissing);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 300);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(pendingScene, &map);
}

TEST_F(RefillLivesTest, TheVideoGivesALifeAndReturnsOnlyWhenFullAndCurrent) {
  gameplayParams.LivesMaxValue = 5;
  livesRefillTimer.time = now - 100;
  SetMoney(0, 0, 3);
  ShowOver(scene, map);
  gameAdHost.OnRewardedVideoDone("AddLife");  // the routing table reaches the scene
  EXPECT_EQ(Lives, 4);
  EXPECT_EQ(pendingScene, nullptr);
  EXPECT_TRUE(livesRefillTimer.IsRunning());

  ClearLog();
  scene.OnVideoCompleted();
  EXPECT_EQ(Lives, 5);
  EXPECT_EQ(pendingScene, &map);
  EXPECT_FALSE(livesRefillTimer.IsRunning());  // full: the refill clock stops
  const std::vector<std::string> ev = Events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].rfind("ResourceAdded kind=2 1 source=12", 0), 0u) << ev[0];
  EXPECT_EQ(ev[1].rfind("RewardedVideoWatched", 0), 0u) << ev[1];
  EXPECT_NE(ev[1].find("placement=1"), std::string::npos);

  // The answer arrives after the pop-up has gone: the life counts, nothing switches.
  SetMoney(0, 0, 4);
  currentScene = &map;
  pendingScene = nullptr;
  scene.OnVideoCompleted();
  EXPECT_EQ(Lives, 5);
  EXPECT_EQ(pendingScene, nullptr);

  ClearLog();
  gameAdHost.OnRewardedVideoUnavailable("AddLife");
  EXPECT_EQ(Events().back().rfind("RewardedVideoFailed", 0), 0u);
}

}  // namespace
