#pragma once
// The in-game scene as far as the boards need it: it places the current board, advances it each
// frame, draws it as its background and forwards the pointer to it. As a developer view it also
// logs the board's cells whenever the board waits for input and the result when it stops; a tap
// then plays the level again and Escape quits. It records no progress.
#include "game/board/ScenePoints.h"
#include "game/core/scene/BaseScene.h"

class Button;

class GameScene : public BaseScene {
 public:
  static constexpr int kSceneId = 11;

  GameScene();
  ~GameScene() override;
  void Enter() override;
  void Leave(bool returningToParent) override;
  void Update() override;
  void Draw(const Color& tint) override;
  void DrawBackground(const Color& tint) override;
  void OnTouchDown(float x, float y) override;
  void OnTouchMove(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  void OnTouchCancel() override;
  bool OnBack() override;
  void OnKeyDown(int virtualKey) override;
  void ReloadLayout() override;
  void OnAppExit() override;

  // The per-frame body: the level step, then the scene's own update and the view's log lines.
  void UpdateCommon();
  // The board at the screen centre, and the level decals around it.
  void PlaceBoard();
  // The stopped board's result, once; a tap afterwards plays the level again.
  void ChooseEndScene();

  // Points the board effects aim at, from the layout when it has them, else the screen centre.
  class Points : public ScenePoints {
   public:
    explicit Points(GameScene& scene) : scene_(scene) {}
    Vec2 GoalTargetPoint(int32_t kind) override;
    Vec2 ScoreStarPoint(int32_t star) override;
    Vec2 TutorialPoint() override;

   private:
    Vec2 ControlCentre(const char* name) const;
    GameScene& scene_;
  };

  // ---- Alchemy (GameSceneAlchemy.cpp) ----
  // Maps "alchemy.desc" onto the alchemy board: its slots, centre, circle and goal mounts.
  void LayoutAlchemyPanel();
  // The placed goal mount of task `index`, shrunk to 90% about its centre; empty without one.
  FloatRect GetGoalMountInnerRect(int index) const;
  // Goal mounts, the dim layer and the pop-ups above the alchemy board.
  void DrawAlchemyOverlay();
  // The view's log lines: the elements and their window positions whenever the board waits.
  void LogAlchemyBoard();
  // L opens the alchemy log (until the HUD has its button).
  bool OnAlchemyKey(int virtualKey);
  struct AlchemyLogged {
    int reactions = 0;
    bool waiting = false;
  } alchemyLogged;
  static constexpr int kPauseButtonId = 1;

  // The board and the HUD are drawn only while this is set (it is, from construction).
  bool hudShown = true;
  // From the layout's "pause" control, else a square in the top right corner.
  Button* pauseButton = nullptr;
  void CreatePauseButton();

  bool ended = false;        // the board stopped playing and its result is logged
  bool wasWaiting = false;   // the board waited for input on the last frame
  int loggedMoves = 0;       // moves used when last logged

 protected:
  // ---- Developer scenes built on the in-game scene (the decal editor) ----
  // Same scene, own id and name; the game's scene slot stays with the in-game scene.
  GameScene(int id, const char* sceneName);

 private:
  void LogCells() const;
  Points points_{*this};
};

GameScene& GetGameScene();
