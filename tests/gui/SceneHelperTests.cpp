// Scene helpers: resource counters, resource buttons, the start-up layout pass, and the button
// factories that build buttons from layout controls.
#include <gtest/gtest.h>

#include "Engine/Anim/Animations.h"
#include "Engine/Math/MathUtil.h"
#include "GuiFixtures.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/StateButton.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"

namespace {

TEST(ResourceCounters, WordsAndScale) {
  EXPECT_EQ(ResourceCounterWord(true, "_diamonds", false), "activate_diamonds");
  EXPECT_EQ(ResourceCounterWord(true, "_diamonds", true), "activate_diamonds_new");
  EXPECT_EQ(ResourceCounterWord(false, "_live", false), "deactivate_live");
  // A landscape window of any shape: the skeleton's own load scale follows the window's height.
  EXPECT_FLOAT_EQ(ResourceCounterScale({1920, 1080}), 0.75f);
  EXPECT_FLOAT_EQ(ResourceCounterScale({1024, 768}), 0.75f);
  EXPECT_FLOAT_EQ(ResourceCounterScale({1080, 1920}), 1.0f);
  EXPECT_FLOAT_EQ(ResourceCounterScale({0, 0}), 1.0f);
}

TEST(ResourceCounters, ScaleFitsBothCountersApart) {
  // The bar's counters reach 624 px in from their corners with a 38 px gap at scale 1 (a tall
  // window's load scale): 800 px leave room for them at 0.62 only; wide windows keep their scale.
  struct Case {
    float scale, width, lives, diamonds, gap, expected;
  };
  const Case cases[] = {
      {1.0f, 800, 624, 624, 38, 800.0f / 1286},  // tall: shrunk until they stand apart
      {1.0f, 1286, 624, 624, 38, 1.0f},          // exactly wide enough
      {0.75f, 1280, 390, 390, 24, 0.75f},        // landscape: room to spare
      {1.0f, 1000, 700, 300, 0, 1.0f},           // unequal reaches add up
      {1.0f, 0, 624, 624, 38, 1.0f},             // no window yet: the scale stands
      {1.0f, 800, 0, 0, 0, 1.0f},                // no skeleton measured
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CounterScaleToFit(c.scale, c.width, c.lives, c.diamonds, c.gap), c.expected) << c.width;
}

TEST(ResourceCounters, BarNeedsTransition) {
  BaseScene map(1), popup(2), plain(3);
  map.showDiamondsBar = true;
  EXPECT_TRUE(ResourceBarNeedsTransition(map));
  EXPECT_FALSE(ResourceBarNeedsTransition(plain));
  // A pop-up over a scene that already wants a counter does not move the bar.
  popup.showLivesBar = true;
  popup.parent = &map;
  EXPECT_FALSE(ResourceBarNeedsTransition(popup));
  // A pending child that wants a counter keeps the bar where it is.
  popup.parent = &plain;
  plain.showLivesBar = true;
  BaseScene child(4);
  child.parent = &map;
  child.showDiamondsBar = true;
  pendingScene = &child;
  EXPECT_FALSE(ResourceBarNeedsTransition(map));
  pendingScene = nullptr;
}

TEST(ResourceCounters, HidingForgetsOnlyTheNamedCounter) {
  SkeletalAnimation diamonds("none", "", 1), lives("none", "", 1);  // stand-ins: never loaded
  diamondsCounterAnimation = &diamonds;
  livesCounterAnimation = &lives;
  BaseScene onlyDiamonds(1);
  onlyDiamonds.showDiamondsBar = true;
  onlyDiamonds.HideUnwantedResourceCounters();
  EXPECT_EQ(diamondsCounterAnimation, &diamonds);
  EXPECT_EQ(livesCounterAnimation, nullptr);
  HideResourceCounters(true, false);
  EXPECT_EQ(diamondsCounterAnimation, nullptr);
}

class SceneSlots : public RegistryTest {
 protected:
  void TearDown() override {
    for (int i = 0; i < (int)SceneSlot::kCount; ++i) RegisterSceneSlot((SceneSlot)i, nullptr);
    currentScene = pendingScene = nullptr;
    SettingsStore::Money[kMoneyLives] = 0;
    RegistryTest::TearDown();
  }
};

class RecordingScene : public BaseScene {
 public:
  RecordingScene(int id, std::vector<int>& log) : BaseScene(id), order(log) {}
  void LoadLayout(bool initial) override {
    EXPECT_TRUE(initial);
    order.push_back(sceneId);
  }
  std::vector<int>& order;
};

TEST_F(SceneSlots, LoadAllSceneLayoutsWalksTheSlotsInOrderAndSkipsEmptyOnes) {
  std::vector<int> order;
  RecordingScene quit(21, order), game(1, order), shop(7, order);
  RegisterSceneSlot(SceneSlot::kQuitGame, &quit);
  RegisterSceneSlot(SceneSlot::kShop, &shop);
  RegisterSceneSlot(SceneSlot::kGame, &game);
  EXPECT_EQ(LoadAllSceneLayouts(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 7, 21}));
}

