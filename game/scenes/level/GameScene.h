#pragma once
// The scene a level is played in. The level loader builds the board before the scene becomes
// current; the scene drives it each frame, routes the pointer to it (after the HUD), draws it as
// its background with the HUD over it, chooses what follows when the board stops playing, and
// records the level's outcome: a win once its goal is reached, every outcome when it is left.
//
//   GameScene.cpp         protocol, the per-frame body, the end of a level, input, drawing order
//   GameSceneHud.cpp      controls, HUD panels, intro and tutorial overlays, layout queries
//   GameSceneButtons.cpp  the in-game action buttons
//   GameSceneAlchemy.cpp  the alchemy panel and overlay
//   GameSceneRules.h      the pure rules the three read
//
// Whenever the board waits for input the scene logs its cells (kind and window centre) for
// scripts: "GameScene: row R: C=kind@x,y ...".
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/CachedLayer.h"
#include "game/board/level/LevelGoalPanel.h"
#include "game/effects/ScenePoints.h"
#include "game/core/model/LevelWithType.h"
#include "game/scenes/level/GameSceneRules.h"
#include "game/core/scene/BaseScene.h"

class Button;
class Font;
class ScoreControl;
class TimePartButton;
class GUIElement;

class GameScene : public BaseScene {
 public:
  static constexpr int kSceneId = 11;
  enum ControlId { kPauseId = 16, kApplyId = 17, kCancelId = 18, kAlchemyLogId = 24 };

  struct InGameActionButton {
    int action = 0;  // booster id
    GUIElementRef<TimePartButton> button;
    int slot = 0;  // "rect_ingame" + slot
  };

  GameScene();
  ~GameScene() override;

  // ---- Protocol (GameScene.cpp) ----
  void Enter() override;
  void PrefetchOpening() override;
  void Leave(bool returningToParent) override;
  void Resume() override;
  void Suspend() override;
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

  // The per-frame body the developer scenes share: the level step, the first-move life, the
  // buttons' states and the task panel.
  void UpdateCommon();
  // What follows a finished level, once (guarded by the pending scene).
  void ChooseEndScene();
  // The level's bookkeeping, from Leave only. A win recorded at its goal is raised to the final
  // score and stars; one that was not (a board won at once) is recorded here in full.
  void FinishLevel();
  // A level is won from the moment its goal is reached: its result is recorded then (won, the
  // stars and score reached so far, the next level opened, a life back), once per visit, so that
  // no way out during the finale loses it. `save` false (the level end, which writes the same
  // files after it) leaves its writes to the caller, told which of its own files changed.
  struct WinFiles {
    bool scores = false, players = false;
  };
  WinFiles RecordWin(bool save = true);
  // The finale raises the recorded win as it raises the score: at each of the board's finale
  // steps, as the board stops and at a quit, the score and the stars it reaches are recorded and
  // saved (scores.txt; settings.txt and ap.txt when the stars rise). Not every frame: a kill loses
  // at most the step it falls in. False when there was nothing to raise.
  bool RaiseRecordedWin();
  static void SayOnceSaved(const std::string& landed, const std::string& failed);
  // Once a frame while the win is recorded: raises it at a new finale step, with a log line.
  void FollowFinale();
  // The level's life, once per visit.
  void TakeLevelLife();
  // Cancels a HUD press the board or the tutorial does not allow.
  void GateHudPress(GUIElement* element);
  // The board at the screen centre, the alchemy panel and the decals around it.
  void PlaceBoard();
  // Loader steps ahead of the level's first frame: the board layer's textures (one asked for a
  // call, made off the frame thread; false once all are; with a tutorial to run, the third, under
  // its character), then the first draw of its copies (their code built off the level's first
  // frames).
  bool MakeBoardLayerTexture();
  void WarmBoardLayer() { boardLayer_.WarmUp(); }
  // Board in booster-target mode (match-3 board waiting for a booster's target).
  bool InBoosterTargetMode() const;

