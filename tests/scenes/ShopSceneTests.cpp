// The diamond shop over a fake product list: rows, the common title scale, discount marks, the
// release order, and the purchase road with and without a network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopFixture.h"
#include "Engine/Text/StringUtils.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/online/RFMHost.h"
#include "game/scenes/popups/AddMoneyScene.h"
#include "game/scenes/DeveloperPopups.h"

namespace {

class ShopTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    ReleaseProducts();
    for (const char* t : {"button_close.png", "button_green.png", "sign_refresh.png", "discount.png", "diamonds1.png",
                          "diamonds2.png"})
      RegisterTexture(t);
    std::vector<std::string> layout = {"rect_scene_border 0 0 1536 1536",
                                       "cmn_button_close 1400 0 1500 100 button_close.png",
                                       "cmn_button_close_hl 1400 0 1500 100 button_close.png",
                                       "cmn_button_green 0 0 0 0 button_green.png",
                                       "cmn_button_green_hl 0 0 0 0 button_green.png",
                                       "discount1 0 0 0 0 discount.png",
                                       "rect_header 500 0 1000 100",
                                       "rect_request_message 300 400 1200 500",
                                       "rect_button_refresh 600 800 900 900",
                                       "rect_button_refresh_hl 600 800 900 900",
                                       "rect_button_refresh_text 700 800 900 900",
                                       "rect_button_refresh_hl_text 700 800 900 900",
                                       "sign_refresh 600 800 700 900 sign_refresh.png"};
    for (int n = 1; n <= 5; ++n) {
      const int y = 100 + n * 200;
      auto line = [&](const std::string& name, int x0, int y0, int x1, int y1, const char* tex = "") {
        layout.push_back(name + " " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                         std::to_string(y1) + " " + tex);
      };
      const std::string s = std::to_string(n);
      line("diamonds" + s, 100, y, 190, y + 90, n <= 2 ? ("diamonds" + s + ".png").c_str() : "");
      line("rect_item" + s, 200, y, 600, y + 50);
      line("rect_button_buy" + s, 1000, y, 1300, y + 100);
      line("rect_button_buy" + s + "_hl", 1000, y, 1300, y + 100);
      line("rect_price" + s, 1050, y, 1250, y + 100);
      line("rect_price" + s + "_hl", 1050, y, 1250, y + 100);
      line("rect_discount" + s, 650, y, 750, y + 100);
      line("rect_discount" + s + "_text", 650, y, 750, y + 100);
    }
    WriteLayout("shop.desc", layout);
    shop.networkCheck = nullptr;
    shop.layoutControls.clear();  // the last test's textures are gone
    rfmHost = RFMHost{};
  }
  void TearDown() override {
    shop.Suspend();
    shop.parent = nullptr;
    shop.networkCheck = nullptr;
    ReleaseProducts();
    ShopFixture::TearDown();
  }
  void AddPacks(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) AddProduct({id, "ab", "$" + id});
  }

  AddMoneyScene& shop = GetAddMoneyScene();
  BaseScene map{14};
};

TEST_F(ShopTest, WithoutProductsItShowsTheRequestAndTheRefreshButtonAndNoMarks) {
  gameplayParams.InAppPrice = {1.99f, 4.99f};
  gameplayParams.InAppValue = {100, 300};
  Show(shop, map);
  shop.Update();
  renderer.boundTextures.clear();
  ASSERT_NE(shop.closeButton, nullptr);
  ASSERT_NE(shop.refreshButton, nullptr);
  EXPECT_TRUE(shop.refreshButton->visible);
  EXPECT_EQ(shop.refreshButton->id, AddMoneyScene::kRefreshButtonId);
  EXPECT_TRUE(shop.rows.empty());
  shop.Draw(Color());
  EXPECT_TRUE(Bound("sign_refresh.png"));
  EXPECT_FALSE(Bound("discount.png"));
  // Its buttons (and "at rest on screen") are logged once the opening's veil has faded in.
  EXPECT_EQ(LogLinesWith("AddMoneyScene: button refresh at"), 0);
  const float step = frameStep;
  frameStep = 16;
  for (int i = 0; i < 100 && !shop.AtRest(); ++i) shop.Update();
  frameStep = step;
  ASSERT_TRUE(shop.AtRest());
  shop.Update();  // the first update at rest logs them
  EXPECT_EQ(LogLinesWith("AddMoneyScene: button refresh at 600,800 900,900"), 1);
  // Refresh empties the (empty) lists again: the same screen.
  Tap(shop, shop.refreshButton);
  shop.Update();
  EXPECT_EQ(currentScene, &shop);
  EXPECT_TRUE(shop.rows.empty());
  EXPECT_TRUE(shop.refreshButton->visible);
}