TEST_F(SceneSlots, ResourceButtonsOpenTheShopAndTheLivesPopup) {
  BaseScene map(1), shop(2), refill(3);
  RegisterSceneSlot(SceneSlot::kShop, &shop);
  RegisterSceneSlot(SceneSlot::kRefillLives, &refill);
  // Registered: the scenes hold the registry's elements only.
  Button& diamonds = *GUIElementRegistry::Add(new Button(1, &map, {}, {}, nullptr, {}, {}, nullptr));
  Button& addLife = *GUIElementRegistry::Add(new Button(2, &map, {}, {}, nullptr, {}, {}, nullptr));
  Button& other = *GUIElementRegistry::Add(new Button(3, &map, {}, {}, nullptr, {}, {}, nullptr));
  for (BaseScene* s : {&map, &shop, &refill}) {
    s->diamondsButton = &diamonds;
    s->addLifeButton = &addLife;
  }
  currentScene = &map;
  EXPECT_FALSE(map.HandleResourceButton(nullptr));
  EXPECT_FALSE(map.HandleResourceButton(&other));

  ASSERT_TRUE(map.HandleResourceButton(&diamonds));
  EXPECT_EQ(pendingScene, &shop);
  EXPECT_EQ(shop.parent, &map);

  // From the lives pop-up the shop takes the pop-up's place over its parent.
  currentScene = &refill;
  refill.parent = &map;
  shop.parent = nullptr;
  ASSERT_TRUE(refill.HandleResourceButton(&diamonds));
  EXPECT_EQ(shop.parent, &map);

  // The shop is current: the diamonds button is handled but opens nothing.
  currentScene = &shop;
  pendingScene = nullptr;
  shop.parent = &map;
  EXPECT_TRUE(shop.HandleResourceButton(&diamonds));
  EXPECT_EQ(pendingScene, nullptr);
  EXPECT_EQ(shop.parent, &map);

  // Lives: refused at the maximum, else opened over the shop's parent.
  SettingsStore::Money[kMoneyLives] = gameplayParams.LivesMaxValue;
  EXPECT_FALSE(shop.HandleResourceButton(&addLife));
  SettingsStore::Money[kMoneyLives] = 0;
  ASSERT_TRUE(shop.HandleResourceButton(&addLife));
  EXPECT_EQ(pendingScene, &refill);
  EXPECT_EQ(refill.parent, &map);
}

// A press on the diamonds button asks the shop for its opening's pictures, which the tap that opens
// it waits for; a press elsewhere, or in the shop itself, asks nothing.
TEST_F(SceneSlots, APressOnTheDiamondsButtonAsksTheShopForItsPictures) {
  struct Shop : BaseScene {
    int asked = 0;
    Shop() : BaseScene(2) {}
    void PrefetchOpeningPictures() override { ++asked; }
  } shop;
  BaseScene map(1);
  RegisterSceneSlot(SceneSlot::kShop, &shop);
  Button& diamonds = *GUIElementRegistry::Add(new Button(1, &map, {}, {}, nullptr, {}, {}, nullptr));
  Button& other = *GUIElementRegistry::Add(new Button(3, &map, {}, {}, nullptr, {}, {}, nullptr));
  map.diamondsButton = shop.diamondsButton = &diamonds;
  currentScene = &map;
  map.OnElementPressed(nullptr);
  map.OnElementPressed(&other);
  EXPECT_EQ(shop.asked, 0);
  map.OnElementPressed(&diamonds);
  EXPECT_EQ(shop.asked, 1);
  currentScene = &shop;
  shop.OnElementPressed(&diamonds);
  EXPECT_EQ(shop.asked, 1);
}

class Factories : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    scene.layoutControls = {
        Control("button_ok", {100, 100, 200, 150}),
        Control("button_ok_hl", {90, 95, 210, 155}),
        Control("text_ok", {110, 110, 190, 140}),
    };
  }
  BaseScene scene{9};
};

