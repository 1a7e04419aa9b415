#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/scenes/startup/ComicsScene.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/startup/TitleScreen.h"

namespace {
std::set<std::string> g_pictures;
Texture g_picture("splash.jpg");
Texture* Lookup(const std::string& name) { return g_pictures.count(name) ? &g_picture : nullptr; }

// Stages without work: the screen is applied on stage 1, sounds on stage 5.
struct FakeLoader : GameLoader {
  int steps = 0;
  void LoadStep() override {
    ++steps;
    screenApplied = currentStage == 1;
    soundsLoaded = currentStage == 5;
    ++currentStage;
  }
};

class TitleScreenTest : public ::testing::Test {
 protected:
  FakeLoader loader;
  TitleScreen title;
  void SetUp() override {
    g_pictures.clear();
    SetTitlePictureLookup(&Lookup);
    title.loader = &loader;
    SettingsStore::FullScreen = false;
    SettingsStore::FirstLaunch = false;
    AutoTestsEnabled = false;
    currentScene = pendingScene = nullptr;
    frameStep = 50;
  }
  void TearDown() override {
    SetTitlePictureLookup(nullptr);
    currentScene = pendingScene = nullptr;
  }
  // Frames until the splash ends (splash time back at or below 0), counting the milliseconds shown.
  float ShowTimeOfFirstSplash() {
    while (title.splashTime <= 0 && loader.steps < 5) title.Update();
    float shown = 0;
    while (title.splashTime > 0) {
      title.Update();
      shown += frameStep;
    }
    return shown;
  }
};
}  // namespace

TEST_F(TitleScreenTest, OnlySplashOneShowsFor1500Ms) {
  g_pictures = {"splash1.jpg"};
  EXPECT_FLOAT_EQ(ShowTimeOfFirstSplash(), 1500.0f);
  // The loader paused during the splash, so its screen flag is still set: 2 and 3 are asked for.
  EXPECT_EQ(title.splashIndex, 3);
  EXPECT_FLOAT_EQ(title.splashTime, -1.0f);
  int stepsBefore = loader.steps;
  title.Update();
  EXPECT_EQ(loader.steps, stepsBefore + 1);  // loading goes on
}

TEST_F(TitleScreenTest, FullScreenAddsThreeSecondsToTheFirstSplash) {
  g_pictures = {"splash1.jpg"};
  SettingsStore::FullScreen = true;
  EXPECT_FLOAT_EQ(ShowTimeOfFirstSplash(), 4500.0f);
}

TEST_F(TitleScreenTest, SplashEndingWhileTheScreenFlagIsSetAsksForIndexThree) {
  g_pictures = {"splash1.jpg", "splash3.jpg"};
  // Stage 1 sets the screen flag; splash 1 starts on that frame.
  title.Update();  // stage 0
  title.Update();  // stage 1: flag set, splash 1 asked for
  ASSERT_EQ(title.splashIndex, 1);
  ASSERT_GT(title.splashTime, 0);
  frameStep = 1500;  // ends splash 1 in one frame while the flag is still set
  title.Update();
  EXPECT_EQ(title.splashIndex, 3);
  EXPECT_FLOAT_EQ(title.splashTime, 1500.0f);
}

TEST_F(TitleScreenTest, HandOverRules) {
  loader.currentStage = loader.stageCount;
  loader.waitTimeMs = 0;
  SettingsStore::FirstLaunch = true;
  AutoTestsEnabled = true;  // the first launch wins over the test mode
  title.Update();
  EXPECT_EQ(currentScene, &GetComicsScene());
  currentScene = pendingScene = nullptr;
  SettingsStore::FirstLaunch = false;
  title.Update();
  EXPECT_EQ(currentScene, AutoTestStartScene());
  currentScene = pendingScene = nullptr;
  AutoTestsEnabled = false;
  title.Update();
  EXPECT_EQ(currentScene, &GetLoadingScene());
  currentScene = &title;  // another scene current: the hand-over becomes pending
  title.Update();
  EXPECT_EQ(pendingScene, &GetLoadingScene());
  // The switch takes frames: meanwhile the choice is not made again (no new loader, no level read).
  const BaseLoader* chosen = CurrentLoader();
  for (int frame = 0; frame < 20; ++frame) title.Update();
  EXPECT_EQ(CurrentLoader(), chosen);
  EXPECT_EQ(pendingScene, &GetLoadingScene());
}

