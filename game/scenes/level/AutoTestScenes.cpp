/*
 * Runs the automated level tests. StartAutoTestScene finds the next run whose level loads as a
 * board level and hands it to the loading scene. RunAutoTestScene plays it with two status lines
 * and records a result line when it leaves. RunAutoLevel plays one level without a window by
 * stepping a level loader to the end with graphics off. The shared state is the AutoTests list
 * with its CurrentAutoTest index, CurrentLevel and CurrentField. Each run follows one order:
 * PrepareAutoTestRun, then a level loader, then ApplyAutoTestRunSetup once the field exists.
 */
#include "game/scenes/level/AutoTestScenes.h"

#include <algorithm>

#include "Engine/Font/Font.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/autoplay/AutoPlayField.h"
#include "game/board/autoplay/PersonPlayField.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelFile.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileSize.h"
#include "game/core/control/AppControl.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/board/level/LevelByKey.h"
#include "game/board/running/LevelGoals.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {
// The cell size used without a window, where TileSize has not been set above 0.
constexpr float kHeadlessCellSize = 120.0f;

// Null once the index has passed the last test, which is when every caller falls back to zeros.
AutoTest* CurrentTest() { return CurrentAutoTest < AutoTests.size() ? &AutoTests[CurrentAutoTest] : nullptr; }

void SwitchTo(BaseScene* scene) {
  // Switching only on a change avoids restarting a scene that is already current.
  if (currentScene != scene) SwitchScene(scene);
}
}  // namespace

bool PrepareAutoTestRun(const AutoTest& test, bool graphics) {
  // Refuses alchemy tests, keys whose file does not load, and levels that load in alchemy mode.
  // Any of these returns false before any state changes.
  if (test.IsAlchemy() || !LoadLevelByKey(test.level) || CurrentLevel.mode == kModeAlchemy) return false;
  // The level played is the current one, as a start from the map makes it: the scene's log line,
  // its tutorial and the moves' records name it (not the player's last open level).
  SetStoredCurrentLevel(test.level);
  // Level 1 takes background 0. Levels 0 and below are clamped to 0 as well.
  gameTextureHost.backgroundIndex = std::max(0, test.level.level - 1);  // as the map starts a level
  // Without graphics, no textures are touched.
  if (graphics) {
    gameTextureHost.UnloadTextures();
    gameTextureHost.LoadObstacleAtlas();
    gameTextureHost.LoadLevelTextures(CurrentLevel.fieldTexture);
    gameTextureHost.LoadBoosterTextures();
  }
  ChooseStartBoosters(test.boosters);
  return true;
}

void ApplyAutoTestRunSetup(int32_t goodHintsPctg, bool addEndLevelBonus) {
  // Only a PQField has a hint ranking to limit. Other fields keep their own.
  if (auto* field = dynamic_cast<PQField*>(CurrentField)) field->Hints().topPercent = goodHintsPctg;
  // Clearing the tutorial state keeps tutorial steps out of the run.
  TutorialHost::Clear();
  AllowEndBonus(addEndLevelBonus);
}

// ---- Choosing the next run ----

StartAutoTestScene::StartAutoTestScene() : BaseScene(kSceneId) { name = "autoteststart"; }

StartAutoTestScene& GetStartAutoTestScene() {
  static StartAutoTestScene scene;
  return scene;
}

void StartAutoTestScene::Enter() {
  BaseScene::Enter();
  runReady = false;
  // Tries runs in turn, skipping each one that does not prepare, until one is ready or none is
  // left.
  for (AutoTest* test = NextAutoTestRun(); test; test = NextAutoTestRun()) {
    if (PrepareAutoTestRun(*test, true)) {
      LogDebug("AutoTest: test %u/%zu, run %d/%d, level %s\n", CurrentAutoTest + 1, AutoTests.size(),
               test->runsDone + 1, test->runs, test->level.ToString().c_str());
      runReady = true;
      return;
    }
    SkipAutoTest("not a board level that loads; skipped");
  }
  LogDebug("AutoTest: %s; quitting\n", AutoTestForceStop ? "stopped" : "all tests done");
  // Reached only when no run prepared: the tests are over, or they were force-stopped.
  RequestQuit();
}

void StartAutoTestScene::Update() {
  BaseScene::Update();
  if (!runReady) return;
  // Cleared first so that the loader is made only once per prepared run, on the frame after Enter.
  runReady = false;
  CreateLevelLoader();
  SwitchTo(&TheLoadingScene());
}

// ---- Running it ----

RunAutoTestScene::RunAutoTestScene() : GameScene(GameScene::kSceneId, "autotestrun") {
  // The resource groups this scene loads, in this order.
  resourceNames = {"gamescene", "levelgoal", "common2", "alchemy", "resources"};
}

RunAutoTestScene& GetRunAutoTestScene() {
  static RunAutoTestScene scene;
  return scene;
}

void RunAutoTestScene::Enter() {
  // Cleared before GameScene::Enter, so the board background stays hidden for the whole run.
  hudShown = false;
  GameScene::Enter();
  const AutoTest* test = CurrentTest();
  // With no current test, the hint share is 0 and there is no end bonus.
  ApplyAutoTestRunSetup(test ? test->goodHintsPctg : 0, test && test->addEndLevelBonus);
  if (pauseButton) pauseButton->isDown = false;
}

void RunAutoTestScene::Leave(bool returningToParent) {
  GameScene::Leave(returningToParent);
  AutoTest* test = CurrentTest();
  if (!test) return;
  // The result line is written, then the run count is raised, so the line shown is the one just
  // added.
  test->AddResultLine();
  ++test->runsDone;
  LogDebug("AutoTest: run done: %s\n", test->lines.back().c_str());
}

