#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "game/app/FrameLoop.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"

namespace {
TimeOfDay At(int64_t ms) { return {ms / 1000, (ms % 1000) * 1000}; }
}  // namespace

TEST(FrameClock, ElapsedRules) {
  FrameClock c;
  c.Advance(At(1000000));
  EXPECT_EQ(c.timeNow, 0u);
  EXPECT_EQ(c.elapsedMs, 1u);  // two readings in the same millisecond
  c.Advance(At(1000000));
  EXPECT_EQ(c.elapsedMs, 1u);
  EXPECT_FLOAT_EQ(c.frameStep, 1.0f);
  c.Advance(At(1000000 + 16));
  EXPECT_EQ(c.elapsedMs, 16u);
  c.Advance(At(1000000 + 16 + 5000));
  EXPECT_EQ(c.elapsedMs, 5000u);
  EXPECT_FLOAT_EQ(c.frameStep, 66.0f);
  c.Advance(At(1000000 + 16 + 5000 + 20000));
  EXPECT_EQ(c.elapsedMs, 10000u);
  c.Advance(At(1000000 - 3600 * 1000));  // clock set back an hour
  EXPECT_EQ(c.elapsedMs, 10000u);
}

namespace {
struct RecordingScene : BaseScene {
  std::vector<std::string>* log;
  explicit RecordingScene(std::vector<std::string>* l) : BaseScene(5), log(l) {}
  void Update() override { log->push_back("scene.Update"); }
  void DrawBackground(const Color&) override { log->push_back("scene.DrawBackground"); }
  void Draw(const Color&) override { log->push_back("scene.Draw"); }
};

class FrameOrder : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  int64_t nowMs = 2000000;
  void SetUp() override {
    ResetFrameState();
    SetClockSource([this] { return At(nowMs); });
    FrameServices& s = GetFrameServices();
    auto rec = [this](const char* name) { return [this, name] { log.push_back(name); }; };
    s.drainCallbacks = rec("drain");
    s.applyPendingScene = rec("applyPending");
    s.updateScene = rec("scene.Update");
    s.updateGui = rec("gui");
    s.updateAnimations = rec("animations");
    s.updateEffects = rec("effects");
    s.updateProducts = rec("products");
    s.updateLives = rec("lives");
    s.updateSound = rec("sound");
    s.updateBoosters = rec("boosters");
    s.unlockDailyBonuses = rec("dailyBonus");
    s.updateOffers = rec("offers");
    s.updateSettings = rec("settings");
    s.beginDraw = rec("begin");
    s.drawSceneBackground = rec("background");
    s.drawEffects = rec("effects0-6");
    s.drawScene = rec("content");
    s.drawEffectLayer = [this](int layer) { log.push_back("layer" + std::to_string(layer)); };
    s.endDraw = rec("end");
  }
  void TearDown() override {
    ResetFrameServices();
    SetClockSource(nullptr);
  }
};
}  // namespace

TEST_F(FrameOrder, TickAndRenderRunTheirStepsInOrder) {
  tick();
  render();
  std::vector<std::string> expected = {"drain", "applyPending", "scene.Update", "gui", "animations", "effects",
                                       "products", "lives", "sound", "boosters", "dailyBonus", "offers", "settings",
                                       "begin", "background", "effects0-6", "content", "layer7", "layer8", "end"};
  EXPECT_EQ(log, expected);
}

TEST_F(FrameOrder, DailyBonusCheckRunsFirstFrameThenEveryThirtyMinutesOfSteps) {
  int checks = 0;
  GetFrameServices().unlockDailyBonuses = [&] { ++checks; };
  tick();
  EXPECT_EQ(checks, 1);
  // 66 ms per frame at most: 1800000 / 66 = 27272.7 frames until the next check.
  for (int i = 0; i < 27272; ++i) {
    nowMs += 100;
    tick();
  }
  EXPECT_EQ(checks, 1);
  nowMs += 100;
  tick();
  EXPECT_EQ(checks, 2);
}
