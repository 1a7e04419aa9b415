#pragma once
// The common base of the game boards. The in-game scene, the level loader and the running level
// hold the current board as a BaseField and drive it only through these virtual operations; the base gives
// neutral answers, the board bounds, three countdown timers and the level-goal intro.
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/TileIdx.h"

class BaseField {
 public:
  FloatRect bounds;           // screen pixels
  float fadeTimer = 0;        // ms; drives the tutorial fade
  float holdTimer = 0;        // ms; reloads reloadTimer on the frame it runs out
  float reloadTimer = 0;      // ms
  float timerBase = 200.0f;   // reload value and full fade length
  bool speedUp = false;       // run the animations faster
  float speedFactor = 5.0f;
  float spareFactor = 0.0f;   // set by the boards (0.2 on the match-3 board)

  // Virtual operations, in slot order.
  virtual ~BaseField() = default;
  virtual void SetupLevel() {}
  virtual void StartLevel() {}
  virtual void Update(float step);
  virtual void Draw() {}
  virtual void OnTouchDown(float x, float y) { (void)x, (void)y; }
  virtual void OnTouchUp(float x, float y) { (void)x, (void)y; }
  virtual void OnTouchMove(float x, float y) { (void)x, (void)y; }
  virtual void OnTouchCancel() {}
  virtual bool IsPlaying() const { return false; }
  virtual bool IsOpening() const { return false; }
  virtual bool IsWon() const { return false; }
  // The level is won: its goal is reached and play has stopped, though the board may still play
  // its finale (the end bonus, the win's pictures) before IsWon.
  virtual bool ReachedGoal() const { return IsWon(); }
  // The steps of the finale taken so far (each move left turned into a bonus or points, each bonus
  // chip fired after them); the in-game scene records the win's score at each. 0 without them.
  virtual int FinaleSteps() const { return 0; }
  virtual bool IsIntro() const { return false; }
  // The level's start: the opening, the goal's intro and the goal's way to the HUD, before the
  // board first waits for input.
  virtual bool IsStarting() const { return IsOpening() || IsIntro(); }
  virtual bool IsLosing() const { return false; }
  virtual bool IsIntroSeen() const { return false; }
  virtual void OnLayoutChanged() {}
  // The application closes during a level: a drawn chain is dropped like a cancelled touch.
  virtual void OnAppExit() { OnTouchCancel(); }
  virtual bool AcceptsActions() const { return false; }
  virtual float GetStateProgress() const { return 0.0f; }
  virtual float GetStateTime() const { return 0.0f; }
  virtual bool CanApplyBooster() const { return false; }
  virtual void UseActiveBooster() {}
  virtual void SkipToNextState() {}
  virtual void SetActiveBooster(int booster) { (void)booster; }
  virtual int GetActiveBooster() const { return -1; }
  // Bounds = centre +- 3.5 cell sizes both ways.
  virtual void SetCenter(Vec2 centre);
  virtual float GetCellFraction() const { return 0.0f; }
  virtual std::string GetTutorialTextKey() const { return {}; }
  virtual WString GetTutorialText() const { return {}; }
  // What the running step asks the player to touch, on the screen; none for nothing.
  virtual std::vector<FloatRect> GetTutorialTargets() const { return {}; }
  virtual float GetTutorialFade() const { return 0.0f; }
  virtual void OnSpeedUpCheck() {}
  // A press on the board: at a moment the board may hurry (its level's end), it runs speedFactor
  // times faster from here until it clears the flag itself (OnSpeedUpCheck). False, and nothing
  // changes, at any other moment.
  virtual bool HurryOnPress() { return false; }
  // Whether a press now would hurry the board (HurryOnPress), without pressing.
  virtual bool CanHurryOnPress() const { return false; }
  bool IsHurried() const { return speedUp; }

  // What the running level (its clock, goals, start and flights) asks of the board. The base
  // answers as a board with no cells and no final elements, and ignores what lands on it.
  virtual bool CanCountLevelTime() const { return false; }
  virtual bool NoPlatesLeft() const { return false; }
  virtual bool NoObstaclesLeft() const { return false; }
  // Plates per layer count 0..2 and obstacles per type on the board; left as they are by the base.
  virtual void CountPlatesByLevel(int32_t out[3]) const { (void)out; }
  virtual void CountObstaclesByType(int32_t out[5]) const { (void)out; }
  virtual int CountObstacles() const { return 0; }
  // The tallies the goals count against, at the level's start: false (nothing written) on a
  // board without cells.
  virtual bool CountStartTallies(int32_t layers[3], int32_t obstacles[5], int32_t& occupied) const {
    (void)layers, (void)obstacles, (void)occupied;
    return false;
  }
  // The centre of a cell on the screen; false without that cell.
  virtual bool CellCentre(TileIdx cell, Vec2& out) const { (void)cell, (void)out; return false; }
  // The final elements the level asks for, in task order, and how many are found; false (nothing
  // written) on a board without them.
  virtual bool ListFinalElements(std::vector<int32_t>& elements, int32_t& found) const {
    (void)elements, (void)found;
    return false;
  }
  // A bomb flight landed on `cell` with bonus `kind`.
  virtual void SetTileBonus(TileIdx cell, int32_t kind) { (void)cell, (void)kind; }
  // A reaction flight delivers `element` into `slot`.
  virtual void DeliverReaction(int32_t element, int32_t slot) { (void)element, (void)slot; }

  // Plays the level-goal intro ("character_fire": "levelgoal1" then "levelgoal2"); returns its
  // length in ms plus holdTimer, which is all that is left when no skeleton loads.
  float StartIntroAnimation();
  void StopIntroAnimation();
};

// Board darkening while a tutorial step runs. `fading` = a step runs whose host asks for the fade
// and the board is neither opening, in its intro nor in state 3: the fade comes in; otherwise it
// goes out.
float TutorialFade(bool fading, float fadeTimer, float timerBase);
