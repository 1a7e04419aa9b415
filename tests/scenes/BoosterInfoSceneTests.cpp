// The booster pop-up: its packs from the balance values, buying across both balances, the shop
// when the diamonds are short, the refill closing it, and the texts of timed levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopFixture.h"
#include "game/board/level/Level.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/OnScreenNotice.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/scenes/popups/AddMoneyScene.h"
#include "game/scenes/popups/BoosterInfoScene.h"
#include "game/scenes/DeveloperPopups.h"

namespace {

// Fixture for the booster pop-up: it registers the button textures, writes a layout with one
// textured buy button and plain rects for the second, and fills the gameplay params so that each
// booster has two packs and an early-unlock price.
class BoosterInfoTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    RegisterTexture("button_close.png");
    RegisterTexture("button_green.png");
    WriteLayout("boosterinfo.desc", {"rect_scene_border 0 0 1536 1536",
                                     "cmn_button_close 1400 0 1500 100 button_close.png",
                                     "cmn_button_close_hl 1400 0 1500 100 button_close.png",
                                     "button_buy1 200 1000 600 1100 button_green.png",
                                     "button_buy1_hl 200 1000 600 1100 button_green.png",
                                     "rect_button_buy2 800 1000 1200 1100", "rect_button_buy2_hl 800 1000 1200 1100",
                                     "rect_buy_price1 250 1000 550 1100", "rect_buy_price1_hl 250 1000 550 1100",
                                     "rect_buy_price2 850 1000 1150 1100", "rect_buy_price2_hl 850 1000 1150 1100"});
    // Two offers per booster, so the price and count lists hold 13 × 2 = 26 entries; booster 3's
    // offers sit at 3 × 2 = 6 and 6 + 1 = 7.
    gameplayParams.BoosterOfferNumber = 2;
    // Unlock level 99 for all 13 boosters, so a booster is unlocked only where a test sets it.
    gameplayParams.BoosterUnlockLevel.assign(13, 99);
    gameplayParams.BoosterPrice.assign(26, 50);
    gameplayParams.BoosterNumberToBuy.assign(26, 5);
    gameplayParams.BoosterPrice[6] = 40;  // booster 3: 3 for 40, 9 for 100
    gameplayParams.BoosterNumberToBuy[6] = 3;
    gameplayParams.BoosterPrice[7] = 100;
    gameplayParams.BoosterNumberToBuy[7] = 9;
    // The refill time of 10 is what the refill test passes with now += 600.
    gameplayParams.BoosterEarlyUnlockPrice.assign(13, 25);
    gameplayParams.BoosterRefillTime.assign(13, 10);
    scene.layoutControls.clear();
    CurrentLevel = Level{};
  }
  void TearDown() override {
    notice::Clear();
    // Suspended and unparented so the next test opens a fresh pop-up with no link to this test's
    // map.
    scene.Suspend();
    scene.parent = nullptr;
    GetAddMoneyScene().parent = nullptr;
    CurrentLevel = Level{};
    ShopFixture::TearDown();
  }
  void Open(uint32_t booster) {
    scene.booster = booster;
    Show(scene, map);
  }

  BoosterInfoScene& scene = GetBoosterInfoScene();
  // Parent scene for the pop-up; its 14 matches the last number of the expected "added 3 3 14"
  // event.
  BaseScene map{14};
};

