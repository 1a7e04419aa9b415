#pragma once
// What the in-game scene asks the running tutorial: one place, so the scene reads the same
// whichever step classes are behind it.
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/LevelWithType.h"

namespace game_tutorial {
void StartLevel(const LevelWithType& level);
// The level's loaded steps will run when it starts.
bool WillRun(const LevelWithType& level);
// A step is current.
bool StepRunning();
int StepIndex();
bool IsPauseLocked();
bool IsAlchemyLogLocked();
bool IsApplyLocked();
bool IsCancelLocked();
bool IsActionLocked(int booster);
// The current step points at this booster's button (and grants its use).
bool IsTargetAction(int booster);
// Whether a step of the running tutorial asks for this booster's button (it is shown for the visit
// even before the player's progress unlocks it).
bool StepsTarget(int booster);
void NextStep();
void ShowCharacter(const std::string& textKey);
// The step points at the moves (or time) counter.
bool HighlightsMovesTime();
// Tutorial texts are hidden (a flag of the host).
bool TextsHidden();
// Where the tutorial's text stands.
Vec2 TextPoint();
// The current step's text (under `textKey`), drawn at the size every step of the tutorial shares,
// clear of `targets` and, where there is room, of `spare` (the HUD's other controls and counters).
void DrawText(Vec2 point, const WString& text, const std::vector<FloatRect>& targets, const std::string& textKey,
              const std::vector<FloatRect>& spare = {});
// The texts of every step of the running tutorial that has one, the current step's key given
// ("level001_tutorial2"): the keys number the steps one after the other.
std::vector<WString> StepTexts(const std::string& currentKey);
}  // namespace game_tutorial
