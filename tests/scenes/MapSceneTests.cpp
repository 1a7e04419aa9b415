// The level map, headless: a layout built in code over two small packs, fixed frame steps and the
// recording renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileSize.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/map/MapScene.h"
// The messages button.
#include "game/core/gui/Button.h"
#include "game/online/GameRequests.h"
#include "game/scenes/popups/MessagesScene.h"

namespace {

using Ctl = SceneLayoutControl;

Ctl Control(const std::string& name, FloatRect r, Texture* texture = nullptr) {
  Ctl c;
  c.name = name;
  c.rect = r;
  c.texture = texture;
  return c;
}
FloatRect Box(float cx, float cy, float w, float h) { return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}; }

// Two packs of three levels ("a": 1 to 3 with alchemy 2; "b": 4 to 6) and the closing stage.
// Stage backs are 400 x 1000 (the closing one 400 x 400); levels sit at y 900, 600 and 300.
class MapTest : public ::testing::Test {
 protected:
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  std::vector<std::string> log;
  std::unique_ptr<class MapScene> map;
  Texture backA{"back_a.png"}, backB{"back_b.png"}, mount{"mount.png"};

  void SetUp() override {
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = 1000;
    ScreenHeight = 800;
    frameStep = 16;
    TileSize = 100;
    backA.glName = backB.glName = mount.glName = 7;
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    currentScene = pendingScene = nullptr;
    ClearLevelPacks();
    AddPack("a", 1, {2, 1, 0}, {2});
    AddPack("b", 4, {0, 0, 0}, {});
    LevelPacks.lastLevel = {7, 0};
    ClearMapLevelIcons();
    ClearMapDrawableDescs();
    levelIconReveal = LevelIconReveal();
    map = std::make_unique<class MapScene>();
    map->resourceNames.clear();
    map->layoutControls = Layout();
    map->layoutScreenSize = SceneScreenSize();
    map->BuildStages();
    map->viewRect = FloatRect(0, 0, ScreenWidth, ScreenHeight);
    map->LayoutStages();
  }
  void TearDown() override {
    map->StopDrawables();
    map.reset();
    GUIElementRegistry::DestroyAll();
    ClearLevelPacks();
    ClearMapLevelIcons();
    ClearMapDrawableDescs();
    levelIconReveal = LevelIconReveal();
    currentScene = pendingScene = nullptr;
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer;
  }

  static void AddPack(const std::string& name, int first, std::vector<int> progress, std::vector<int> alchemy) {
    auto pack = std::make_unique<LevelPack>();
    pack->Name = name;
    for (size_t i = 0; i < progress.size(); ++i) pack->Levels.push_back({first + (int)i, progress[i], 0});
    for (int a : alchemy) pack->Alchemy.push_back({a, 0, 0});
    LevelPacks.packs.push_back(std::move(pack));
  }

  std::vector<Ctl> Layout() {
    std::vector<Ctl> l;
    for (const char* s : {"a", "b"}) {
      const std::string r = std::string("rect_") + s;
      l.push_back(Control(r + "_back", {0, 0, 400, 1000}));
      l.push_back(Control(r + "_top", {0, -10, 400, 10}));
      l.push_back(Control(r + "_bottom", {0, 990, 400, 1010}));
      l.push_back(Control(r + "_clouds", {200, 500, 200, 500}));
    }
    l.push_back(Control("aback", {0, 0, 400, 1000}, &backA));
    l.push_back(Control("bback", {0, 0, 400, 1000}, &backB));
    l.push_back(Control("rect_stagelast_back", {0, 0, 400, 400}));
    l.push_back(Control("rect_stagelast_top", {0, -10, 400, 10}));
    l.push_back(Control("rect_stagelast_bottom", {0, 390, 400, 410}));
    l.push_back(Control("rect_stagelast", {0, 0, 400, 400}));
    l.push_back(Control("rect_res_bounds", {0, 0, 400, 50}));
    for (int n = 1; n <= 6; ++n) {
      const float y = 900 - ((n - 1) % 3) * 300;
      l.push_back(Control("rect_" + LevelWithType(n, 0).ToString(), Box(200, y, 80, 80)));
    }
    l.push_back(Control("rect_alchemy002", Box(300, 600, 80, 80)));
    l.push_back(Control("rect_level_center", {0, 0, 80, 80}));
    l.push_back(Control("level_mount_opened", {0, 0, 80, 80}, &mount));
    l.push_back(Control("level_mount_closed", {0, 0, 80, 80}, &mount));
    l.push_back(Control("rect_gradient", {0, 0, 400, 60}));
    return l;
  }

