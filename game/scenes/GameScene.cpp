/*
 * Runs the current board inside a scene. The main constructor claims the game scene slot, and
 * Enter installs the layout-driven effect points and the pause button. Each frame steps the level,
 * runs the base update and writes debug log lines. Pointer input goes to the board until it stops
 * playing; ChooseEndScene then logs the result once and sets ended. After that, a tap reloads the
 * level through PrepareDevLevel, or falls back to the loading scene.
 */
#include "game/scenes/GameScene.h"

#include <algorithm>
#include <string>

#include "Engine/Math/MathUtil.h"
#include "Platform/Log.h"
#include "game/board/Board.h"
#include "game/board/Level.h"
#include "game/board/LevelRunning.h"
#include "game/board/PQField.h"
#include "game/core/app/AppControl.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/LevelLoader.h"
#include "game/scenes/StartAlchemyLevelScene.h"
#include "game/scenes/LoadingScene.h"

namespace {
Vec2 ScreenCentre() { return {ScreenWidth / 2, ScreenHeight / 2}; }
}  // namespace

// Only this constructor registers in the game slot; the protected one leaves the slot alone.
GameScene::GameScene() : BaseScene(kSceneId) {
  name = "gamescene";
  RegisterSceneSlot(SceneSlot::kGame, this);
}

GameScene::GameScene(int id, const char* sceneName) : BaseScene(id) { name = sceneName; }

GameScene::~GameScene() {
  // Clears the global points only while they still belong to this scene, so another scene's points
  // stay in place.
  if (&GetScenePoints() == &points_) SetScenePoints(nullptr);
}

GameScene& GetGameScene() {
  static GameScene scene;
  return scene;
}

// ---- Scene points ----

Vec2 GameScene::Points::ControlCentre(const char* controlName) const {
  const LayoutControl* control = scene_.FindControl(controlName);
  // When the layout lacks the control, effects aim at the screen centre.
  return control ? control->rect.Center() : ScreenCentre();
}

// The goal kind is ignored: every goal aims at the first mount.
Vec2 GameScene::Points::GoalTargetPoint(int32_t) { return ControlCentre("rect_goal_mount1"); }

Vec2 GameScene::Points::ScoreStarPoint(int32_t star) {
  static const char* const kStars[] = {"scp_star", "rect_scp_star2", "rect_scp_star3"};
  // Star 2 maps to "rect_scp_star2" and star 3 to "rect_scp_star3"; any other value, 1 included,
  // maps to "scp_star".
  return ControlCentre(kStars[star >= 2 && star <= 3 ? star - 1 : 0]);
}

Vec2 GameScene::Points::TutorialPoint() { return ControlCentre("rect_tutorial"); }

// ---- Protocol ----

void GameScene::Enter() {
  // The per-level view state is reset, so the new level logs its first move and its first wait,
  // and touches reach the board again.
  ended = false;
  wasWaiting = false;
  loggedMoves = 0;
  alchemyLogged = {};
  // Points are installed before the base Enter runs.
  SetScenePoints(&points_);
  CreatePauseButton();
  LogDebug("GameScene: level %s entered\n", CurrentLevel.snapshot.levelKey.c_str());
  BaseScene::Enter();
}

void GameScene::Leave(bool returningToParent) {
  // Points are cleared before the base Leave, so effects stop aiming into this scene.
  SetScenePoints(nullptr);
  BaseScene::Leave(returningToParent);
}

void GameScene::CreatePauseButton() {
  // The registry may have destroyed the button while the scene stayed (elements are cleared
  // between runs); make a new one then.
  if (pauseButton && !GUIElementRegistry::Contains(pauseButton)) pauseButton = nullptr;
  // A layout "pause" control places the button through the helper. Otherwise it becomes a square
  // of 6% of the longer screen side, one side in from the right and top edges. At 1920x1080, side
  // is 115.2 and the centre is (1804.8, 115.2).
  if (FindControl("pause")) {
    CreateOrPlaceButton(pauseButton, kPauseButtonId, "pause", "", "");
    return;
  }
  const float side = std::max(ScreenWidth, ScreenHeight) * 0.06f;
  const Vec2 centre(ScreenWidth - side, side), size(side, side);
  // The button is created only when missing; position and size are reset on every call.
  if (!pauseButton) pauseButton = GUIElementRegistry::Add(new Button(kPauseButtonId, this, centre, size, nullptr, centre, size, nullptr));
  pauseButton->position = pauseButton->highlightedPosition = centre;
  pauseButton->size = pauseButton->highlightedSize = size;
}

