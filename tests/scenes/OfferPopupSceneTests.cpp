// The special-offer pop-up with a recording renderer, a message-box recorder and a temporary
// save folder: when it closes, what its buttons carry and do, and its texts.
#include "game/scenes/popups/OfferPopupScene.h"
#include "LayoutControlFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/MessageBox.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/meta/Offers.h"
#include "game/meta/Products.h"
#include "game/scenes/startup/GameLoader.h"

namespace {

// Counts OnPurchaseStarted calls; SetUp registers it as a statistics listener so a tap on buy can
// be checked for starting a purchase.
struct PurchaseRecorder : AnalyticsSystem {
  int started = 0;
  void OnPurchaseStarted(const std::string&, int32_t, float, const LevelWithType&, int32_t, int32_t) override {
    ++started;
  }
};

class SpecialOfferTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    // A screen that is not square, so the layout square has to be centred: the border 100..900 by
    // 0..800 puts its centre at (500, 400).
    ScreenWidth = 1000;
    ScreenHeight = 800;
    frameStep = 16;
    currentScene = pendingScene = nullptr;
    ReleaseOffers();
    ReleaseProducts();
    auto pack = std::make_unique<LevelPack>();
    // One pack of five levels, built before the offers load.
    for (int n = 1; n <= 5; ++n) pack->Levels.push_back({n, 1, 0});
    LevelPacks.packs.push_back(std::move(pack));
    // One offer, gems, lasting two hours (the countdown starts at 02:00:00), 40 off, tied to the
    // store id pq_offer_gems.
    LoadOffers(ScriptReader(
        "<Offer>\n{\n Name = gems\n OfferTime = 2\n Discount = 40\n Diamonds = 250\n ProductIds = { pq_offer_gems }\n}\n"));
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&purchases);
    // Only titles are kept; the tests compare them with localized texts.
    SetMessageBoxHandler([this](const std::string& title, const std::string&) { boxes.push_back(title); });
    ClearLocalizedStrings();
    // The only localized text; other keys come back as their own names, as
    // u"specialoffer_unavailable" shows.
    AddLocalizedStrings(u"nonetwork_title = No network\n");
  }
  void TearDown() override {
    // Suspend only when the scene built controls; the scene is a singleton, so its parent and
    // layout are cleared for the next test.
    if (scene.closeButton || scene.buyButton) scene.Suspend();
    GUIElementRegistry::DestroyAll();
    currentScene = pendingScene = nullptr;
    scene.parent = nullptr;
    scene.layoutControls.clear();
    scene.layoutScreenSize = {-1, -1};
    GameEventBus::ResetState();
    SetMessageBoxHandler(nullptr);
    ClearLocalizedStrings();
    ReleaseOffers();
    ReleaseProducts();
    ClearLevelPacks();
    OfferItemStrings().clear();
    MainRenderer = savedRenderer;
    SaveFolderFixture::TearDown();
  }

  // Opens the pop-up over `under` with a layout on the screen's own square.
  void Open() {
    // The current screen size, so the controls are taken as already laid out for this screen.
    scene.layoutScreenSize = SceneScreenSize();
    scene.layoutControls = {
        Control("rect_scene_border", {100, 0, 900, 800}),    Control("cmn_button_close", {820, 20, 880, 80}),
        Control("cmn_button_close_hl", {815, 15, 885, 85}),  Control("rect_button_buy", {400, 600, 600, 700}),
        Control("rect_button_buy_hl", {395, 595, 605, 705}), Control("rect_button_buy_text", {420, 620, 580, 680}),
        Control("rect_header", {300, 40, 700, 100}),         Control("rect_timer_text", {400, 400, 600, 450}),
    };
    // Ends with the pop-up current over `under`; UpdateControls builds buttons only while the
    // pop-up itself is current, as ControlsWaitWhileItsOwnPopupCoversIt checks.
    currentScene = &under;
    scene.parent = &under;
    currentScene = &scene;
    scene.UpdateControls();
  }
  void Tap(const Button* b) {
    // Presses and releases at the button's position.
    const Vec2 c = b->position;
    scene.OnTouchDown(c.x, c.y);
    scene.OnTouchUp(c.x, c.y);
  }

  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  // The same scene object in every test; TearDown resets what each test set on it.
  SpecialOfferScene& scene = GetSpecialOfferScene();
  BaseScene under{14};
  PurchaseRecorder purchases;
  std::vector<std::string> boxes;
};

TEST_F(SpecialOfferTest, ClosesOnTheFirstFrameWithoutAnOffer) {
  Open();
  // With no offer started the first Update closes back to the parent.
  scene.Update();
  EXPECT_EQ(pendingScene, &under);

  pendingScene = nullptr;
  TryStartOffer();
  scene.Update();
  EXPECT_EQ(pendingScene, nullptr);
  // Two hours later the offer has run out, and after UpdateOffers the next Update closes.
  now += 2 * 3600;
  UpdateOffers();
  scene.Update();
  EXPECT_EQ(pendingScene, &under);
}