TEST_F(BoosterInfoTest, APackIsPaidFromBothBalancesThenGivenSavedAndClosed) {
  boosterHost.boosters[3].unlocked = true;
  boosterHost.boosters[3].count = 1;
  // A timer set in the past marks the booster as refilling; the purchase must stop it.
  boosterHost.boosters[3].timer.time = now - 5;  // refilling
  SettingsStore::Money[kMoneyFirst] = 30;
  SettingsStore::Money[kMoneySecond] = 20;
  Open(3);
  ASSERT_EQ(scene.products.size(), 2u);
  ASSERT_NE(scene.products[0].button, nullptr);
  EXPECT_EQ(scene.products[0].button->id, BoosterInfoScene::kBuyButtonId);
  EXPECT_EQ(scene.products[0].button->slots[0].text, u"40");
  EXPECT_EQ(scene.products[1].button->slots[0].text, u"100");
  // The price 40 takes all 30 of the first balance, then 10 of the second's 20, leaving 0 and 10;
  // the count goes from 1 to 1 + 3 = 4.
  Tap(scene, scene.products[0].button);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 0);
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], 10);
  EXPECT_EQ(boosterHost.boosters[3].count, 4u);
  EXPECT_FALSE(boosterHost.boosters[3].IsTimerRunning());
  EXPECT_EQ(events.lines, (std::vector<std::string>{"spent 30 10 0 3", "added 3 3 14"}));
  EXPECT_NE(ReadPlain("settings.txt").find("Booster3={ 4, 1, 1, 0 }"), std::string::npos);
  // The notice tells what was bought; the pop-up stays, deaf to taps, for a moment, then closes.
  EXPECT_EQ(LogLinesWith("scene_boosterinfo: purchase told: "), 1);
  EXPECT_TRUE(scene.TellingPurchase());
  EXPECT_EQ(pendingScene, nullptr);
  // The second balance is raised so that a refused second tap cannot be put down to a lack of
  // money.
  SettingsStore::Money[kMoneySecond] = 100;
  Tap(scene, scene.products[0].button);
  EXPECT_EQ(boosterHost.boosters[3].count, 4u);
  // The hold starts with the notice's first frame.
  frameStep = 16;
  // 100 frames of 16 ms do not close it, because the hold only starts with the notice's first
  // drawn frame.
  for (int i = 0; i < 100; ++i) scene.Update();
  EXPECT_EQ(pendingScene, nullptr);
  notice::Draw();
  // Frames up to kHoldMs keep the pop-up open; the one after it closes the pop-up back to the map.
  for (float ms = 16; ms < PurchaseConfirmation::kHoldMs; ms += 16) scene.Update();
  EXPECT_EQ(pendingScene, nullptr);
  scene.Update();
  EXPECT_EQ(pendingScene, &map);
  EXPECT_EQ(LogLinesWith("scene_boosterinfo: closing after the purchase notice"), 1);
}

TEST_F(BoosterInfoTest, TooFewDiamondsOpenTheShopOverThePopupAndSpendNothing) {
  boosterHost.boosters[3].unlocked = true;
  SettingsStore::Money[kMoneyFirst] = 10;
  // 10 + 29 = 39, one short of the 40 price.
  SettingsStore::Money[kMoneySecond] = 29;
  Open(3);
  Tap(scene, scene.products[0].button);
  EXPECT_EQ(pendingScene, &GetAddMoneyScene());
  EXPECT_EQ(GetAddMoneyScene().parent, &scene);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 10);
  EXPECT_EQ(boosterHost.boosters[3].count, 0u);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(writes, 0);
}

TEST_F(BoosterInfoTest, ARefusedSpendGivesAndUnlocksNothing) {
  SettingsStore::Money[kMoneyFirst] = 100;
  Open(4);  // locked
  // A pack with a negative price is refused before anything is given, unlocked or logged as an
  // event.
  scene.Buy({-5, 3, nullptr});
  EXPECT_FALSE(boosterHost.boosters[4].unlocked);
  EXPECT_EQ(boosterHost.boosters[4].count, 0u);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 100);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(LogLinesWith("spending -5 diamonds refused"), 1);
  EXPECT_EQ(pendingScene, nullptr);
}

TEST_F(BoosterInfoTest, ALockedBoosterShowsNoButtonsAndItsEarlyUnlockPackUnlocksIt) {
  SettingsStore::Money[kMoneyFirst] = 30;
  Open(4);
  // A locked booster offers only its early-unlock pack: price 25, one booster and no button; 30 −
  // 25 leaves 5.
  ASSERT_EQ(scene.products.size(), 1u);
  EXPECT_EQ(scene.products[0].price, 25);
  EXPECT_EQ(scene.products[0].count, 1);
  EXPECT_EQ(scene.products[0].button, nullptr);
  scene.Buy(scene.products[0]);
  EXPECT_TRUE(boosterHost.boosters[4].unlocked);
  EXPECT_EQ(boosterHost.boosters[4].count, 1u);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 5);
}