  // ---- HUD (GameSceneHud.cpp) ----
  void UpdateControls() override;
  Vec2 GetAnimationPosition() override;
  float GetAnimationScale() override;
  void RestartStateAnimation() override;
  Vec2 GetDiamondsBarPosition() override;
  void DrawHudPanels();
  void DrawHudFrame();
  void DrawMovesTimePanel();
  void DrawScoreProgress();
  void LayoutGoalPanel();
  void LogGoalMarks();
  // On alchemy levels the goals stand in the HUD's goal column ("mount_up" as placed), their
  // names below them; false when the layout has no such column.
  bool PlaceAlchemyGoals();
  FloatRect GoalColumnRect() const;
  // The goal column's face inside its rim.
  FloatRect GoalFaceRect() const;
  // Task levels: the tasks still to come after the shown ones, as a line inside the goal column.
  void DrawMoreTasks();
  // Chain-task levels: while a chain is drawn, what it gives the visible tasks, over the pointer.
  void DrawTaskPanel();
  void DrawIntroPanel();
  void LayoutIntroGoalPanel();
  void LogIntroGoals(float fade);
  // The board's frame as drawn (its field's box on the alchemy board).
  FloatRect BoardBox() const;
  // An intro control's screen rectangle: the group centred across the board.
  FloatRect IntroRect(const std::string& controlName) const;
  void LaunchGoalFlight();
  void DrawTutorialOverlay();
  // While a press can hurry the level's end, "Tap to hurry" on the board's bottom row.
  void DrawHurryLine();
  void MeasureScoreDigits(std::vector<FloatRect>& rects);
  // The task panel's states: 2 plays the completion, 3 waits for its end, 4 shows the next task.
  void UpdateTaskPanel();
  void OnTaskCompleteAnimationEnd();
  void UpdateMoreTasksAnimation();
  // Track 0 of the layout animation finished `animationName`: a task completion moves the panel
  // on, the more-tasks pulse goes back to "active".
  void OnLayoutAnimationEnd(const std::string& animationName);
  // The layout skeleton fitted to the layout's unit after every state it starts.
  void PlayStateAnimation(const TransitionWord& word) override;
  // A layout piece's screen rectangle: the layout animation's slot when there is one, else the
  // layout rectangle, either one standing on the anchor of its side of the screen.
  FloatRect HudRect(const std::string& controlName) const;
  // The same piece where it stands once the layout animation rests: its layout rectangle.
  FloatRect RestingHudRect(const std::string& controlName) const;
  // The boosters' column (its panel, buttons, badges and highlights) scaled to start under the
  // diamonds counter where the counter stands over its top (a window too narrow beside the board
  // for the counter by the pause button); recomputed as the board or the controls are placed.
  void FitBoosterColumn();
  static bool OnBoosterColumn(const std::string& controlName);
  void FitButtonToColumn(Button* button) const;
  game_rules::ColumnFit boosterColumnFit;
  // What moves a control from where the base places it (GetControlRect) to its HudRect.
  Vec2 PlacementOffset(const std::string& controlName) const;
  // Draws a piece centred in its rectangle; a missing piece or texture is logged once by name.
  bool DrawPiece(const std::string& controlName);
  bool DrawPieceIn(const std::string& textureControl, const FloatRect& rect, float alpha = 1.0f);
  // A piece's picture in parts, each part of the picture (uv) in its rectangle.
  bool DrawPieceParts(const std::string& textureControl, const std::vector<game_rules::PiecePart>& parts);
  // Layout queries of the board and the effects.
  FloatRect GetGoalMountRect(int index, bool placed) const;
  FloatRect GetGoalMountInnerRect(int index) const;
  Vec2 GetScoreStarPoint(int star) const;
  Vec2 GetGoalTargetPoint(int kind) const;

  // ---- Action buttons (GameSceneButtons.cpp) ----
  int CountShownActions() const;
  void CreateActionButtons(bool controlsNew);
  void UpdateActionButtons();
  void ActivateActionButton(int action);
  void DrawActionButtons();
  // Logs a badge's pill as drawn ("GameScene: pill badgeN at x0,y0,x1,y1") when it has moved.
  void LogPill(int action, const std::vector<game_rules::PiecePart>& parts);
  void LogClockDial(const FloatRect& dial);
  // Where a badge may reach on the panel the action buttons stand on (empty without one).
  FloatRect ActionPanelRoom() const;
  // The alchemy board's panel inside its rim, less a margin: its buttons stand over their badges'
  // bands there (MakeRoomForBadges), each badge at its spot in `badgeSpots`.
  FloatRect BadgeFace() const;
  void MakeRoomForBadges();
  std::map<int, Vec2> badgeSpots;  // booster id -> its badge's centre, under its button
  std::map<int, float> badgeRoom;  // booster id -> the half width its badge may take there, centred
  // The badges' common measures: the offset of a badge from its button's centre (beside it), the
  // number's half size, the ring's (the number's without a ring piece), the digits' scale in the
  // badges' style and its font. False without the layout's pieces or a font.
  struct BadgeMeasures {
    Vec2 offset, half, ring;
    bool ringPiece = false;
    float digitScale = 0;
    const Font* font = nullptr;
  };
  bool MeasureBadges(BadgeMeasures& m);
  // The half width of a countdown's pill at the digits' scale: the longest ("00:00:00") in the
  // widest digit.
  float CountdownPillHalf(const BadgeMeasures& m) const;
  // The panel the action buttons stand on as it is drawn: the lower (or right) band's piece,
  // shortened to the buttons (and the alchemy log's) it holds; empty without buttons.
  FloatRect ActionPanelRect() const;
  int ActionPanelPlaces() const;
  void DrawApplyIcon();
  // The highlight piece and screen rectangle of the HUD control the current tutorial step
  // points at; false (name empty) when none.
  bool GetTutorialHudTarget(std::string& piece, FloatRect& rect) const;
  std::vector<FloatRect> TutorialTargets() const;
  std::vector<FloatRect> TutorialSpare();
  void LogHudPanels() const;
  bool MovesTimeShown() const;

