// The auto-test runner scene: its set-up, its status lines and the pause button's force stop,
// and the loader's self-playing board without graphics.
#include <gtest/gtest.h>

#include "../common/FieldProbe.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Platform/Log.h"
#include "../board/FieldFixtures.h"
#include "game/board/autoplay/AutoPlayField.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelFile.h"
#include "game/core/model/GameplayParams.h"
#include "game/effects/ScenePoints.h"
#include "game/core/gui/Button.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/scenes/level/LevelLoader.h"

namespace {

// Fixture that swaps in a recording renderer and resets every global the auto-test scene reads:
// screen and tile size, level, gameplay params, the auto-test list and the force-stop flag.
// TearDown puts them back so no test leaks state into the next.
class AutoTestScene : public ::testing::Test {
 protected:
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;

  void SetUp() override {
    // The previous renderer is kept so TearDown can restore it; otherwise later tests would draw
    // into this fixture's renderer after it is gone.
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = 1000;
    ScreenHeight = 800;
    TileSize = 100;
    CurrentLevel = Level{};
    ResetGameplayParams();
    SetLogCapture([](const std::string&) {});
    frameStep = 16.0f;
    AutoTests.clear();
    AutoTestForceStop = false;
  }
  void TearDown() override {
    DeleteCurrentField();
    SetScenePoints(nullptr);
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer;
    AutoTests.clear();
    AutoTestForceStop = false;
  }
};

TEST_F(AutoTestScene, LoaderBuildsTheSelfPlayingBoardAndEnterSetsTheRunUp) {
  // One auto test with three runs, a 70 percent good-hint share and the end-level bonus on; the
  // status line below reads this as "Test 1/1 Run 1/3".
  LoadAutoTestsFromText("<AutoTest>\n{\n Level = {1, 0}\n Runs = {3}\n GoodHintsPctg = {70}\n AddEndLevelBonus = {1}\n}\n");
  ASSERT_TRUE(LoadLevelFromText("t.lvl", LevelText(kPlainRows, 12), false));
  LevelLoader loader;
  loader.autoPlay = true;
  loader.graphics = false;
  while (!loader.IsDone()) loader.LoadStep();
  auto* field = dynamic_cast<AutoPlayField*>(CurrentField);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(Probe(*field).fastMode);
  // Past the intro at once.
  EXPECT_NE(field->State(), kStateOpening);

  RunAutoTestScene& scene = GetRunAutoTestScene();
  // Cleared first, so the check after Enter shows that Enter sets it from AddEndLevelBonus.
  CurrentLevel.endBonusAllowed = false;
  scene.Enter();
  EXPECT_FALSE(scene.hudShown);
  EXPECT_EQ(Probe(*field).hints->topPercent, 70);
  EXPECT_TRUE(CurrentLevel.endBonusAllowed);
  CurrentLevel.movesUsed = 5;
  // "Moves Left 7" is the 12 moves given to LevelText less the 5 set as used just above.
  EXPECT_EQ(RunAutoTestScene::StatusLine(), "Test 1/1 Run 1/3 Moves Left 7 ");
  AutoTestForceStop = true;
  EXPECT_EQ(RunAutoTestScene::StatusLine(), "Test 1/1 Run 1/3 Moves Left 7 Force stop");
  AutoTestForceStop = false;
  EXPECT_EQ(RunAutoTestScene::HintsLine(), "Hints num: " + std::to_string(Probe(*field).hints->ranked.size()));

  // A run draws nothing of the board, only the status lines.
  struct CountingBoard : BaseField {
    int draws = 0;
    void Draw() override { ++draws; }
  } counting;
  SetCurrentField(&counting);
  scene.DrawBackground(Color(1, 1, 1, 1));
  EXPECT_EQ(counting.draws, 0);
  scene.hudShown = true;  // as in a played level
  scene.DrawBackground(Color(1, 1, 1, 1));
  EXPECT_EQ(counting.draws, 1);
  scene.hudShown = false;
  // The loaded board goes back in place so Leave books the run against it and TearDown's
  // DeleteCurrentField acts on it, not on the stack-local counting board.
  SetCurrentField(field);

  // A touch elsewhere does nothing; the pause button toggles the stop.
  scene.OnTouchDown(500, 400);
  scene.OnTouchUp(500, 400);
  EXPECT_FALSE(AutoTestForceStop);
  ASSERT_NE(scene.pauseButton, nullptr);
  const Vec2 p = scene.pauseButton->position;
  // The press goes to the button and the release to the scene; the first round sets the stop and
  // the second clears it.
  for (bool want : {true, false}) {
    scene.pauseButton->OnTouchDown(p.x, p.y);
    scene.OnTouchUp(p.x, p.y);
    EXPECT_EQ(AutoTestForceStop, want);
  }

  // Leaving books the run.
  scene.Leave(false);
  EXPECT_EQ(AutoTests[0].runsDone, 1);
  ASSERT_EQ(AutoTests[0].lines.size(), 2u);
  // The 5 in the booked line matches the movesUsed set earlier.
  EXPECT_EQ(AutoTests[0].lines[1].substr(0, 4), "\t5\t0");
}

}  // namespace
