#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "ImageFixtures.h"
#include "Platform/Clock.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"

namespace {
std::vector<std::string> g_log;

struct TestScene : BaseScene {
  std::string tag;
  explicit TestScene(std::string t) : BaseScene(1), tag(std::move(t)) {}
  void Enter() override {
    g_log.push_back(tag + ".Enter");
    BaseScene::Enter();
  }
  void Leave(bool back) override {
    g_log.push_back(tag + ".Leave(" + (back ? "true" : "false") + ")");
    BaseScene::Leave(back);
  }
  void Resume() override {
    g_log.push_back(tag + ".Resume");
    BaseScene::Resume();
  }
  void Suspend() override { g_log.push_back(tag + ".Suspend"); }
};

class SceneSwitching : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    currentScene = pendingScene = nullptr;
    frameStep = 16;
  }
  void TearDown() override { currentScene = pendingScene = nullptr; }
  // One frame of the switch machinery: pending change, then the current scene's update.
  void Frame() {
    ApplyPendingScene();
    currentScene->Update();
  }
};
}  // namespace

TEST_F(SceneSwitching, WithoutLayoutAnimationStatesAdvanceOnConsecutiveUpdates) {
  TestScene a("a");
  SwitchScene(&a);
  EXPECT_EQ(a.state, BaseScene::kAppearing);  // Resume requested and entered state 0
  a.Update();
  EXPECT_EQ(a.state, BaseScene::kShown);
  a.requestedState = BaseScene::kDisappearing;
  a.Update();
  EXPECT_EQ(a.state, BaseScene::kDisappearing);
  a.Update();
  EXPECT_EQ(a.state, BaseScene::kGone);
}

TEST_F(SceneSwitching, SwitchWaitsForTheCurrentSceneToBeGoneAndOnlyTheLastRequestWins) {
  TestScene a("a"), b("b"), c("c");
  SwitchScene(&a);
  Frame();
  ASSERT_EQ(a.state, BaseScene::kShown);
  g_log.clear();
  SwitchScene(&b);
  SwitchScene(&c);
  SwitchScene(&a);  // the current scene itself: the pending one stays
  EXPECT_EQ(pendingScene, &c);
  Frame();  // asks a to disappear
  EXPECT_EQ(currentScene, &a);
  Frame();  // a is gone now
  EXPECT_EQ(currentScene, &a);
  EXPECT_EQ(a.state, BaseScene::kGone);
  Frame();
  EXPECT_EQ(currentScene, &c);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Leave(false)", "a.Suspend", "c.Enter", "c.Resume"}));
}

TEST_F(SceneSwitching, PopupSuspendsItsParentAndResumesItOnClose) {
  TestScene map("map"), popup("popup");
  SwitchScene(&map);
  Frame();
  popup.parent = &map;
  SwitchScene(&popup);
  for (int i = 0; i < 4 && currentScene != &popup; ++i) Frame();
  ASSERT_EQ(currentScene, &popup);
  g_log.clear();
  SwitchScene(&map);
  for (int i = 0; i < 4 && currentScene != &map; ++i) Frame();
  ASSERT_EQ(currentScene, &map);
  EXPECT_EQ(g_log, (std::vector<std::string>{"popup.Leave(true)", "popup.Suspend", "map.Resume"}));
}

TEST_F(SceneSwitching, PopupOpeningSuspendsParentInsteadOfLeaving) {
  TestScene map("map"), popup("popup");
  SwitchScene(&map);
  Frame();
  popup.parent = &map;
  g_log.clear();
  SwitchScene(&popup);
  for (int i = 0; i < 4 && currentScene != &popup; ++i) Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"map.Suspend", "popup.Enter", "popup.Resume"}));
}

TEST_F(SceneSwitching, DimmingFadesInOver200Ms) {
  TestScene a("a");
  a.SetTransitionState(BaseScene::kAppearing);
  EXPECT_FLOAT_EQ(a.DimmingAlpha(), 0.0f);
  frameStep = 66;
  a.requestedState = BaseScene::kAppearing;  // hold the state while the timer runs
  for (int i = 0; i < 4; ++i) a.Update();
  EXPECT_FLOAT_EQ(a.DimmingAlpha(), 1.0f);
}

TEST(SceneHelpers, SoundNamesAndFitScale) {
  TestScene a("a");
  EXPECT_EQ(a.MakeSoundName("gamescene_v", "deactivate"), "gamescene_deactivate.ogg");
  EXPECT_EQ(a.MakeSoundName("titlescreen", "activate"), "titlescreen_activate.ogg");
  EXPECT_FLOAT_EQ(FitScale(1000, 500, 200, 100, 1), 5.0f);
  EXPECT_FLOAT_EQ(FitScale(1000, 500, 0, 100, 1), 0.0f);
  EXPECT_FLOAT_EQ(FitScale(1000, 500, -200, 0, 1), 0.0f);
}

