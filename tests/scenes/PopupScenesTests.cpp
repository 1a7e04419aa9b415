// The quit, rate and settings pop-ups, and the full-screen switch with animations and effects
// still running (run under ASan by ./test).
#include <gtest/gtest.h>
#include "LayoutControlFixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/SkeletonFixture.h"
#include "Engine/Effects/FXHost.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/core/control/AppControl.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/StateButton.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/DeveloperPopups.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/map/MapLoader.h"
#include "game/scenes/map/MapScene.h"
#include "game/scenes/popups/QuitGameScene.h"
#include "game/scenes/popups/RateGameScene.h"
#include "game/scenes/popups/SettingsScene.h"

namespace {

// Counts Leave calls, so the full-screen test can check that the scene below was left once.
class CoveredScene : public BaseScene {
 public:
  CoveredScene() : BaseScene(78) { name = "covered"; }
  void Leave(bool returning) override {
    ++leaves;
    BaseScene::Leave(returning);
  }
  int leaves = 0;
};

// Layouts on the whole 1920 x 1080 screen: a border in the middle, buttons inside it.
std::vector<BaseScene::LayoutControl> PopupLayout() {
  // Seven pairs of button names, each highlighted name sharing its button's rect.
  const char* const names[][2] = {
      {"cmn_button_close", "cmn_button_close_hl"}, {"rect_button_yes", "rect_button_yes_hl"},
      {"rect_button_no", "rect_button_no_hl"},     {"rect_button_rate", "rect_button_rate_hl"},
      {"rect_button_sound_on", "rect_button_sound_on_hl"}, {"rect_button_music_on", "rect_button_music_on_hl"},
      {"rect_button_push_off", "rect_button_push_on"}};
  // Border 460..1460 by 0..1000 in the middle of the 1920 screen, with the diamond spot at
  // 900..960 by 500..560.
  std::vector<BaseScene::LayoutControl> controls = {Control("rect_scene_border", {460, 0, 1460, 1000}),
                                                    Control("rect_diamond", {900, 500, 960, 560})};
  // Pairs go left to right at x 500, 620, ... 1220, 100 wide on y 800..900, so the last ends at
  // 1320 inside the border; a tap at (1000, 500) is inside the border yet on no control.
  float x = 500;
  for (const auto& pair : names) {
    controls.push_back(Control(pair[0], {x, 800, x + 100, 900}));
    controls.push_back(Control(pair[1], {x, 800, x + 100, 900}));
    x += 120;
  }
  return controls;
}

class PopupTest : public skeleton_fixture::SkeletonData {
 protected:
  CoveredScene under;
  std::vector<std::string> log;

  void SetUp() override {
    SkeletonData::SetUp();
    // The atlas and two skeletons from the fixture plus two lists naming them; only list.ani is
    // loaded here.
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"layout.json", skeleton_fixture::kLayout},
                {"characters_test.json", skeleton_fixture::kLayout},
                {"list.ani", "Animations = {layout}\nAtlases = {fix}"},
                {"common.ani", "Animations = {characters_test}\nAtlases = {fix}"}});
    LoadAnimationList("list.ani", 1, 1, 1);
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    frameStep = 16;
    currentScene = pendingScene = nullptr;
    SettingsStore::SetDefaults();
    ResetQuit();
  }
  void TearDown() override {
    // Leaves whatever scene is current before the pools and animations it may point into are
    // cleared.
    if (currentScene) currentScene->Leave(false);
    currentScene = pendingScene = nullptr;
    GUIElementRegistry::DestroyAll();
    FXHostInstance.DeleteAll();
    ClearPlayingAnimations();
    DeleteCurrentField();
    GetLoadingScene().CurrentLoader.reset();
    SetScreenHandlers({});
    ResetQuit();
    SetLogCapture(nullptr);
    SkeletonData::TearDown();
  }

  // Opens `popup` over the covered scene, as an opener does.
  void Open(BaseScene& popup) {
    // The layout is given directly at the current screen size, so no data file is read.
    popup.layoutScreenSize = SceneScreenSize();
    popup.layoutControls = PopupLayout();
    currentScene = &under;
    // The covered scene is marked gone, as it is when a pop-up opens over it.
    under.state = BaseScene::kGone;
    popup.parent = &under;
    // SwitchScene then ApplyPendingScene is the path an opener takes; the assert stops the test if
    // the pop-up did not become current.
    SwitchScene(&popup);
    ApplyPendingScene();
    ASSERT_EQ(currentScene, &popup);
  }
  void Tap(BaseScene& s, Vec2 p) {
    s.OnTouchDown(p.x, p.y);
    s.OnTouchUp(p.x, p.y);
  }
  // The element must be a Button; the tap goes to its position.
  void Tap(BaseScene& s, const GUIElement* e) { Tap(s, dynamic_cast<const Button*>(e)->position); }
  std::string SavedSettings() const {
    // Settings are saved scrambled; applying the scramble again gives the plain text the tests
    // search.
    std::ifstream in(root + "/save/settings.txt", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    XorScramble(bytes);
    return bytes;
  }
};