TEST_F(BoosterInfoTest, ShortBalanceListsOfferNoFreeOrEmptyPack) {
  struct Case {
    std::vector<int> prices, counts, early;
    bool unlocked;
    std::vector<std::pair<int, int>> packs;
  } cases[] = {
      {{10, 20, 30, 40}, {1, 2, 3, 4}, {}, true, {{30, 3}, {40, 4}}},
      {{10, 20, 0, 40}, {1, 2, 3, 4}, {}, true, {{40, 4}}},   // price 0: no free pack
      {{10, 20, 30, 40}, {1, 2, 3, -4}, {}, true, {{30, 3}}},  // a negative count
      {{10, 20, 30}, {1, 2, 3, 4}, {}, true, {{30, 3}}},       // price missing
      {{10, 20, 30, 40}, {1, 2, 3}, {}, true, {{30, 3}}},      // count missing
      {{}, {}, {5}, false, {}},                                // no early-unlock price for booster 1
      {{}, {}, {5, 0}, false, {}},
      {{}, {}, {5, 7}, false, {{7, 1}}},
  };
  // Booster 1's two offers read entries 2 and 3 of the price and count lists and entry 1 of the
  // early-unlock list, so any list too short for that, and any price of 0 or count below 1, drops
  // that pack.
  for (const Case& c : cases) {
    gameplayParams.BoosterPrice = c.prices;
    gameplayParams.BoosterNumberToBuy = c.counts;
    gameplayParams.BoosterEarlyUnlockPrice = c.early;
    boosterHost.boosters[1].unlocked = c.unlocked;
    scene.booster = 1;
    scene.BuildProducts();
    std::vector<std::pair<int, int>> packs;
    for (const auto& p : scene.products) packs.push_back({p.price, p.count});
    EXPECT_EQ(packs, c.packs) << c.prices.size() << " " << c.counts.size() << " " << c.early.size();
  }
  // Each short entry is named once, however often the pop-up is shown.
  scene.BuildProducts();
  scene.BuildProducts();
  EXPECT_EQ(LogLinesWith("booster 1 has no positive early-unlock price"), 1);
  EXPECT_EQ(LogLinesWith("booster 1 has no positive price for offer 0"), 1);
  // Ids above 12 show and sell nothing.
  scene.booster = 13;
  scene.BuildProducts();
  EXPECT_TRUE(scene.products.empty());
  // Pre-filled so that empty results show that GetBoosterTexts cleared them.
  WString n = u"x", d = u"y";
  scene.GetBoosterTexts(n, d);
  EXPECT_TRUE(n.empty() && d.empty());
}

TEST_F(BoosterInfoTest, TheExtraMovesBoosterUsesTimeTextsOnTimedLevels) {
  struct Case {
    uint32_t booster;
    float timeLimit;
    const char16_t* name;
  } cases[] = {
      {1, 60, u"booster_5moves_at_start_name_time"},
      {1, 0, u"booster_5moves_at_start_name"},
      {0, 60, u"booster_2lightnings_at_start_name"},
  };
  for (const Case& c : cases) {
    CurrentLevel.timeLimit = c.timeLimit;
    scene.booster = c.booster;
    WString nameText, descText;
    scene.GetBoosterTexts(nameText, descText);
    EXPECT_EQ(nameText, c.name);
    // Only booster 1 on a level with a time limit gets the texts ending in "_time".
    EXPECT_EQ(descText.size() > 5 && descText.substr(descText.size() - 5) == u"_time", c.booster == 1 && c.timeLimit > 0);
  }
}

TEST_F(BoosterInfoTest, TheRefillFiringClosesThePopup) {
  boosterHost.boosters[5].unlocked = true;
  boosterHost.boosters[5].timer.time = now - 30;
  Open(5);
  EXPECT_TRUE(scene.refillRunning);
  // No close while the refill is still running.
  scene.Update();
  EXPECT_EQ(pendingScene, nullptr);
  now += 600;  // past the ten-minute refill
  boosterHost.Update();
  EXPECT_EQ(boosterHost.boosters[5].count, 1u);
  // Once the refill has given the booster, the next Update closes the pop-up back to the map.
  scene.Update();
  EXPECT_EQ(pendingScene, &map);
}

TEST_F(BoosterInfoTest, TheDeveloperOptionTakesABoosterId) {
  EXPECT_EQ(SceneInSlot(SceneSlot::kBoosterInfo), &scene);
  // Refused forms: no id, an empty id, an id past 12, a non-number and a negative id.
  for (const char* bad : {"boosterinfo", "boosterinfo:", "boosterinfo:13", "boosterinfo:x", "boosterinfo:-1"})
    EXPECT_FALSE(OpenDeveloperPopup(bad, map)) << bad;
  EXPECT_TRUE(OpenDeveloperPopup("boosterinfo:3", map));
  EXPECT_EQ(scene.booster, 3u);
  EXPECT_EQ(scene.parent, &map);
}

}  // namespace
