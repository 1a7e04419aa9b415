#include <gtest/gtest.h>

#include <string>
#include <vector>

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