  int LogLinesWith(const std::string& text) const {
    return (int)std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

// ---- Stages, layout and scrolling ----

TEST_F(MapTest, StagesChainBottomOnTopAndTranslateTheirControls) {
  ASSERT_EQ(map->stages.size(), 3u);  // two packs and the closing stage
  EXPECT_EQ(map->stages[2].pack, nullptr);
  EXPECT_EQ(map->stages[0].position, Vec2(200, 500));
  EXPECT_EQ(map->stages[1].position, Vec2(200, -500));
  EXPECT_EQ(map->stages[2].position, Vec2(200, -1200));
  map->mapPosition = 100;
  for (int i = 0; i + 1 < 3; ++i) EXPECT_EQ(map->GetStageRect(i).y0, map->GetStageRect(i + 1).y1);
  EXPECT_EQ(map->GetLevelScreenPosition({1, 0}), Vec2(200, 1000));
  EXPECT_EQ(map->GetLevelScreenPosition({4, 0}), Vec2(200, 0));   // stage b is 1000 higher
  EXPECT_EQ(map->GetLevelScreenPosition({2, 1}), Vec2(300, 700));
  EXPECT_EQ(map->GetLevelScreenPosition({9, 0}), Vec2(0, 0));     // no pack holds it
  // Every level finished: the last pack's last main level (none of "b" is completed).
  EXPECT_EQ(map->GetLevelScreenPosition(LevelPacks.lastLevel), map->GetLevelScreenPosition({6, 0}));
  EXPECT_EQ(map->GetStageOfLevel(5), 1);
  EXPECT_EQ(map->GetStageOfLevel(42), 2);
}

TEST_F(MapTest, ScrollingStopsAtBothLimitsAndTheUpperWinsWhenTheyCross) {
  // Lower: 800 - 1000; upper: 0.4 x 400 + 1200 + 50.
  EXPECT_EQ(map->LowerScrollLimit(), -200);
  EXPECT_EQ(map->UpperScrollLimit(), 1410);
  struct Case {
    float screenHeight, request, expected;
  } cases[] = {{800, -5000, -200}, {800, 5000, 1410}, {800, 321, 321}, {5000, 0, 1410}, {5000, 9999, 1410}};
  for (const Case& c : cases) {
    ScreenHeight = c.screenHeight;
    map->mapPosition = 12345;
    EXPECT_TRUE(map->SetMapPosition(c.request));
    EXPECT_EQ(map->mapPosition, c.expected) << c.screenHeight << " " << c.request;
    EXPECT_FALSE(map->SetMapPosition(c.expected));
  }
}

TEST_F(MapTest, LayoutScalesOnceByStageWidthAndSparesResourceControls) {
  // Landscape: the first stage fills 85 % of the width, centred.
  map->LoadLayout(false);
  const float scale = 1000.0f / 400.0f * 0.85f, shift = (1000 - scale * 400) * 0.5f;
  EXPECT_FLOAT_EQ(map->viewScale, scale);
  EXPECT_EQ(map->FindControl("rect_a_back")->rect, FloatRect(shift, 0, 400 * scale + shift, 1000 * scale));
  EXPECT_EQ(map->FindControl("rect_res_bounds")->rect, FloatRect(0, 0, 400, 50));
  EXPECT_EQ(map->FindControl("rect_gradient")->rect, FloatRect(0, 0, 400, 60));
  map->LoadLayout(false);  // same width: untouched
  EXPECT_FLOAT_EQ(map->FindControl("rect_a_back")->rect.x1, 400 * scale + shift);

  // Portrait: 1.25 and a quarter-width shift to the left.
  ScreenWidth = 600;
  ScreenHeight = 1000;
  map->layoutControls = Layout();
  map->layoutScreenSize = SceneScreenSize();
  map->scaledForWidth = 0;
  map->LoadLayout(false);
  EXPECT_FLOAT_EQ(map->viewScale, 1.25f);
  EXPECT_EQ(map->FindControl("level_mount_opened")->rect, FloatRect(-75, 0, 100 - 75, 100));

  // A stage without width leaves the layout as it is, with a line in the log.
  for (Ctl& c : map->layoutControls)
    if (c.name == "rect_a_back") c.rect = {10, 0, 10, 1000};
  map->scaledForWidth = 0;
  const FloatRect before = map->FindControl("rect_b_back")->rect;
  map->LoadLayout(false);
  EXPECT_EQ(map->FindControl("rect_b_back")->rect, before);
  EXPECT_EQ(LogLinesWith("has no width"), 1);
}

TEST_F(MapTest, HitTestIncludesMountEdgesAndOnlyVisibleStagesCount) {
  map->mapPosition = -200;  // level 1 at (200, 700)
  EXPECT_EQ(map->HitTestStageLevels(0, {240, 740}), LevelWithType(1, 0));
  EXPECT_EQ(map->HitTestStageLevels(0, {160, 660}), LevelWithType(1, 0));
  EXPECT_EQ(map->HitTestStageLevels(0, {240.5f, 700}), LevelWithType(-1, 0));
  EXPECT_EQ(map->HitTestStageLevels(0, {300, 400}), LevelWithType(2, 1));  // the alchemy mount
  EXPECT_EQ(map->HitTestStageLevels(2, {200, 700}), LevelWithType(-1, 0));  // the closing stage has none
  struct Case {
    float position;
    bool a, b, last;
  } cases[] = {{-200, true, false, false}, {1410, false, true, true}, {600, true, true, false}};
  for (const Case& c : cases) {
    map->mapPosition = c.position;
    EXPECT_EQ(map->IsStageVisible(0), c.a) << c.position;
    EXPECT_EQ(map->IsStageVisible(1), c.b) << c.position;
    EXPECT_EQ(map->IsStageVisible(2), c.last) << c.position;
  }
}

TEST(MapMount, LabelsOnlyOpenMainAndBranchLevels) {
  struct Case {
    LevelWithType key;
    int progress;
    const char* label;
  } cases[] = {{{7, 0}, 1, "7"}, {{7, 0}, 4, "7"}, {{7, 2}, 2, "7+"}, {{12, 0}, 0, ""},
               {{7, 2}, 0, ""},  {{10, 1}, 2, ""},  {{13, 3}, 1, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(MapMountLabel(c.key, c.progress), c.label) << c.key.ToString() << " " << c.progress;
}

TEST_F(MapTest, OnlyVisibleStagesDrawTheirBacks) {
  map->PrepareDrawables({-1, 0});
  for (float position : {-200.0f, 1410.0f}) {
    map->mapPosition = position;
    BoundTexture = nullptr;
    renderer.boundTextures.clear();
    map->DrawBackground(Color(1, 1, 1, 1));
    FlushDrawing();
    auto bound = [&](Texture* t) {
      return std::find(renderer.boundTextures.begin(), renderer.boundTextures.end(), t) != renderer.boundTextures.end();
    };
    EXPECT_EQ(bound(&backA), position < 0) << position;
    EXPECT_EQ(bound(&backB), position > 0) << position;
  }
}

// ---- Input ----

TEST_F(MapTest, PressDragAndReleaseFollowTheDeadZoneAndTheBlocks) {
  map->mapPosition = -200;
  // A press on an open level selects it; a closed one selects nothing.
  map->OnTouchDown(200, 400);
  EXPECT_EQ(map->pressedLevel, LevelWithType(2, 0));
  map->OnTouchDown(200, 100);
  EXPECT_EQ(map->pressedStage, 0);
  EXPECT_EQ(map->pressedLevel, LevelWithType(-1, 0));
  // On a selected level the map waits for 4 pixels of vertical movement; x never scrolls.
  map->OnTouchDown(200, 400);
  map->OnTouchMove(260, 403);
  EXPECT_EQ(map->mapPosition, -200);
  EXPECT_EQ(map->pressedLevel, LevelWithType(2, 0));
  map->OnTouchMove(260, 410);
  EXPECT_EQ(map->mapPosition, -190);
  EXPECT_EQ(map->pressedLevel, LevelWithType(-1, 0));
  map->OnRelease(260, 410);
  EXPECT_FALSE(map->tapPending);
  EXPECT_EQ(pendingScene, nullptr);

  // While the input-block or a zoom timer runs, presses do nothing.
  struct Case {
    float block, zoomIn, stay;
  } cases[] = {{50, 0, 0}, {0, 50, 0}, {0, 0, 50}};
  for (const Case& c : cases) {
    map->inputBlockTimer = c.block;
    map->zoomInTimer = c.zoomIn;
    map->zoomStayTimer = c.stay;
    map->tapPending = false;
    map->OnTouchDown(200, 400);
    EXPECT_FALSE(map->tapPending);
    map->OnTouchMove(200, 500);
    EXPECT_EQ(map->mapPosition, -190);
  }
}

// A tap on a closed mount opens nothing and says in a notice which win opens the level.
TEST_F(MapTest, ATapOnAClosedMountSaysWhichWinOpensIt) {
  AddLocalizedStrings(
      u"level_locked_title = Not open yet\n"
      u"level_locked_by_level = Win level %i to open this one.\n"
      u"level_locked_by_alchemy = Finish the alchemy board of level %i to open this one.\n");
  std::vector<std::string> boxes;
  SetMessageBoxHandler([&](const std::string& title, const std::string& text) { boxes.push_back(title + ": " + text); });
  map->mapPosition = -200;
  map->OnTouchDown(200, 100);
  EXPECT_EQ(map->pressedClosedLevel, LevelWithType(3, 0));
  map->OnRelease(200, 100);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Not open yet: Finish the alchemy board of level 2 to open this one."}));
  EXPECT_EQ(pendingScene, nullptr);
  // A drag from a closed mount is a scroll: no notice.
  map->OnTouchDown(200, 100);
  map->OnTouchMove(200, 140);
  map->OnRelease(200, 140);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(MapScene::ClosedLevelText({2, 1}), u"Win level 2 to open this one.");
  SetMessageBoxHandler(nullptr);
  ClearLocalizedStrings();
}

// A tap on an open level tells the event bus (code 4) even when the level file is missing.
TEST_F(MapTest, ATapOnAnOpenLevelIsReportedWithCodeFour) {
  struct TapListener : AnalyticsSystem {
    std::vector<std::pair<int32_t, int32_t>> presses;
    void OnControlPressed(int32_t sceneId, int32_t controlId) override { presses.push_back({sceneId, controlId}); }
  } listener;
  StatListeners::Get()->push_back(&listener);
  map->mapPosition = -200;
  map->OnTouchDown(200, 400);
  map->OnRelease(200, 400);
  auto& list = *StatListeners::Get();
  list.erase(std::remove(list.begin(), list.end(), &listener), list.end());
  EXPECT_EQ(LogLinesWith("level level002 tapped"), 1);
  EXPECT_EQ(listener.presses, (std::vector<std::pair<int32_t, int32_t>>{{MapScene::kSceneId, 4}}));
}

// A press on an open board level's mount but the first's (which starts its level at once) asks the
// booster choice for its pictures, ahead of the tap that opens it; a press elsewhere asks nothing.
TEST_F(MapTest, APressOnAMountThatOpensTheBoosterChoiceAsksForItsPictures) {
  struct Choice : BaseScene {
    int asked = 0;
    Choice() : BaseScene(99) {}
    void PrefetchOpeningPictures() override { ++asked; }
  } choice;
  BaseScene* saved = SceneInSlot(SceneSlot::kSelectBooster);
  RegisterSceneSlot(SceneSlot::kSelectBooster, &choice);
  map->mapPosition = -200;
  struct Case {
    Vec2 press;
    int asked;
  } cases[] = {{{200, 400}, 1}, {{200, 700}, 0}, {{200, 100}, 0}, {{300, 400}, 0}, {{600, 400}, 0}};
  for (const Case& c : cases) {
    choice.asked = 0;
    map->OnTouchDown(c.press.x, c.press.y);
    EXPECT_EQ(choice.asked, c.asked) << c.press.x << "," << c.press.y;
  }
  RegisterSceneSlot(SceneSlot::kSelectBooster, saved);
}

TEST_F(MapTest, EscapeDoesNothing) { EXPECT_FALSE(map->OnBack()); }

// ---- Arrival ----

TEST_F(MapTest, ArrivalRunsItsTableAndWaitsForTheReveal) {
  // A reveal from level 1 to level 3 holds state 1 until its last step.
  ParseMapLevelIcons("<MapLevelIcon>\n{\n Level = {1, 0}\n LastLevelIcon = {3, 0}\n StartDelay = {200}\n IconDelay = {100}\n}\n");
  StartLevelIconReveal({1, 0}, false);
  map->StartArrival();
  EXPECT_EQ(map->arrivalTimer, 100);
  std::vector<int> frameOfState(8, -1);
  for (int frame = 0; frame < 200 && map->arrivalState < 7; ++frame) {
    map->Update();
    if (frameOfState[map->arrivalState] < 0) frameOfState[map->arrivalState] = frame;
  }
  EXPECT_EQ(map->arrivalTrace, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // 100 ms; the reveal, running since the start, shows 2, alchemy 2 and 3 after 200 + 100 + 100
  // ms; then 100, 750, 300, 100 and 100 ms.
  EXPECT_EQ(frameOfState[1], 6);
  EXPECT_NEAR(frameOfState[2], 400 / 16, 1);
  EXPECT_EQ(frameOfState[3] - frameOfState[2], 7);
  EXPECT_EQ(frameOfState[4] - frameOfState[3], 47);
  EXPECT_EQ(frameOfState[7] - frameOfState[4], 19 + 7 + 7);
  EXPECT_LT(map->arrivalTimer, 0);  // the last state waits
}

// The map at rest holds only what it draws: an arrival that opens nothing by itself asks neither
// the shop nor the booster choice for its pictures (their atlas pages alone are 10 MB on the
// device); a press asks for them, ahead of the tap that opens them.
TEST_F(MapTest, AnArrivalAsksNoPopUpForItsPictures) {
  struct Popup : BaseScene {
    int asked = 0;
    explicit Popup(int id) : BaseScene(id) {}
    void PrefetchOpeningPictures() override { ++asked; }
  } shop(98), choice(99);
  BaseScene* savedShop = SceneInSlot(SceneSlot::kShop);
  BaseScene* savedChoice = SceneInSlot(SceneSlot::kSelectBooster);
  RegisterSceneSlot(SceneSlot::kShop, &shop);
  RegisterSceneSlot(SceneSlot::kSelectBooster, &choice);
  const size_t pending = PendingTexturePrefetches();
  map->StartArrival();
  for (int frame = 0; frame < 300 && map->arrivalState < 7; ++frame) map->Update();
  for (int frame = 0; frame < 20; ++frame) map->Update();
  EXPECT_EQ(map->arrivalState, 7);
  EXPECT_EQ(shop.asked, 0);
  EXPECT_EQ(choice.asked, 0);
  EXPECT_EQ(PendingTexturePrefetches(), pending);
  RegisterSceneSlot(SceneSlot::kShop, savedShop);
  RegisterSceneSlot(SceneSlot::kSelectBooster, savedChoice);
}

TEST(MapAutoOpen, OnlyAWalkOnFromAListedLevelOpensTheNext) {
  const std::vector<LevelWithType> saved = gameplayParams.MapAutoOpenNextLevel;
  gameplayParams.MapAutoOpenNextLevel = {{1, 0}, {2, 0}};
  EXPECT_TRUE(MapAutoOpensNextLevel({1, 0}, {2, 0}));
  EXPECT_TRUE(MapAutoOpensNextLevel({2, 0}, {3, 0}));
  EXPECT_FALSE(MapAutoOpensNextLevel({3, 0}, {4, 0}));   // not listed
  EXPECT_FALSE(MapAutoOpensNextLevel({2, 0}, {2, 0}));   // back on the same level: lost, closed
  EXPECT_FALSE(MapAutoOpensNextLevel({-1, 0}, {-1, 0}));  // no walk at all
  gameplayParams.MapAutoOpenNextLevel = saved;
}

TEST(MapHudButtons, KeepTheirMarginFromTheSideTheyStandBy) {
  // The settings and exit buttons of an 800 px layout: a tall window's zoom (1.25) used to push
  // them past both sides; a wide window's (1.36, the layout centred) drew them inward.
  struct Case {
    FloatRect laid;
    float screenWidth, viewScale;
    FloatRect expected;
  };
  const Case cases[] = {
      {{718.75f, 20.8f, 781.25f, 83.3f}, 800, 1.25f, {698.4375f, 26, 776.5625f, 104.125f}},  // right, tall
      {{18.75f, 20.8f, 81.25f, 83.3f}, 800, 1.25f, {23.4375f, 26, 101.5625f, 104.125f}},     // left, tall
      {{718.75f, 20.8f, 781.25f, 83.3f}, 1280, 1.0f, {1198.75f, 20.8f, 1261.25f, 83.3f}},    // right, wide
      {{18.75f, 20.8f, 81.25f, 83.3f}, 800, 1.0f, {18.75f, 20.8f, 81.25f, 83.3f}},           // as laid out
  };
  for (const Case& c : cases) {
    const FloatRect r = MapHudButtonRect(c.laid, 800, c.screenWidth, c.viewScale);
    EXPECT_FLOAT_EQ(r.x0, c.expected.x0);
    EXPECT_FLOAT_EQ(r.y0, c.expected.y0);
    EXPECT_FLOAT_EQ(r.x1, c.expected.x1);
    EXPECT_FLOAT_EQ(r.y1, c.expected.y1);
    EXPECT_GE(r.x0, 0);
    EXPECT_LE(r.x1, c.screenWidth);
  }
}

TEST_F(MapTest, SuspendQueuesTheCrossPromotionButtonsForDeletion) {
  Button* b = map->CreateButton(83, "button_settings", "button_settings", "");
  map->crossPromoButtons = {b};
  map->Suspend();
  EXPECT_TRUE(map->crossPromoButtons.empty());
  const auto& queue = GUIElementRegistry::DeletionQueue();
  EXPECT_NE(std::find(queue.begin(), queue.end(), b), queue.end());
  GUIElementRegistry::DestroyAll();
}

// A pop-up over the map starts a level, whose scenes drop every element: the map, covered all the
// while, comes back with its buttons made afresh, even where a later button took a freed one's
// place in memory.
TEST_F(MapTest, TheHudButtonsAreMadeAgainAfterTheRegistryDroppedThemUnderAPopup) {
  for (const char* name : {"button_settings", "button_messages", "button_exit", "button_fb"})
    map->layoutControls.push_back(Control(name, Box(900, 100, 60, 60)));
  for (const char* name : {"button_settings_hl", "button_messages_hl", "button_exit_hl", "button_fb_hl"})
    map->layoutControls.push_back(Control(name, Box(900, 100, 66, 66)));
  currentScene = map.get();
  map->UpdateControls();
  for (int round = 0; round < 3; ++round) {
    map->Suspend();
    GUIElementRegistry::DestroyAll();
    // Made where the allocator likes to hand back the blocks just freed.
    std::vector<Button*> others;
    for (int i = 0; i < 4; ++i)
      others.push_back(GUIElementRegistry::Add(
          new Button(43, map.get(), {100, 20}, {30, 30}, nullptr, {100, 20}, {30, 30}, nullptr)));
    map->UpdateControls();
    ASSERT_TRUE(map->settingsButton && map->exitButton && map->socialButton) << round;
    EXPECT_EQ(map->settingsButton->id, MapScene::kSettingsButtonId) << round;
    EXPECT_EQ(map->exitButton->id, MapScene::kExitButtonId) << round;
    EXPECT_EQ(map->socialButton->id, MapScene::kSocialButtonId) << round;
    for (const Button* b : others) EXPECT_EQ(b->id, 43);  // none taken over as a map button
  }
}

TEST_F(MapTest, ArrivalStartsAfterTheLongerInputBlock) {
  map->inputBlockTimer = 900;
  map->StartArrival();
  EXPECT_EQ(map->arrivalTimer, 900);
}

// ---- Drawables ----

TEST(MapDrawableRules, NamesAndShownRules) {
  struct NameCase {
    const char* control;
    bool decal, icon, front, deactivate;
    const char* name;
  } names[] = {
      {"rect_bridge_decal_level001", true, false, false, false, "bridge"},
      {"rect_lantern_icon_level002_over", false, true, true, false, "lantern"},
      {"rect_rock_decal_level003_deactivate", true, false, false, true, "rock"},
      {"aback_tree_over", false, false, true, false, ""},
  };
  for (const NameCase& c : names) {
    const MapDrawableNameParts p = SplitMapDrawableName(c.control);
    EXPECT_EQ(p.decal, c.decal) << c.control;
    EXPECT_EQ(p.icon, c.icon) << c.control;
    EXPECT_EQ(p.front, c.front) << c.control;
    EXPECT_EQ(p.deactivate, c.deactivate) << c.control;
    EXPECT_EQ(p.name, c.name) << c.control;
  }
  struct ShownCase {
    bool deactivate;
    int progress;
    bool pending, shown;
  } shown[] = {
      {false, 0, false, false}, {false, 1, false, false}, {false, 2, false, true}, {false, 4, true, true},
      {true, 1, false, true},   {true, 2, false, false},  {true, 3, true, true},  // once more as it deactivates
  };
  for (const ShownCase& c : shown)
    EXPECT_EQ(IsMapDrawableShown(c.deactivate, c.progress, c.pending), c.shown)
        << c.deactivate << " " << c.progress << " " << c.pending;
}

TEST(MapDrawableRules, FirstDescriptionOfANameAndIconWins) {
  ClearMapDrawableDescs();
  ParseMapDrawableDescs(R"(
<DescMapDrawable>
{
   Name = {bridge}
   ZoomScale = {1.5}
   MapCenterYLevel = {1, 0}
}
<DescMapDrawable>
{
   Name = {bridge}
   ZoomScale = {3}
}
<DescMapDrawable>
{
   Name = {bridge}
   Icon = {1}
   AnimationDelay = {40}
}
<DescMapDrawable>
{
   Name = {apple}
}
)");
  ASSERT_EQ(MapDrawableDescs().size(), 3u);
  EXPECT_EQ(MapDrawableDescs()[0].name, "apple");  // kept in name order
  const DescMapDrawable* decal = FindDescMapDrawable("bridge", false);
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->zoomScale, 1.5f);
  EXPECT_EQ(decal->mapCenterYLevel, LevelWithType(1, 0));
  EXPECT_EQ(decal->zoomInTime, 1000);  // defaults for the rest
  EXPECT_TRUE(decal->completeFXDeactivate);
  ASSERT_NE(FindDescMapDrawable("bridge", true), nullptr);
  EXPECT_EQ(FindDescMapDrawable("bridge", true)->animationDelay, 40);
  EXPECT_EQ(FindDescMapDrawable("", false), nullptr);
  EXPECT_EQ(FindDescMapDrawable("apple", true), nullptr);
  ClearMapDrawableDescs();
}

TEST_F(MapTest, DrawablesFollowTheirLevelsAndTheJustPlayedOneRunsItsSequence) {
  map->layoutControls.push_back(Control("rect_bridge_decal_level001", Box(200, 800, 100, 60)));
  map->layoutControls.push_back(Control("rect_bridge_zoom", Box(200, 800, 200, 200)));
  map->layoutControls.push_back(Control("rect_rock_decal_level002_deactivate", Box(200, 500, 60, 60)));
  map->layoutControls.push_back(Control("rect_gate_decal_level003", Box(200, 200, 60, 60)));
  map->layoutControls.push_back(Control("rect_ghost_icon_level001", Box(260, 800, 60, 60)));
  map->layoutControls.push_back(Control("bback_reeds_over", {0, 0, 50, 50}, &backB));
  ParseMapDrawableDescs(R"(
<DescMapDrawable>
{
   Name = {bridge}
   IntersceneFXDelay = {32}
   AnimationDelay = {64}
   ZoomDelay = {96}
   ZoomScale = {2}
   ZoomInTime = {160}
   ZoomStayTime = {160}
   ZoomOutTime = {160}
}
<DescMapDrawable>
{
   Name = {rock}
}
)");
  // Level 1 was just completed for the first time: its pieces run their sequence.
  map->newlyCompletedLevel = {1, 0};
  map->PrepareDrawables({1, 0});
  std::vector<std::string> names;
  for (const MapDrawable& d : map->drawables) names.push_back(d.name + (d.active ? "*" : "") + (d.front ? "^" : ""));
  // The gate's level is not completed, the rock's is not either (so it still stands); the
  // ghost has no description: shown, never active, named once in the log.
  EXPECT_EQ(names, (std::vector<std::string>{"", "bridge*", "rock", "ghost", "", "^"}));
  EXPECT_EQ(LogLinesWith("no description for the map piece ghost"), 1);
  EXPECT_GE(map->inputBlockTimer, 1.0f + 32 + 64);

  // The countdowns fire in turn; the zoom goes in, stays and comes out; input waits meanwhile.
  std::vector<std::string> phases;
  for (int frame = 0; frame < 60; ++frame) {
    map->Update();
    const std::string phase = map->zoomInTimer > 0 && map->zoomParams ? "in"
                              : map->zoomStayTimer > 0               ? "stay"
                              : map->zoomInTimer > 0                 ? "out"
                                                                     : "idle";
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    if (map->Zooming()) {
      EXPECT_TRUE(map->InputBlocked());
    }
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"idle", "in", "stay", "out", "idle"}));
  EXPECT_EQ(map->zoomParams, nullptr);

  // A zoom scale of 1 never stays.
  map->zoomParams = FindDescMapDrawable("rock", false);
  map->StartZoom({500, 400});
  for (int frame = 0; frame < 200 && map->zoomInTimer > 0; ++frame) map->UpdateZoom();
  map->UpdateZoom();
  EXPECT_EQ(map->zoomStayTimer, 0);
  EXPECT_FALSE(map->Zooming());

  // Back on the map another time: the rock of completed level 2 is gone, nothing is active.
  LevelPacks.packs[0]->Levels[1].progress = 2;
  map->newlyCompletedLevel = {-1, 0};
  map->PrepareDrawables({-1, 0});
  names.clear();
  for (const MapDrawable& d : map->drawables) names.push_back(d.name + (d.active ? "*" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"", "bridge", "ghost", "", ""}));
  EXPECT_EQ(LogLinesWith("no description for the map piece ghost"), 1);
}

TEST_F(MapTest, AMissingZoomControlIsLoggedAndSkipped) {
  map->layoutControls.push_back(Control("rect_fern_decal_level001", Box(200, 800, 100, 60)));
  ParseMapDrawableDescs("<DescMapDrawable>\n{\n Name = {fern}\n ZoomDelay = {16}\n ZoomScale = {2}\n}\n");
  map->newlyCompletedLevel = {1, 0};
  map->PrepareDrawables({1, 0});
  for (int frame = 0; frame < 5; ++frame) map->Update();
  EXPECT_EQ(LogLinesWith("Map zoom failed, no control rect_fern_zoom"), 1);
  EXPECT_FALSE(map->Zooming());
}

// ---- Level icons and avatars ----

TEST(MapLevelIconReveal, DelaysShrinkByTheMultiplierAndHideWhatComesLater) {
  ClearLevelPacks();
  auto pack = std::make_unique<LevelPack>();
  for (int n = 1; n <= 8; ++n) pack->Levels.push_back({n, 0, 0});
  LevelPacks.packs.push_back(std::move(pack));
  LevelPacks.lastLevel = {9, 0};
  ClearMapLevelIcons();
  ParseMapLevelIcons(R"(
<MapLevelIcon>
{
   Level = {2, 0}
   LastLevelIcon = {6, 0}
   StartDelay = {100}
   IconDelay = {400}
   NextIconMultiplier = {0.5}
}
<MapLevelIcon>
{
   Level = {5}
   LastLevelIcon = {7, 0}
}
)");
  ASSERT_EQ(MapLevelIcons().size(), 1u);  // the one without two values is skipped
  StartLevelIconReveal({2, 0}, false);
  EXPECT_TRUE(LevelHiddenByReveal({3, 0}));
  EXPECT_FALSE(LevelHiddenByReveal({2, 0}));
  // Steps after 100, then 200, 100 and 50 ms; the fourth reaches level 6 and ends the reveal.
  std::vector<int> stepTimes;
  LevelWithType last = levelIconReveal.revealed;
  for (int t = 1; t <= 1000 && LevelIconRevealRunning(); ++t) {
    UpdateLevelIconReveal(1);
    if (levelIconReveal.revealed != last) stepTimes.push_back(t), last = levelIconReveal.revealed;
  }
  EXPECT_EQ(stepTimes, (std::vector<int>{100, 300, 400, 450}));
  EXPECT_EQ(levelIconReveal.revealed, LevelWithType(6, 0));
  EXPECT_TRUE(LevelHiddenByReveal({7, 0}));  // the hiding lasts until the next start
  EXPECT_FALSE(LevelHiddenByReveal({6, 0}));

  // Fast: the first step after 1 ms. A level without a record hides nothing.
  StartLevelIconReveal({2, 0}, true);
  UpdateLevelIconReveal(1);
  EXPECT_EQ(levelIconReveal.revealed, LevelWithType(3, 0));
  StartLevelIconReveal({4, 0}, false);
  EXPECT_FALSE(LevelIconRevealRunning());
  EXPECT_FALSE(LevelHiddenByReveal({8, 0}));
  ClearMapLevelIcons();
  ClearLevelPacks();
  levelIconReveal = LevelIconReveal();
}

TEST(MapAvatars, FriendsFanOutUpAndLeftFromTheLocalLevel) {
  const float s = -10;  // cell size / -10
  struct Case {
    std::vector<LevelWithType> levels;
    LevelWithType local;
    std::vector<Vec2> offsets;
  } cases[] = {
      {{{3, 0}, {3, 0}, {3, 0}}, {3, 0}, {{3 * s, 3 * s}, {2 * s, 2 * s}, {s, s}}},
      {{{2, 0}, {3, 0}, {3, 0}}, {5, 0}, {{0, 0}, {s, s}, {0, 0}}},
      {{{2, 0}, {4, 0}}, {4, 0}, {{0, 0}, {s, s}}},
  };
  for (const Case& c : cases) EXPECT_EQ(FanOutFriendOffsets(c.levels, c.local, s), c.offsets);
}

TEST(MapAvatars, AnAvatarStandsBesideItsMountLevelWithItsCentre) {
  // A ring 96 wide whose centre stands 88 above the avatar's place, beside a mount 114 wide with a
  // 4-pixel gap: on the right its centre is 57 + 4 + 48 out, level with the mount's centre; on the
  // left the same the other way; a friend's fan goes out from the mount and up.
  const FloatRect ring(-48, -136, 48, -40);
  struct Case {
    int side;
    Vec2 fan, ringCentre;
  } cases[] = {
      {1, {0, 0}, {109, 0}},
      {-1, {0, 0}, {-109, 0}},
      {1, {-10, -10}, {119, -10}},
      {-1, {-20, -20}, {-129, -20}},
  };
  for (const Case& c : cases) {
    const Vec2 stand = AvatarStandBeside(ring, 57, 4, c.side, c.fan);
    EXPECT_EQ(Moved(ring, stand).Center(), c.ringCentre) << "side " << c.side << " fan " << c.fan.x;
  }
}

TEST(MapAvatars, TheWalkWaitsForTheActivationThenMovesInALine) {
  MapAvatar a;
  a.moveFrom = {1, 0};
  a.moveTo = {2, 0};
  a.moveFromPosition = {0, 100};
  a.moveToPosition = {100, 0};
  a.Update({7, 7}, 16);
  EXPECT_EQ(a.position, Vec2(0, 100));  // not started: at the start level
  a.started = true;
  a.moveDuration = 100;
  a.moveTimer = 300;  // 200 ms of activation, then 100 ms of walk
  a.Update({7, 7}, 150);
  EXPECT_EQ(a.position, Vec2(0, 100));
  a.Update({7, 7}, 100);
  EXPECT_EQ(a.position, Vec2(50, 50));
  a.Update({7, 7}, 100);
  EXPECT_EQ(a.position, Vec2(100, 0));
  a.moveTo = a.moveFrom;  // no move: on the target
  a.Update({7, 7}, 16);
  EXPECT_EQ(a.position, Vec2(7, 7));
}

// The messages button (hidden in the shipped layout) opens the inbox when it holds anything,
// else the "send" tab, over the map.
TEST_F(MapTest, TheMessagesButtonOpensTheInboxOnlyWhenItHoldsSomething) {
  GUIElementRegistry::Add(
      new Button(MapScene::kMessagesButtonId, map.get(), {500, 500}, {100, 100}, nullptr, {500, 500}, {100, 100}, nullptr));
  MessagesScene& messages = GetMessagesScene();
  currentScene = map.get();
  for (bool waiting : {false, true}) {
    ClearGameRequests();
    if (waiting) IncomingRequests.push_back(std::make_unique<GameRequest>(GameRequest{"k", "fbamy", "fbme", "sendlife"}));
    pendingScene = nullptr;
    map->OnTouchDown(500, 500);
    map->OnRelease(500, 500);
    EXPECT_EQ(pendingScene, &messages) << waiting;
    EXPECT_EQ(messages.parent, map.get());
    EXPECT_EQ(messages.mode, waiting ? MessagesScene::kInbox : MessagesScene::kSend);
  }
  ClearGameRequests();
  messages.parent = nullptr;
}

}  // namespace