// ---- Quit ----

TEST_F(PopupTest, QuitGoesBackOnNoCloseBackAndOutsideAndQuitsOnlyOnYes) {
  QuitGameScene& quit = GetQuitGameScene();
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // Each way out should return to the covered scene without asking to quit.
  const Case cases[] = {
      {"no", [&] { Tap(quit, quit.noButton); }},
      {"close", [&] { Tap(quit, quit.closeButton); }},
      {"back key", [&] { DispatchBack(); }},
      {"tap outside", [&] { Tap(quit, Vec2(100, 500)); }},
  };
  for (const Case& c : cases) {
    Open(quit);
    c.act();
    EXPECT_EQ(pendingScene, &under) << c.name;
    EXPECT_FALSE(QuitRequested()) << c.name;
    pendingScene = nullptr;
    // Leaving with true and clearing the current scene lets Open start the next case from scratch.
    quit.Leave(true);
    currentScene = nullptr;
  }
  Open(quit);
  // Inside the border on no button, so the pop-up stays.
  Tap(quit, Vec2(1000, 500));  // inside, on nothing: stays
  EXPECT_EQ(pendingScene, nullptr);
  Tap(quit, quit.yesButton);
  EXPECT_TRUE(QuitRequested());
  // Yes asks to quit with exit status 0.
  EXPECT_EQ(ExitStatus(), 0);
}

// ---- Rate ----

TEST_F(PopupTest, RateOpeningClearsItsCounterAndTheActionEndsThePromptForGood) {
  RateGameScene& rate = GetRateGameScene();
  for (bool survey : {false, true}) {
    // Both counters start at 7 so the test can see that opening clears only the counter of the
    // chosen mode.
    SettingsStore::RateCount = SettingsStore::SurveyCount = 7;
    // 1 picks the survey, 0 the rating.
    rate.requestedMode = survey ? 1 : 0;
    Open(rate);
    int32_t& counter = survey ? SettingsStore::SurveyCount : SettingsStore::RateCount;
    int32_t& other = survey ? SettingsStore::RateCount : SettingsStore::SurveyCount;
    EXPECT_EQ(counter, 0) << survey;
    EXPECT_EQ(other, 7) << survey;
    // Effects are counted both running and delayed, so any new one is seen.
    const size_t effectsBefore = FXHostInstance.effects.size() + FXHostInstance.delayed.size();
    Tap(rate, rate.actionButton);
    // -1 after the action, saved to the settings file, ends the prompt.
    EXPECT_EQ(counter, -1) << survey;
    EXPECT_EQ(pendingScene, &under) << survey;
    const std::string saved = SavedSettings();
    EXPECT_NE(saved.find(survey ? "SurveyCount=-1" : "RateCount=-1"), std::string::npos) << saved;
    // Only the survey pays, in diamonds that fly to the counter.
    const size_t effectsAfter = FXHostInstance.effects.size() + FXHostInstance.delayed.size();
    EXPECT_EQ(effectsAfter > effectsBefore, survey);
    pendingScene = nullptr;
    rate.Leave(true);
    currentScene = nullptr;
    FXHostInstance.DeleteAll();
  }
}

TEST_F(PopupTest, RateClosesOnATapOutsideAndThePopupOptionOpensIt) {
  RateGameScene& rate = GetRateGameScene();
  Open(rate);
  Tap(rate, Vec2(100, 500));
  EXPECT_EQ(pendingScene, &under);
  pendingScene = nullptr;
  rate.Leave(true);
  currentScene = &under;
  // The developer option "survey" opens the pop-up over the current scene in mode 1.
  ASSERT_TRUE(OpenDeveloperPopup("survey", under));
  EXPECT_EQ(pendingScene, &rate);
  EXPECT_EQ(rate.parent, &under);
  EXPECT_EQ(rate.requestedMode, 1);
  pendingScene = nullptr;
  currentScene = nullptr;
  // Puts requestedMode back to -1 since the scene object outlives the test.
  rate.requestedMode = -1;
}

// ---- Settings ----