TEST_F(ShopTest, AtMostFiveRowsOnePerNewIdEachWithItsBuyButton) {
  AddPacks({"gems1", "gems2", "gems2", "gems3", "gems4", "gems5", "gems6"});
  Show(shop, map);
  shop.Update();
  // The first five products, one row per id: the repeated id gives no second row.
  ASSERT_EQ(shop.rows.size(), 4u);
  EXPECT_EQ(shop.rows[3].productId, "gems4");
  for (size_t i = 0; i < shop.rows.size(); ++i) {
    ASSERT_NE(shop.rows[i].buyButton, nullptr);
    EXPECT_EQ(shop.rows[i].buyButton->id, AddMoneyScene::kBuyButtonId);
    EXPECT_EQ(shop.rows[i].buyButton->slots[0].text, u"$" + Widen(shop.rows[i].productId));
    EXPECT_EQ(shop.rows[i].buyButton->NormalRect().y0, 100.0f + 200.0f * (float)(i + 1));
  }
  EXPECT_FALSE(shop.refreshButton->visible);
  ReleaseProducts();
  AddPacks({"a1", "a2", "a3", "a4", "a5", "a6"});
  shop.Suspend();
  EXPECT_TRUE(shop.rows.empty());
  EXPECT_EQ(shop.closeButton, nullptr);
  EXPECT_FALSE(shop.controlsExist);
  shop.Resume();
  shop.Update();
  EXPECT_EQ(shop.rows.size(), 5u);
}

TEST_F(ShopTest, TitlesShareTheSmallestFittingScale) {
  Show(shop, map);
  EXPECT_EQ(shop.CommonTitleScale(), 10000.0f);  // no rows
  // "rect_item1" is 400 x 50: "ab" fits at 5 (height-bound), "aaaaaaaaaaaaaaaa" at 2.5.
  AddProduct({"p1", "ab", "1"});
  AddProduct({"p2", "aaaaaaaaaaaaaaaa", "2"});
  AddProduct({"p3", "", "3"});  // an empty title lowers nothing
  shop.Update();
  ASSERT_EQ(shop.rows.size(), 3u);
  EXPECT_FLOAT_EQ(shop.CommonTitleScale(), 2.5f);
}

TEST(ShopDiscount, PercentAgainstTheFirstPackRate) {
  struct Case {
    std::vector<float> prices;
    std::vector<int> values;
    size_t index;
    bool marked;
    int percent;
  } cases[] = {
      {{1.99f, 4.99f}, {100, 300}, 1, true, 16},    // fair 5.97
      {{1.00f, 2.00f}, {100, 100}, 1, true, -100},  // dearer than fair
      {{1.00f, 0.875f}, {100, 100}, 1, true, 12},  // 12.5 cut toward zero
      {{1.00f, 1.125f}, {100, 100}, 1, true, -12},  // -12.5 likewise
      {{1.99f, 4.99f}, {0, 300}, 1, false, 0},      // zero first value: no division
      {{1.99f, 4.99f}, {100, 0}, 1, false, 0},      // zero fair price
      {{0.0f, 4.99f}, {100, 300}, 1, false, 0},     // free first pack: fair price 0
      {{1.99f}, {100, 300}, 1, true, 100},          // a missing price counts as 0
      {{1.99f, 4.99f}, {100}, 1, false, 0},         // a missing value counts as 0
  };
  for (const Case& c : cases) {
    int percent = 12345;
    EXPECT_EQ(AddMoneyScene::DiscountPercent(c.index, c.prices, c.values, percent), c.marked) << c.percent;
    if (c.marked) {
      EXPECT_EQ(percent, c.percent);
    }
  }
  // The text takes the number in place of its first "%i" and is never a format.
  EXPECT_EQ(ReplaceFirstPercentI(u"%i% off", 16), u"16% off");
  EXPECT_EQ(ReplaceFirstPercentI(u"%s %i %i %n", 7), u"%s 7 %i %n");
  EXPECT_EQ(ReplaceFirstPercentI(u"Sale", 7), u"Sale");
}