TEST(TitleCrop, CentreOfASquarePictureWithTheScreensAspect) {
  FloatRect landscape = TitleScreen::CoverTexRect(1600, 900);
  EXPECT_FLOAT_EQ(landscape.x0, 0.0f);
  EXPECT_FLOAT_EQ(landscape.x1, 1.0f);
  EXPECT_FLOAT_EQ(landscape.y0, 0.5f - 0.5f * 900.0f / 1600.0f);
  FloatRect portrait = TitleScreen::CoverTexRect(900, 1600);
  EXPECT_FLOAT_EQ(portrait.y0, 0.0f);
  EXPECT_FLOAT_EQ(portrait.x0, 0.5f - 0.5f * 900.0f / 1600.0f);
}

// Leaving the title frees its full-screen pictures, not only its layout's.
TEST(TitleScreenPictures, SuspendDeletesTitleAndSplashPictures) {
  static Texture title("titlescreen.jpg"), splash1("splash1.jpg"), splash2("splash2.jpg");
  static Texture* const all[] = {&title, &splash1, &splash2};
  SetTitlePictureLookup([](const std::string& name) -> Texture* {
    for (Texture* t : all)
      if (t->name == name) return t;
    return nullptr;
  });
  RecordingRenderer renderer;
  Renderer* saved = MainRenderer;
  MainRenderer = &renderer;
  for (Texture* t : all) t->glName = 7;
  TitleScreen screen;
  screen.Suspend();
  for (Texture* t : all) EXPECT_FALSE(t->IsLoaded()) << t->name;
  MainRenderer = saved;
  SetTitlePictureLookup(nullptr);
}

// A page opaque in every column covers what lies under it and is copied; one with a clear column,
// or not measured, is blended. The alpha blend is back afterwards either way.
TEST(ComicsDraw, OpaquePageCopiedOthersBlended) {
  RecordingRenderer renderer;
  Renderer* saved = MainRenderer;
  MainRenderer = &renderer;
  ScreenWidth = 800;
  ScreenHeight = 600;
  Texture back("comics_page.jpg");
  back.glName = 7;
  back.imageWidth = back.textureWidth = back.imageHeight = back.textureHeight = 16;
  ComicsPages().assign(1, ComicsPage{});
  ComicsPages()[0].back = &back;
  int copySrc, copyDst;
  BlendPairForMode(kBlendModeCopy, copySrc, copyDst);
  using Pairs = std::vector<std::pair<int, int>>;
  const Pairs copied = {{copySrc, copyDst}, {kBlendSrcAlpha, kBlendOneMinusSrcAlpha}};
  struct Case {
    int from, to;
    bool copy;
  } cases[] = {{0, 15, true}, {1, 15, false}, {0, 14, false}, {0, -1, false}};
  for (const Case& c : cases) {
    SetBlendMode(kBlendModeAlpha);
    renderer.blendCalls.clear();
    back.opaqueColumnFrom = c.from;
    back.opaqueColumnTo = c.to;
    GetComicsScene().Draw(Color(1, 1, 1, 1));
    EXPECT_EQ(renderer.blendCalls, c.copy ? copied : Pairs()) << c.from << ".." << c.to;
    EXPECT_EQ(BlendSrc, kBlendSrcAlpha);
    EXPECT_EQ(BlendDst, kBlendOneMinusSrcAlpha);
  }
  ComicsPages().clear();
  SetTexture(nullptr);
  MainRenderer = saved;
}