TEST_F(PopupTest, SettingsTogglesAreSavedAndAppliedAtOnce) {
  SettingsScene& settings = GetSettingsScene();
  Open(settings);
  // Each tap flips its setting, saves it and applies it.
  Tap(settings, settings.soundButton);
  Tap(settings, settings.musicButton);
  EXPECT_FALSE(SettingsStore::Sound);
  EXPECT_FALSE(SettingsStore::Music);
  const std::string saved = SavedSettings();
  EXPECT_NE(saved.find("Sound=0"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Music=0"), std::string::npos) << saved;
  Tap(settings, Vec2(100, 500));
  EXPECT_EQ(pendingScene, &under);
  pendingScene = nullptr;
  // Restores the sound and music flags for later tests.
  SettingsStore::Sound = SettingsStore::Music = true;
}

// The handler lambdas capture nothing, so they report through these globals.
bool g_fullScreenAsked = false;
bool g_fullScreenValue = false;

TEST_F(PopupTest, FullScreenWithEffectsRunningLandsOnTheMapLoader) {
  ScreenHandlers handlers;
  handlers.setFullScreen = [](bool on) {
    g_fullScreenAsked = true;
    g_fullScreenValue = on;
  };
  SetScreenHandlers(handlers);
  SettingsScene& settings = GetSettingsScene();
  Open(settings);
  // Everything that points into the pools: an effect, a registered animation, the diamond field,
  // a scene's layout animation, and a board.
  ASSERT_NE(FXHostInstance.AddAnimationFX(3, {10, 10}, "layout", "", "active", 0, true, 0), nullptr);
  ASSERT_NE(PlayAnimation("layout", "", "active", true), nullptr);
  DiamondFieldAnimation = AcquireAnimation("layout");
  under.layoutAnimation = AcquireAnimation("layout");
  SetCurrentField(new BaseField());
  const bool before = SettingsStore::FullScreen;

  // As the checks below show, the toggle flips and saves the flag, calls the handler, leaves the
  // covered scene, releases everything set up above and puts the loading scene with a map loader
  // up at once.
  settings.ToggleFullScreen();

  EXPECT_EQ(SettingsStore::FullScreen, !before);
  EXPECT_TRUE(g_fullScreenAsked);
  EXPECT_EQ(g_fullScreenValue, !before);
  EXPECT_NE(SavedSettings().find(before ? "FullScreen=0" : "FullScreen=1"), std::string::npos);
  EXPECT_EQ(under.leaves, 1);
  EXPECT_EQ(currentScene, &GetLoadingScene());
  EXPECT_EQ(pendingScene, nullptr);
  EXPECT_NE(dynamic_cast<MapLoader*>(GetLoadingScene().CurrentLoader.get()), nullptr);
  EXPECT_TRUE(FXHostInstance.effects.empty());
  EXPECT_TRUE(PlayingAnimations().empty());
  EXPECT_EQ(DiamondFieldAnimation, nullptr);
  EXPECT_EQ(under.layoutAnimation, nullptr);
  EXPECT_EQ(CurrentField, nullptr);
  // The settings come back once the map has arrived.
  EXPECT_EQ(MapScene()->reopenOnArrival, SceneSlot::kSettings);
  // Cleared so the map scene does not reopen the settings in later tests.
  MapScene()->reopenOnArrival = SceneSlot::kCount;
  // The frame goes on over the new pools.
  for (int i = 0; i < 5; ++i) {
    UpdateAnimations(16);
    FXHostInstance.Update(16);
  }
  // Restores the flag for later tests.
  SettingsStore::FullScreen = before;
}

TEST_F(PopupTest, FullScreenLoadsTheSkeletonsAtTheNewWindowSize) {
  // Skeletons take their scale from the screen as they load: a switch from a 1280 x 800 window
  // to a 1920 x 1200 screen must give the sizes a start at 1920 x 1200 gives.
  const Vec2 saved(ScreenWidth, ScreenHeight);
  const bool before = SettingsStore::FullScreen;
  ScreenWidth = 1280;
  ScreenHeight = 800;
  ScreenHandlers handlers;
  // The handler changes the screen size as a real switch does, so the reload sees 1920 x 1200.
  handlers.setFullScreen = [](bool) {
    ScreenWidth = 1920;
    ScreenHeight = 1200;
  };
  SetScreenHandlers(handlers);
  SettingsScene& settings = GetSettingsScene();
  Open(settings);
  settings.ToggleFullScreen();
  // Acquired after the switch, so it is built at the new size.
  SkeletalAnimation* a = AcquireAnimation("characters_test");
  ASSERT_NE(a, nullptr);
  // Zero time applies the pose so slot rects can be read.
  a->AdvanceAndApply(0);
  // The back piece is 200 units wide; characters take the screen's long side / 1600.
  EXPECT_NEAR(a->GetSlotRect("back", {0, 0}).Width(), 200 * 1920 / 1600.0f, 0.5f);
  // Freed so the pool holds nothing of this test when TearDown runs.
  FreeAnimation(a);
  // Restores the screen size and the flag.
  ScreenWidth = saved.x;
  ScreenHeight = saved.y;
  SettingsStore::FullScreen = before;
}

}  // namespace