TEST_F(ShopTest, DiscountMarksFromTheSecondRowOnly) {
  gameplayParams.InAppPrice = {1.99f, 4.99f};
  gameplayParams.InAppValue = {100, 300};
  AddPacks({"p1"});
  Show(shop, map);
  shop.Update();
  renderer.boundTextures.clear();
  shop.Draw(Color());
  EXPECT_FALSE(Bound("discount.png"));
  EXPECT_TRUE(Bound("diamonds1.png"));
  EXPECT_FALSE(Bound("sign_refresh.png"));
  AddPacks({"p2"});
  shop.Update();
  renderer.boundTextures.clear();
  shop.Draw(Color());
  EXPECT_TRUE(Bound("discount.png"));
  EXPECT_TRUE(Bound("diamonds2.png"));
}

TEST_F(ShopTest, ReleaseOrderResourceButtonRefreshBuyCloseThenOutside) {
  AddPacks({"p1"});
  Show(shop, map);
  shop.Update();
  int checks = 0;
  shop.networkCheck = [&] {
    ++checks;
    return false;
  };
  // A buy press asks the network; the shop stays.
  Tap(shop, shop.rows[0].buyButton);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(pendingScene, nullptr);
  // A release inside the border on nothing does nothing.
  Tap(shop, 300, 1400);
  EXPECT_EQ(pendingScene, nullptr);
  // The close button goes back to the opener.
  Tap(shop, shop.closeButton);
  EXPECT_EQ(pendingScene, &map);
  pendingScene = nullptr;
  // Outside "rect_scene_border" closes too.
  WriteLayout("shop.desc", {"rect_scene_border 200 0 1300 1536"});
  shop.Suspend();
  shop.layoutScreenSize = {-1, -1};
  shop.Resume();
  Tap(shop, 100, 100);
  EXPECT_EQ(pendingScene, &map);
  // The resource button comes first: the shop is current, so it is handled and opens nothing.
  pendingScene = nullptr;
  Button* diamonds = GUIElementRegistry::Add(
      new Button(1, &shop, {1450, 1450}, {50, 50}, nullptr, {1450, 1450}, {50, 50}, nullptr));
  shop.diamondsButton = diamonds;
  Tap(shop, 1450, 1450);
  EXPECT_EQ(pendingScene, nullptr);
  shop.diamondsButton = nullptr;
}

TEST_F(ShopTest, OnBackIsPendingWhileAnotherSceneIsCurrent) {
  Show(shop, map);
  BaseScene other(40);
  currentScene = &other;
  EXPECT_TRUE(shop.OnBack());
  EXPECT_EQ(pendingScene, &map);
}

struct FakeHost : ProductHost {
  std::vector<std::string> bought;
  void Purchase(const ProductInfo& p) override { bought.push_back(p.id + " " + Narrow(p.price)); }
};

TEST_F(ShopTest, APurchaseNeedsTheNetwork) {
  AddPacks({"gems550"});
  Show(shop, map);
  shop.Update();
  PurchaseContext::Get() = PurchaseContext{};
  // The real check: its box, then nothing stored, nothing sent.
  Tap(shop, shop.rows[0].buyButton);
  EXPECT_EQ(boxes, (std::vector<std::string>{"nonetwork_title"}));
  EXPECT_EQ(PurchaseContext::Get().paymentNumber, 0);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(currentScene, &shop);
  // A network: context, event, and the host's purchase.
  auto* host = new FakeHost;
  productHost = host;
  rfmHost.Payments.resize(2);
  shop.networkCheck = [] { return true; };
  Tap(shop, shop.rows[0].buyButton);
  EXPECT_EQ(PurchaseContext::Get().kind, 0);
  EXPECT_EQ(PurchaseContext::Get().paymentNumber, 3);
  ASSERT_EQ(events.lines.size(), 1u);
  EXPECT_EQ(events.lines[0].rfind("purchase gems550 ", 0), 0u);
  EXPECT_EQ(host->bought, (std::vector<std::string>{"gems550 $gems550"}));
}

TEST_F(ShopTest, ItFillsTheShopSlotAndOpensFromTheDeveloperOption) {
  EXPECT_EQ(SceneInSlot(SceneSlot::kShop), &shop);
  EXPECT_TRUE(OpenDeveloperPopup("shop", map));
  EXPECT_EQ(shop.parent, &map);
  EXPECT_EQ(currentScene, &shop);
}

}  // namespace
