#pragma once
// The running tutorial: its steps, the current one, where the tutorial character stands, and the
// tutorials already completed (kept in "settings.txt"). One global driver, game thread only.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileIdx.h"
#include "game/scenes/tutorial/Tutorial.h"

class ScriptReader;
class ScriptWriter;

class TutorialHost {
 public:
  // Keys that stand for the scene tutorials in the completed set.
  static LevelWithType LevelFailKey() { return {1, 101}; }
  static LevelWithType StartBoosterKey() { return {1, 102}; }

  // ---- Loading ----
  // Reset, then the steps "Tutorial1", "Tutorial2", ... up to the first missing or empty one,
  // then "CenterOffset" and "FadeField".
  static void LoadFromLevel(const ScriptReader& block);
  // A whole file of the same form (a scene's tutorial); a missing file leaves no steps.
  static void LoadFromFile(const std::string& fileName);
  static void AddStep(std::unique_ptr<Tutorial> step);
  // Offsets gone, fade on, no steps, nothing current, no running key. Completed set kept.
  static void Reset();
  // Destroys the steps only.
  static void Clear();

  // ---- Running ----
  // Skips the leading first-launch steps of a completed key; resets when nothing is left.
  static void StartLevelTutorial(const LevelWithType& key);
  // Whether StartLevelTutorial(key) would run a step (the level's steps loaded).
  static bool WillRun(const LevelWithType& key);
  static bool IsStepCurrent();
  // Null when no step is current.
  static Tutorial* CurrentStep();
  static int CurrentIndex();
  static int ScanStart();
  static int StepCount();
  static const std::vector<std::unique_ptr<Tutorial>>& Steps();
  static LevelWithType RunningKey();
  // Next step (its Begin runs); past the last one the running key is completed and saved.
  static void NextStep();
  // The board applied the active action: advances touch-action and apply-action steps only.
  static void AdvanceOnAction();
  // The current step's text stood whole on the screen (its panel at rest, its character grown in):
  // from then on a press may move the step on. A step without text counts as shown.
  static void MarkTextOnScreen();
  static bool IsTextOnScreen();

  // ---- The current step, or the answer with no step ----
  static bool IsTileLocked(TileIdx cell);  // no
  static bool IsPauseLocked();             // no
  static bool IsAlchemyLogLocked();        // yes
  static bool IsApplyLocked();             // yes
  static bool IsCancelLocked();            // yes
  static bool AdvancesOnBoardTap();        // no
  // The value of the first step about the element; -1 when none is or no step is current.
  static int32_t FindStepValue(int32_t element);

  // ---- Presentation ----
  // The character's place: the point plus the offset for the screen's orientation, in cells.
  static void SetCenter(Vec2 point);
  static void SetCenter(Vec2 point, Vec2 screen, float cellSize);
  static Vec2 Center();
  static const std::vector<Vec2>& CenterOffsets();
  static bool FadeField();
  // Set while a scene, not a level, owns the steps; the in-game scene then draws no text.
  static bool IsSceneTutorial();
  static void SetSceneTutorial(bool on);
  // The tutorial character for the current step (activate, next or deactivate) and its voice.
  static void ShowCharacter(const std::string& stepName);
  // The current step's text key and text for a match-3 level: level key, "_tutorial", index + 1.
  static std::string LevelStepTextKey();

  // ---- Completion ----
  static bool IsCompleted(const LevelWithType& key);
  static void CompleteLevelFailTutorial();
  static void CompleteStartBoosterTutorial();
  static std::vector<LevelWithType>& Completed();
  static void SaveCompleted(ScriptWriter& writer, const char* tag);
  static void LoadCompleted(ScriptReader& reader);
};