void GameScene::PlaceBoard() {
  // Without a board, nothing is placed.
  if (!CurrentField) return;
  const Vec2 centre = ScreenCentre();
  CurrentField->SetCenter(centre);
  LayoutAlchemyPanel();
  LayoutLevelDecals(centre);
}

void GameScene::ReloadLayout() {
  // The base layout reloads first, so the board is placed against the new controls before it is
  // told of the change.
  BaseScene::ReloadLayout();
  if (!CurrentField) return;
  PlaceBoard();
  CurrentField->OnLayoutChanged();
}

void GameScene::Update() {
  UpdateCommon();
  // The result is chosen only after the board stops playing and no scene switch is pending.
  if (!CurrentField || CurrentField->IsPlaying() || pendingScene) return;
  ChooseEndScene();
}

void GameScene::UpdateCommon() {
  // The level advances before the base update and the log lines of the same frame.
  UpdateLevel(frameStep);
  BaseScene::Update();
  LogAlchemyBoard();
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  // Only plain boards (PQField) get the move and cell log lines.
  if (!field) return;
  // A line is written only when the move count changes, not every frame.
  if (CurrentLevel.movesUsed != loggedMoves) {
    loggedMoves = CurrentLevel.movesUsed;
    LogDebug("GameScene: move %d counted, score %d\n", loggedMoves, CurrentLevel.score);
  }
  const bool waiting = field->state == kStateWaitInput;
  // Cells are logged on the frame the board starts waiting, once per wait.
  if (waiting && !wasWaiting) LogCells();
  wasWaiting = waiting;
}

void GameScene::LogCells() const {
  const auto* field = dynamic_cast<const PQField*>(CurrentField);
  if (!field) return;
  int filled = 0;
  // Counts tiles that are inside the board and not empty.
  for (const Tile& tile : field->tiles) filled += !tile.IsOutside() && tile.kind != kKindEmpty;
  LogDebug("GameScene: board waiting, moves used %d, %d cells filled\n", CurrentLevel.movesUsed, filled);
  // One line per row: column=kind@x,y in window pixels.
  for (int r = 0; r < kBoardSize; ++r) {
    std::string line;
    for (int c = 0; c < kBoardSize; ++c) {
      const Tile& tile = *field->GetTile(r, c);
      line += " " + std::to_string(c) + "=" + std::to_string(tile.kind) + "@" + std::to_string((int)tile.centre.x) +
              "," + std::to_string((int)tile.centre.y);
    }
    LogDebug("GameScene: row %d:%s\n", r, line.c_str());
  }
}

void GameScene::ChooseEndScene() {
  // The ended flag makes this run once, and it also stops touch-down and touch-move from reaching
  // the board.
  if (ended) return;
  ended = true;
  LogDebug("GameScene: level ended, %s, score %d, moves used %d; tap to play again\n",
           CurrentField->IsWon() ? "won" : "lost", CurrentLevel.score, CurrentLevel.movesUsed);
}

// Only the alchemy overlay is drawn here; the board comes from DrawBackground.
void GameScene::Draw(const Color&) { DrawAlchemyOverlay(); }

void GameScene::DrawBackground(const Color&) {
  // The board is drawn only while the HUD is shown.
  if (CurrentField && hudShown) CurrentField->Draw();
}

// ---- Input ----

void GameScene::OnTouchDown(float x, float y) {
  BaseScene::OnTouchDown(x, y);
  // Touches reach the board only until the result is logged.
  if (CurrentField && !ended) CurrentField->OnTouchDown(x, y);
}

void GameScene::OnTouchMove(float x, float y) {
  BaseScene::OnTouchMove(x, y);
  if (CurrentField && !ended) CurrentField->OnTouchMove(x, y);
}

void GameScene::OnTouchUp(float x, float y) {
  if (ended) {
    // Played again from the level file, through the loader, as a fresh start.
    if (pendingScene) return;
    // The level again (an alchemy level through its start scene), or the map when it no longer loads.
    SwitchScene(PrepareDevLevel() ? DevLevelScene() : &GetLoadingScene());
    return;
  }
  if (CurrentField) CurrentField->OnTouchUp(x, y);
}

void GameScene::OnTouchCancel() {
  // A cancel still reaches the board after the level has ended.
  if (CurrentField) CurrentField->OnTouchCancel();
}

bool GameScene::OnBack() {
  LogDebug("GameScene: back, quitting\n");
  // Back always quits the app and reports the key as handled.
  RequestQuit();
  return true;
}

void GameScene::OnKeyDown(int virtualKey) { OnAlchemyKey(virtualKey); }

void GameScene::OnAppExit() {
  if (CurrentField) CurrentField->OnAppExit();
}