// The water is shaded only beside and between the opaque middles of the stage pictures.
TEST(MapWaterRects, WindowLessTheCoversInWholePixels) {
  struct Case {
    const char* what;
    std::vector<FloatRect> covers, expected;
  } cases[] = {
      {"no cover: the window", {}, {{0, 0, 100, 80}}},
      {"a column over the whole height: two strips", {{20.5f, -10, 70.2f, 90}}, {{0, 0, 21, 80}, {70, 0, 100, 80}}},
      {"a cover from y 30: the band above whole, then the strips",
       {{20, 30, 70, 200}},
       {{0, 0, 100, 30}, {0, 30, 20, 80}, {70, 30, 100, 80}}},
      {"two stacked covers with a gap, given bottom first",
       {{10, 50, 90, 80}, {20, 0, 80, 40}},
       {{0, 0, 20, 40}, {80, 0, 100, 40}, {0, 40, 100, 50}, {0, 50, 10, 80}, {90, 50, 100, 80}}},
      {"overlapping covers: the overlap is not shaded twice",
       {{20, 0, 80, 60}, {30, 40, 70, 80}},
       {{0, 0, 20, 60}, {80, 0, 100, 60}, {0, 60, 30, 80}, {70, 60, 100, 80}}},
      {"covers outside the window or empty count for nothing",
       {{20, 100, 80, 200}, {50, 10, 40, 20}},
       {{0, 0, 100, 80}}},
  };
  for (const Case& c : cases) {
    const std::vector<FloatRect> got = WaterShowingRects(c.covers, 100, 80);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x0, c.expected[i].x0) << c.what << " #" << i;
      EXPECT_EQ(got[i].y0, c.expected[i].y0) << c.what << " #" << i;
      EXPECT_EQ(got[i].x1, c.expected[i].x1) << c.what << " #" << i;
      EXPECT_EQ(got[i].y1, c.expected[i].y1) << c.what << " #" << i;
    }
  }
}