#include "game/core/loop/BaseLoader.h"

namespace {
struct CountingLoader : BaseLoader {
  explicit CountingLoader(int stages) { stageCount = stages; }
  void LoadStep() override { ++currentStage; }
};
}  // namespace

TEST(BaseLoader, DoneExactlyAtTheStageCount) {
  CountingLoader none(0);
  none.Reset();
  EXPECT_TRUE(none.IsDone());
  CountingLoader three(3);
  three.Reset();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(three.IsDone());
    three.LoadStep();
  }
  EXPECT_TRUE(three.IsDone());
  three.LoadStep();  // past the count: equality no longer holds
  EXPECT_FALSE(three.IsDone());
}

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"

namespace {
struct DrawnScene : BaseScene {
  std::string tag;
  std::vector<std::string>* log;
  DrawnScene(std::string t, std::vector<std::string>* l) : BaseScene(3), tag(std::move(t)), log(l) {}
  void Draw(const Color&) override { log->push_back(tag + ".Draw"); }
};
}  // namespace

TEST_F(SceneSwitching, DimmingFadesOutOver400Ms) {
  TestScene a("a");
  a.SetTransitionState(BaseScene::kDisappearing);
  a.requestedState = BaseScene::kDisappearing;
  EXPECT_FLOAT_EQ(a.DimmingAlpha(), 1.0f);
  frameStep = 50;
  for (int i = 0; i < 4; ++i) a.Update();
  EXPECT_FLOAT_EQ(a.DimmingAlpha(), 0.5f);
  for (int i = 0; i < 4; ++i) a.Update();
  EXPECT_FLOAT_EQ(a.DimmingAlpha(), 0.0f);
}

TEST(SceneDrawing, APopUpOverAnotherHidesItAndDimsWhatItCoversOnce) {
  RecordingRenderer renderer;
  Renderer* saved = MainRenderer;
  MainRenderer = &renderer;
  std::vector<std::string> log;
  DrawnScene map("map", &log), shop("shop", &log), confirm("confirm", &log);
  shop.parent = &map;
  shop.DrawBackground(Color(1, 1, 1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"map.Draw"}));
  EXPECT_EQ(renderer.draws.size(), 1u);  // the dimming quad
  // The wheel over the continue offer: the offer is not drawn, the level is, under one dim.
  log.clear();
  renderer.draws.clear();
  confirm.parent = &shop;
  confirm.DrawBackground(Color(1, 1, 1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"map.Draw"}));
  EXPECT_EQ(renderer.draws.size(), 1u);
  MainRenderer = saved;
}

// A scene that opens another from its own Enter (a pop-up asked for on arrival) keeps that
// request: it is applied once the scene has gone through its transition.
TEST_F(SceneSwitching, ASwitchAskedForFromEnterIsKept) {
  struct Opener : TestScene {
    BaseScene* next = nullptr;
    Opener() : TestScene("opener") {}
    void Enter() override {
      TestScene::Enter();
      if (next) SwitchScene(next);
    }
  };
  TestScene a("a"), popup("popup");
  Opener opener;
  opener.next = &popup;
  SwitchScene(&a);
  Frame();
  SwitchScene(&opener);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(currentScene, &opener);
  EXPECT_EQ(pendingScene, &popup);
  for (int i = 0; i < 4 && currentScene != &popup; ++i) Frame();
  EXPECT_EQ(currentScene, &popup);
}

namespace {
// Pictures from memory, made on the device "off the frame thread" once the test says so.
class SlowDevice : public TextureServices {
 public:
  struct Make : TextureMake {
    bool done = false;
  };
  std::map<std::string, Bytes> files;
  std::vector<std::shared_ptr<Make>> makes;
  int nextId = 1;
  SlowDevice() { SetTextureServices(this); }
  ~SlowDevice() override { SetTextureServices(nullptr); }
  const uint8_t* GetFileData(const std::string& name, size_t& length) override {
    auto f = files.find(name);
    length = f == files.end() ? 0 : f->second.size();
    return f == files.end() ? nullptr : f->second.data();
  }
  void ReleaseFileData(const std::string&) override {}
  void ListImageFiles(std::vector<std::string>& out) override {
    out.clear();
    for (const auto& f : files) out.push_back(f.first);
  }
  bool SupportsNpot() override { return true; }
  int32_t CreateTexture(int, int, const void*, int, int, int) override { return nextId++; }
  void DeleteTexture(Texture* t) override { t->glName = kNoGLTexture; }
  std::shared_ptr<TextureMake> StartTextureMake(int, int, std::shared_ptr<const uint8_t[]>, int, int, int) override {
    makes.push_back(std::make_shared<Make>());
    return makes.back();
  }
  bool TextureMakeDone(const TextureMake& make) override { return static_cast<const Make&>(make).done; }
  int32_t TakeMadeTexture(TextureMake&) override { return nextId++; }
  // A make still under way when the test lets its pictures go is this device's own, never the
  // renderer's (whether one has started by then depends on the decoding worker).
  void DropTextureMake(TextureMake&) override {}
};
}  // namespace