void RunAutoTestScene::Update() {
  UpdateCommon();
  // A missing field or a finished game ends the run. A scene switch that is already pending takes
  // precedence.
  if ((!CurrentField || !CurrentField->IsPlaying()) && !pendingScene) SwitchTo(&GetStartAutoTestScene());
}

std::string RunAutoTestScene::StatusLine() {
  const AutoTest* test = CurrentTest();
  const Level& level = CurrentLevel;
  // Moves left is clamped at 0: with a limit of 20 and 23 used, it shows 0.
  std::string line = "Test " + std::to_string(CurrentAutoTest + 1) + "/" + std::to_string(AutoTests.size()) + " Run " +
                     std::to_string((test ? test->runsDone : 0) + 1) + "/" + std::to_string(test ? test->runs : 0) +
                     " Moves Left " + std::to_string(std::max(0, level.moveLimit - level.movesUsed)) + " ";
  if (AutoTestForceStop) line += "Force stop";
  return line;
}

std::string RunAutoTestScene::HintsLine() {
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  return "Hints num: " + std::to_string(field ? field->Hints().ranked.size() : 0);
}

void RunAutoTestScene::Draw(const Color& tint) {
  GameScene::Draw(tint);
  if (!FontsLoaded) return;
  SetFont(0, Color(1, 1, 1, 1));
  // Without a field, the lines are centred on the screen.
  const float centreX = CurrentField ? CurrentField->bounds.Center().x : ScreenWidth / 2;
  const float lineHeight = ScreenHeight * 0.06f;
  const std::string lines[2] = {StatusLine(), HintsLine()};
  for (int i = 0; i < 2; ++i) {
    const WString text = Widen(lines[i]);
    // The first line sits at 30% of the screen height and the second at 39%, since 1.5 × 6% is
    // added.
    const float y = ScreenHeight * 0.3f + (float)i * lineHeight * 1.5f;
    // Each box spans 90% of the screen width around the centre, and one line height tall.
    const FloatRect box(centreX - ScreenWidth * 0.45f, y - lineHeight / 2, centreX + ScreenWidth * 0.45f, y + lineHeight / 2);
    const FittedText fitted = FitTextInRect(text, box);
    DrawFitted(fitted);
    LogTextPlacement(*this, i == 0 ? "status" : "hints", fitted, box);
  }
}

// The board shows only with the HUD, which a run never has: the status lines stand alone.
void RunAutoTestScene::DrawBackground(const Color& tint) {
  if (hudShown) GameScene::DrawBackground(tint);
}

void RunAutoTestScene::OnTouchUp(float x, float y) {
  // Only the "pause" button counts: it stops the tests after this run.
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  if (!released || released != pauseButton) return;
  // Each press toggles the stop, so a second press during the same run cancels it.
  AutoTestForceStop = !AutoTestForceStop;
  LogDebug("AutoTest: force stop %s\n", AutoTestForceStop ? "on" : "off");
}

// ---- Without a window ----

AutoRunOutcome RunAutoLevel(const std::string& keyOrText, uint32_t seed, const AutoRunSetup& setup) {
  AutoRunOutcome out;
  // Seeding first makes a run repeat for the same seed and setup.
  GameSrand(seed);
  // Text containing "<Level>" is read as a level file itself. Any other text is parsed as a level
  // key.
  const bool isText = keyOrText.find("<Level>") != std::string::npos;
  const bool loaded = isText ? LoadLevelFromText(setup.fileName, keyOrText, false)
                             : LoadLevelByKey(LevelWithType::Parse(keyOrText));
  // A failed load or an alchemy level returns the default outcome, with started false, before any
  // loader runs.
  if (!loaded || CurrentLevel.mode == kModeAlchemy) return out;
  ChooseStartBoosters(setup.boosters);
  if (TileSize < 1) TileSize = kHeadlessCellSize;
  LevelLoader loader;
  loader.autoPlay = true;
  loader.player = setup.player;
  loader.graphics = false;
  while (!loader.IsDone()) loader.LoadStep();
  auto* field = dynamic_cast<PQField*>(CurrentField);
  // When the loader yields no PQField, started stays false and the outcome is empty.
  if (field) {
    out.started = true;
    ApplyAutoTestRunSetup(setup.goodHintsPctg, setup.addEndLevelBonus);
    // PlayAutoRun fills out.frames and reports whether the run finished within the frame cap.
    out.finished = PlayAutoRun(*field, setup.frameCap, out.frames);
    out.finalState = field->State();
    out.movesAtGoal = CurrentLevel.goalReachedMoves;
    out.timeAtGoal = CurrentLevel.goalReachedTime;
    out.endBonusSteps = field->EndBonusSteps();
    out.stars = StarsForScore(CurrentLevel, CurrentLevel.score);
    out.score = CurrentLevel.score;
    if (const auto* person = dynamic_cast<const PersonPlayField*>(field))
      out.chainLengths.assign(person->DrawnLengths().begin(), person->DrawnLengths().end());
    // A fresh record carrying the setup's boosters makes the result line, in the same form as
    // windowed runs.
    AutoTest record;
    record.boosters = setup.boosters;
    record.AddResultLine();
    out.line = record.lines.back();
  }
  // Every run that loaded ends here, so the field and all live effects are removed before the next
  // run.
  DeleteCurrentField();
  FXHostInstance.DeleteAll();  // what the run left flying goes with it
  return out;
}