TEST_F(SpecialOfferTest, TheBuyButtonCarriesThePriceOnceThereIsAProduct) {
  TryStartOffer();
  Open();
  ASSERT_NE(scene.buyButton, nullptr);
  // No store product: no price, and the button says so.
  EXPECT_EQ(scene.buyButton->slots[0].text, u"specialoffer_unavailable");
  EXPECT_TRUE(GetCurrentOfferOldPriceText().empty());

  // Once a product with this id exists, UpdateOffers and one Update put its price on the button;
  // the old price $9.99 is expected for $5.99 at 40 off (5.99 / 0.6 is about 9.98).
  AddProduct({"pq_offer_gems", "Gems", "$5.99"});
  UpdateOffers();
  scene.Update();
  EXPECT_EQ(scene.buyButton->slots[0].text, u"$5.99");
  EXPECT_EQ(GetCurrentOfferOldPriceText(), u"$9.99");

  // The layout square sits in the middle of the screen.
  EXPECT_EQ(scene.FindControl("rect_scene_border")->rect.Center(), Vec2(500, 400));
  scene.Draw(Color(1, 1, 1, 1));  // draws without fonts or textures
}

TEST_F(SpecialOfferTest, BuyStopsAtTheNetworkCheckAndCloseGoesBack) {
  TryStartOffer();
  AddProduct({"pq_offer_gems", "Gems", "$5.99"});
  UpdateOffers();
  Open();
  // With a product but no network, buy shows the no-network box by its localized title, starts no
  // purchase, stays open and keeps the offer.
  Tap(scene.buyButton);
  EXPECT_EQ(boxes, std::vector<std::string>{"No network"});
  EXPECT_EQ(purchases.started, 0);
  EXPECT_EQ(pendingScene, nullptr);
  EXPECT_EQ(GetCurrentOfferName(), "gems");

  Tap(scene.closeButton);
  EXPECT_EQ(pendingScene, &under);
  pendingScene = nullptr;
  // A release outside the border closes even without a press before it.
  scene.OnTouchUp(50, 400);  // outside the border
  EXPECT_EQ(pendingScene, &under);
}

TEST_F(SpecialOfferTest, WithoutAStoreProductBuyDoesNothing) {
  TryStartOffer();
  Open();
  // Without a product, buy is ignored before any network check.
  Tap(scene.buyButton);
  EXPECT_TRUE(boxes.empty());  // not even the no-network box
  EXPECT_EQ(purchases.started, 0);
  EXPECT_EQ(pendingScene, nullptr);
  EXPECT_EQ(GetCurrentOfferName(), "gems");
}

TEST_F(SpecialOfferTest, ControlsWaitWhileItsOwnPopupCoversIt) {
  TryStartOffer();
  BaseScene shop(12);
  shop.parent = &scene;
  scene.parent = &under;
  // While the shop, and then a scene over the shop, is current, UpdateControls builds no buy
  // button; it builds one once the pop-up is current again.
  currentScene = &shop;
  scene.UpdateControls();
  EXPECT_EQ(scene.buyButton, nullptr);
  BaseScene overShop(13);
  overShop.parent = &shop;
  currentScene = &overShop;
  scene.UpdateControls();
  EXPECT_EQ(scene.buyButton, nullptr);
  currentScene = &scene;
  scene.UpdateControls();
  EXPECT_NE(scene.buyButton, nullptr);
}

TEST_F(SpecialOfferTest, TheCountdownTakesHoursFromOneHourOn) {
  TryStartOffer();
  EXPECT_EQ(SpecialOfferScene::TimerText(), u"02:00:00");
  // Exactly an hour left still shows hours; one second less drops them.
  now += 3600;
  EXPECT_EQ(SpecialOfferScene::TimerText(), u"01:00:00");
  now += 1;
  EXPECT_EQ(SpecialOfferScene::TimerText(), u"59:59");
}

TEST_F(SpecialOfferTest, TheDiscountGoesIntoTheFirstTextHoldingAMarker) {
  struct Case {
    const char16_t* strings;
    std::u16string first, second;
  };
  // The first text with a %i marker takes the number and keeps its %% as written; if the first has
  // none, the second takes it and leaves %s; with no marker in either, both stay unchanged.
  for (const Case& c : {
           Case{u"specialoffer_discount1 = -%i%%\nspecialoffer_discount2 = off %i\n", u"-40%%", u"off %i"},
           Case{u"specialoffer_discount1 = SALE\nspecialoffer_discount2 = %i %s off\n", u"SALE", u"40 %s off"},
           Case{u"specialoffer_discount1 = SALE\nspecialoffer_discount2 = now\n", u"SALE", u"now"},
       }) {
    ClearLocalizedStrings();
    AddLocalizedStrings(c.strings);
    WString first, second;
    SpecialOfferScene::DiscountTexts(40, first, second);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

}  // namespace