// The frame loop's switch opens a pop-up once the pictures its opening asked for are on the device
// (made off the frame thread), or kOpeningWaitFrames frames later. A pop-up on screen stays shown
// until then; a scene that covers none and plays no closing animation (the map) closes meanwhile,
// so that the pop-up enters as soon as the pictures are up. A scene that is no pop-up, and a
// switch that does not wait, go on at once.
TEST_F(SceneSwitching, APopUpOpensOnceItsOpeningPicturesAreUpOrAfterSoManyFrames) {
  SlowDevice fake;
  const Bytes white(16 * 16 * 4, 255);
  for (const char* n : {"panel.png", "page.png", "icon.png"}) fake.files[n] = EncodePng(16, 16, 6, 8, white);
  InitTextureHost();
  CreateAllTextures();
  struct Popup : TestScene {
    std::string picture;
    Popup(const char* tag, const char* p) : TestScene(tag), picture(p) {}
    void PrefetchOpening() override { PrefetchTexture(FindTexture(picture)); }
  };
  TestScene map("map"), level("level");
  Popup shop("shop", "panel.png"), wheel("wheel", "page.png"), info("info", "icon.png");
  auto frame = [] {
    ApplyPendingScene(OpeningWait::kForPictures);
    PumpTexturePrefetches(ClockMilliseconds() + 2);
    currentScene->Update();
  };
  // The make starts once the worker has decoded the picture.
  auto made = [&](size_t n) {
    while (fake.makes.size() < n) {
      PumpTexturePrefetches(ClockMilliseconds() + 2);
      std::this_thread::yield();
    }
    fake.makes[n - 1]->done = true;
  };
  SwitchScene(&map);
  frame();
  frame();
  ASSERT_EQ(map.state, BaseScene::kShown);
  EXPECT_FALSE(OpeningWaitsForPictures());
  shop.parent = &map;
  SwitchScene(&shop);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(currentScene, &map);
  EXPECT_EQ(map.state, BaseScene::kGone);  // closed while the picture is made
  EXPECT_FALSE(FindTexture("panel.png")->IsLoaded());
  EXPECT_TRUE(OpeningWaitsForPictures());
  made(1);
  frame();  // the switch takes in the picture made since the last frame
  EXPECT_EQ(currentScene, &shop);
  EXPECT_TRUE(FindTexture("panel.png")->IsLoaded());
  EXPECT_FALSE(OpeningWaitsForPictures());

  // Over a pop-up, the one on screen stays shown until the pictures are up, then closes.
  info.parent = &shop;
  SwitchScene(&info);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(currentScene, &shop);
  EXPECT_EQ(shop.state, BaseScene::kShown);
  made(2);
  for (int i = 0; i < 8 && currentScene != &info; ++i) frame();
  EXPECT_EQ(currentScene, &info);
  EXPECT_TRUE(FindTexture("icon.png")->IsLoaded());
  SwitchScene(&shop);
  for (int i = 0; i < 8 && (currentScene != &shop || shop.state != BaseScene::kShown); ++i) frame();
  ASSERT_EQ(currentScene, &shop);

  // A picture that does not come: the pop-up opens all the same.
  SwitchScene(&map);
  for (int i = 0; i < 8 && (currentScene != &map || map.state != BaseScene::kShown); ++i) frame();
  ASSERT_EQ(currentScene, &map);
  ASSERT_EQ(map.state, BaseScene::kShown);
  wheel.parent = &map;
  SwitchScene(&wheel);
  int frames = 0, waited = 0;
  for (; frames < 3 * kOpeningWaitFrames && currentScene != &wheel; ++frames) {
    frame();
    waited += OpeningWaitsForPictures();
  }
  EXPECT_EQ(currentScene, &wheel);
  EXPECT_GT(frames, kOpeningWaitFrames);
  // The frame loop is told of the wait until the switch gives up on the picture.
  EXPECT_GE(waited, kOpeningWaitFrames - 1);
  EXPECT_FALSE(OpeningWaitsForPictures());
  EXPECT_FALSE(FindTexture("page.png")->IsLoaded());

  // Not a pop-up: no wait.
  UnloadAllTextures();
  Popup alone("alone", "panel.png");
  SwitchScene(&alone);
  EXPECT_FALSE(OpeningWaitsForPictures());
  for (int i = 0; i < 8 && currentScene != &alone; ++i) frame();
  EXPECT_EQ(currentScene, &alone);
  EXPECT_FALSE(FindTexture("panel.png")->IsLoaded());
  currentScene = pendingScene = nullptr;
  DestroyTextures();
}