TEST_F(Factories, ButtonsTakeTheirControlsRectsMovedByTheOffset) {
  Button* b = scene.CreateButton(5, "button_ok", "button_ok_hl", "text_ok", {10, 0});
  ASSERT_EQ(GUIElementRegistry::Elements().size(), 1u);
  EXPECT_EQ(b->id, 5);
  EXPECT_EQ(b->scene, &scene);
  EXPECT_EQ(b->position, Vec2(160, 125));
  EXPECT_EQ(b->size, Vec2(100, 50));
  EXPECT_EQ(b->highlightedPosition, Vec2(160, 125));
  EXPECT_EQ(b->highlightedSize, Vec2(120, 60));
  EXPECT_EQ(b->labelRect, FloatRect(120, 110, 200, 140));

  auto* t = scene.CreateButtonWithNonUniformText(6, "button_ok", "button_ok_hl", "text_ok");
  EXPECT_EQ(t->slots[0].textRect, FloatRect(110, 110, 190, 140));
  EXPECT_EQ(t->referenceRect[0], FloatRect(110, 110, 190, 140));
}

TEST_F(Factories, CreateOrPlaceCreatesOnceThenMoves) {
  GUIElementRef<Button> b;
  scene.CreateOrPlaceButton(b, 1, "button_ok", "button_ok_hl");
  ASSERT_NE(b, nullptr);
  Button* first = b;
  scene.layoutControls[0].rect = {0, 0, 10, 10};
  scene.CreateOrPlaceButton(b, 1, "button_ok", "button_ok_hl");
  EXPECT_EQ(b, first);
  EXPECT_EQ(GUIElementRegistry::Elements().size(), 1u);
  EXPECT_EQ(b->position, Vec2(5, 5));
}

TEST_F(Factories, StateButtonFromItsOffAndOnControls) {
  StateButton* s = scene.CreateStateButton(2, "button_ok", "button_ok_hl");
  EXPECT_EQ(s->size, Vec2(100, 50));
  EXPECT_EQ(s->highlightedSize, Vec2(120, 60));
  EXPECT_EQ(GUIElementRegistry::Elements(), (std::vector<GUIElement*>{s}));
}

TEST_F(Factories, CloseButtonsTakeOneSizeWhateverTheirPopupsScale) {
  // Two pop-ups whose own placements scaled their close buttons apart (a larger panel, a smaller
  // one), on a 1280 x 800 screen: both come out 112 x 800 / 1536 pixels (the highlighted face 128),
  // each centred where its layout put it; other buttons keep their controls' sizes.
  const float savedW = ScreenWidth, savedH = ScreenHeight;
  ScreenWidth = 1280;
  ScreenHeight = 800;
  BaseScene large{10}, small{11};
  large.layoutControls = {Control("cmn_button_close", {900, 100, 965, 165}),
                          Control("cmn_button_close_hl", {896, 96, 970, 170})};
  small.layoutControls = {Control("cmn_button_close", {870, 90, 920, 140}),
                          Control("cmn_button_close_hl", {867, 87, 923, 143})};
  GUIElementRef<Button> a, b;
  large.CreateOrPlaceButton(a, 1, "cmn_button_close", "cmn_button_close_hl");
  small.CreateOrPlaceButton(b, 1, "cmn_button_close", "cmn_button_close_hl");
  const float side = 112.0f * 800 / 1536, highlighted = 128.0f * 800 / 1536;
  for (Button* button : {(Button*)a, (Button*)b}) {
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->size.x, side);
    EXPECT_FLOAT_EQ(button->size.y, side);
    EXPECT_FLOAT_EQ(button->highlightedSize.x, highlighted);
  }
  EXPECT_EQ(a->position, Vec2(932.5f, 132.5f));
  EXPECT_EQ(b->position, Vec2(895, 115));
  // Placed again on a tall screen, the same size as its shorter side asks.
  ScreenWidth = 800;
  ScreenHeight = 1280;
  large.CreateOrPlaceButton(a, 1, "cmn_button_close", "cmn_button_close_hl");
  EXPECT_FLOAT_EQ(a->size.x, side);
  EXPECT_EQ(scene.CreateButton(3, "button_ok", "button_ok_hl", "")->size, Vec2(100, 50));
  ScreenWidth = savedW;
  ScreenHeight = savedH;
}

}  // namespace
