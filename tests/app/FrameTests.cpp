/*
 * Tests the per-frame machinery: FrameClock's elapsed-time rules, the fixed order of tick() and
 * render() steps, the daily-bonus check interval, when the unwritable-save notice appears, and
 * what EndSession saves. The tests feed time through SetClockSource and observe frame steps by
 * swapping every FrameServices entry for a recorder. Each test that touches shared globals saves
 * them first and puts them back at the end, because the scene, loader, fonts and settings are
 * shared between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/FreshFolders.h"
#include "Engine/Font/Font.h"
#include "Engine/Store/Store.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/app/FrameHooks.h"
#include "game/app/FrameLoop.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/startup/TitleScreen.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"

namespace {
// Splits milliseconds into whole seconds and microseconds, e.g. 1000016 ms gives {1000, 16000}.
TimeOfDay At(int64_t ms) { return {ms / 1000, (ms % 1000) * 1000}; }
}  // namespace

TEST(FrameClock, ElapsedRules) {
  FrameClock c;
  c.Advance(At(1000000));
  // The first reading only sets the baseline, yet elapsedMs is already at its floor of 1.
  EXPECT_EQ(c.timeNow, 0u);
  EXPECT_EQ(c.elapsedMs, 1u);  // two readings in the same millisecond
  c.Advance(At(1000000));
  EXPECT_EQ(c.elapsedMs, 1u);
  EXPECT_FLOAT_EQ(c.frameStep, 1.0f);
  c.Advance(At(1000000 + 16));
  EXPECT_EQ(c.elapsedMs, 16u);
  c.Advance(At(1000000 + 16 + 5000));
  EXPECT_EQ(c.elapsedMs, 5000u);
  // A 5000 ms gap still reports its full elapsed time, but frameStep is capped at 66.
  EXPECT_FLOAT_EQ(c.frameStep, 66.0f);
  c.Advance(At(1000000 + 16 + 5000 + 20000));
  // A 20000 ms gap is clamped to 10000 ms.
  EXPECT_EQ(c.elapsedMs, 10000u);
  c.Advance(At(1000000 - 3600 * 1000));  // clock set back an hour
  // A backward jump also leaves elapsedMs at 10000, not a huge wrapped value.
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
  // Clears frame state and points the clock at nowMs, so tests move time just by changing that
  // field.
  void SetUp() override {
    ResetFrameState();
    SetClockSource([this] { return At(nowMs); });
    FrameServices& s = GetFrameServices();
    // Builds a callback that appends the given name; the names are string literals, so keeping the
    // pointer is fine.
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
    s.updateLoads = rec("loads");
    s.beginDraw = rec("begin");
    s.drawSceneBackground = rec("background");
    // A single drawEffects call covers layers 0 to 6, while layers 7 and 8 go through
    // drawEffectLayer after the scene content.
    s.drawEffects = rec("effects0-6");
    s.drawScene = rec("content");
    s.drawEffectLayer = [this](int layer) { log.push_back("layer" + std::to_string(layer)); };
    s.endDraw = rec("end");
  }
  void TearDown() override {
    // Restores the real services and clock so later tests get neither the recorders nor the fixed
    // time.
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
                                       "loads", "begin", "background", "effects0-6", "content", "layer7", "layer8", "end"};
  EXPECT_EQ(log, expected);
}

TEST_F(FrameOrder, DailyBonusCheckRunsFirstFrameThenEveryThirtyMinutesOfSteps) {
  int checks = 0;
  GetFrameServices().unlockDailyBonuses = [&] { ++checks; };
  tick();
  // The first frame always checks.
  EXPECT_EQ(checks, 1);
  // 66 ms per frame at most: 1800000 / 66 = 27272.7 frames until the next check.
  for (int i = 0; i < 27272; ++i) {
    // Each 100 ms frame counts as only 66 ms of step, so 27272 frames add 1799952 ms, just short
    // of 1800000.
    nowMs += 100;
    tick();
  }
  EXPECT_EQ(checks, 1);
  // This frame brings the total to 1800018 ms, which passes the threshold and triggers the second
  // check.
  nowMs += 100;
  tick();
  EXPECT_EQ(checks, 2);
}

// The notice of a save folder that cannot be written is seen where the player plays: it waits
// through the title and the loading scene (where it would be gone before the map appears) and
// shows on the first scene after them, once.
TEST(SaveNotice, WaitsForTheSceneThePlayerPlaysIn) {
  const std::filesystem::path root = UseFreshFolders("save_notice");
  // A folder where settings.txt belongs makes the write fail.
  std::filesystem::create_directories(root / "save" / "settings.txt");  // a folder where the file belongs
  GetStore().Init();
  ResetSaveFileState();
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const std::string& title, const std::string&) { shown.push_back(title); });
  SetLogCapture([](const std::string&) {});
  // Saves the globals this test changes so they can be restored at the end.
  const bool fontsWere = FontsLoaded;
  FontsLoaded = true;
  GameLoader& loader = GetGameLoader();
  const int stageWas = loader.currentStage;
  const float waitWas = loader.waitTimeMs;
  BaseScene* const sceneWas = currentScene;
  std::vector<std::string> sceneLog;
  RecordingScene map(&sceneLog);

  SettingsStore::Save();  // the loader's first save fails
  ASSERT_TRUE(SaveWriteFailed());
  currentScene = TitleScene();
  frame_hooks::UpdateSettings(16.0f);
  EXPECT_TRUE(shown.empty()) << "shown on the title, while loading";
  // Marks loading as finished with no wait left, so the loading scene counts as done.
  loader.currentStage = loader.stageCount;
  loader.waitTimeMs = 0;
  currentScene = &GetLoadingScene();
  frame_hooks::UpdateSettings(16.0f);
  EXPECT_TRUE(shown.empty()) << "shown on the loading scene";
  currentScene = &map;
  frame_hooks::UpdateSettings(16.0f);
  // A second update on the same scene must not show the notice again.
  frame_hooks::UpdateSettings(16.0f);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], UnwritableSaveTitle());

  currentScene = sceneWas;
  loader.currentStage = stageWas;
  loader.waitTimeMs = waitWas;
  FontsLoaded = fontsWere;
  SetLogCapture(nullptr);
  SetMessageBoxHandler(nullptr);
  ResetSaveFileState();
  std::filesystem::remove_all(root);
}

// The quit saves the settings as the player leaves them (from the map too, where nothing else
// saves them), and makes again every save that failed in the run; a quit before the loading
// ended keeps what is on disk.
TEST(SessionEnd, SavesTheSettingsAndEverySaveOwed) {
  const std::filesystem::path root = UseFreshFolders("session_end");
  GetStore().Init();
  ResetSaveFileState();
  SetLogCapture([](const std::string&) {});
  GameLoader& loader = GetGameLoader();
  const int stageWas = loader.currentStage;
  BaseScene* const sceneWas = currentScene;
  currentScene = nullptr;
  const int32_t counterWas = SettingsStore::FacebookRequestCounter;
  const auto settingsOnDisk = [&] {
    std::string text;
    ReadSaveText(SettingsStore::kFileName, text);
    return text;
  };

  // With loading unfinished, EndSession must write nothing, so the settings file stays absent and
  // reads as empty.
  loader.currentStage = 0;  // still loading
  SettingsStore::FacebookRequestCounter = 11;
  EndSession();
  EXPECT_EQ(settingsOnDisk(), "");

  loader.currentStage = loader.stageCount;
  bool full = true;
  // Fails only the Write step, and only while full is true.
  Store::SetSaveFaultHook([&](Store::SaveStep step) { return !full || step != Store::SaveStep::Write; });
  WriteSaveText("scores.txt", "Scores={ }\n");  // fails: owed
  SettingsStore::FacebookRequestCounter = 12;  // a change whose save fails
  // This save fails, so both it and the scores save are owed.
  SettingsStore::Save();
  // From here on writes succeed, so EndSession can redo the owed saves.
  full = false;
  SettingsStore::FacebookRequestCounter = 13;
  EndSession();
  Store::SetSaveFaultHook(nullptr);
  // The file holds the value set just before the quit, not the one from the failed save.
  EXPECT_NE(settingsOnDisk().find("FacebookRequestCounter=13\n"), std::string::npos) << settingsOnDisk();
  std::string scores;
  EXPECT_TRUE(ReadSaveText("scores.txt", scores));
  EXPECT_TRUE(OwedSaves().empty());

  SettingsStore::FacebookRequestCounter = counterWas;
  loader.currentStage = stageWas;
  currentScene = sceneWas;
  SetLogCapture(nullptr);
  ResetSaveFileState();
  std::filesystem::remove_all(root);
}