  // ---- Alchemy (GameSceneAlchemy.cpp) ----
  void LayoutAlchemyPanel();
  // The layout has no goal column: the alchemy goals stand on the board's own mounts.
  bool BoardGoalMounts() const;
  void DrawAlchemyOverlay();
  void LogAlchemyBoard();
  // The goal column and each goal's icon and name places ("GameScene: goal icon1 at ...").
  void LogAlchemyGoals() const;

  // ---- State ----
  GUIElementRef<Button> pauseButton;
  GUIElementRef<Button> applyButton;
  GUIElementRef<Button> cancelButton;
  GUIElementRef<Button> alchemyLogButton;
  GUIElementRef<ScoreControl> scoreControl;
  LevelGoalPanel hudGoalPanel;
  LevelGoalPanel introGoalPanel;
  std::vector<std::pair<bool, FloatRect>> loggedGoalMarks;  // the goal icons' digits as last logged
  std::vector<game_rules::IntroGoalPlace> introGoalPlaces;  // the level-start goals' backings and places
  std::vector<InGameActionButton> actionButtons;
  bool firstFrame = false;
  bool lifePending = false;
  bool winRecorded = false;  // this visit's win is recorded; the level opened by it:
  LevelWithType winNext;
  int32_t winScore = 0, winStars = 0;  // the win's score and stars as last recorded
  int winStep = 0;                     // the board's finale step they were recorded at
  bool hudShown = true;
  Vec2 goalMountOffset;
  // The developer scenes built on this one neither record outcomes nor take lives.
  bool recordsOutcome = true;

  // The level-start music alternates from a counter starting at 1 (odd: the first track).
  static int levelStartCounter;
  static const char* MusicForCounter(int counter);

  // Where the scene's log lines stand, for scripts.
  struct Logged {
    bool waiting = false;
    int moves = 0;
    int reactions = 0;
    bool alchemyWaiting = false;
    bool ended = false;
    bool intro = false;
    bool introPlaced = false;  // the intro's places logged, while it shows
    bool hudAtRest = false;
    int hudSettled = -1;  // the move count the settled HUD was last logged at
    int tapStep = -1;     // the tutorial step logged as taking a tap, while it does
    int hudMove = -1;     // a move drawn on the settled HUD, until its score has landed
    std::string veil;  // the tutorial step whose veil has come in
    std::map<int, FloatRect> pills;  // each badge's pill as last logged
    FloatRect clockDial;             // a timed level's clock dial as last logged
    FloatRect tutorialLight;         // the highlight a tutorial step draws over the HUD, as last logged
    float finaleMs = -1;  // frame time since the frame the goal was reached; -1 before
    bool hurryLine = false;  // "Tap to hurry" is drawn
    bool waveLogged = false;
  } logged;
  // The level's end for scripts: the goal's move and second, a press that hurries the finale,
  // the win's wave, each with the frame time since the goal.
  void LogFinale();

  // Points the board effects aim at.
  class Points : public ScenePoints {
   public:
    explicit Points(GameScene& scene) : scene_(scene) {}
    Vec2 GoalTargetPoint(int32_t kind) override { return scene_.GetGoalTargetPoint(kind); }
    Vec2 ScoreStarPoint(int32_t star) override { return scene_.GetScoreStarPoint(star); }
    Vec2 TutorialPoint() override;

   private:
    GameScene& scene_;
  };

 protected:
  // Developer scenes: own id and name; the game's scene slot stays with the in-game scene.
  GameScene(int id, const char* sceneName);

 private:
  void LogBoardState();
  void LogCells() const;
  // Once the scene is shown (after entry and after every pop-up over it), with the HUD at rest:
  // "GameScene: resting HUD", its buttons and areas.
  void LogHudAtRest();
  void LogButtons() const;
  void LogAreas() const;
  void OpenEndScene(BaseScene* scene, const char* what);
  bool OnAlchemyKey(int virtualKey);
  // The alchemy log opened over the level, by its button or its key alike: not while the board
  // takes no action nor while a tutorial step keeps the log shut; a step that points at the log
  // ends as it opens. False when it stays shut.
  bool OpenAlchemyLog();
  Points points_{*this};
  // The HUD, buttons, intro and tutorial over the board (Draw's body).
  void DrawContent();
  CachedLayer boardLayer_;          // the board, and with it the content when nothing is between
  bool contentWithBoard_ = false;  // this frame's content was drawn with the board
};

GameScene& GetGameScene();

// Spins of the wheel of fortune in the running level; the level's entry sets it to 0 and the
// continue offer reads it.
extern int32_t WheelSpinsThisLevel;
