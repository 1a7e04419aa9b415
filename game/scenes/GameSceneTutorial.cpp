/*
 * Exposes one set of tutorial queries in game_tutorial. When the tutorial step header is present,
 * each query forwards to TutorialHost or to its current step. Otherwise every lock and target
 * query answers false, StepIndex is -1, texts count as hidden, and the start, next-step and
 * drawing calls do nothing.
 */
#include "game/scenes/GameSceneTutorial.h"

#include "game/scenes/TutorialHost.h"

#if __has_include("game/scenes/Tutorial.h")
#include "game/scenes/TutorialText.h"
#include "game/scenes/Tutorial.h"

namespace game_tutorial {
void StartLevel(const LevelWithType& level) { TutorialHost::StartLevelTutorial(level); }
bool StepRunning() { return TutorialHost::IsStepCurrent(); }
int StepIndex() { return TutorialHost::CurrentIndex(); }
bool IsPauseLocked() { return TutorialHost::IsPauseLocked(); }
bool IsAlchemyLogLocked() { return TutorialHost::IsAlchemyLogLocked(); }
bool IsApplyLocked() { return TutorialHost::IsApplyLocked(); }
bool IsCancelLocked() { return TutorialHost::IsCancelLocked(); }
bool IsActionLocked(int booster) {
  const Tutorial* step = TutorialHost::CurrentStep();
  // With no current step, nothing is locked.
  return step && step->IsActionLocked(booster);
}
bool IsTargetAction(int booster) {
  const Tutorial* step = TutorialHost::CurrentStep();
  return step && step->IsTargetAction(booster);
}
bool HighlightsMovesTime() {
  const Tutorial* step = TutorialHost::CurrentStep();
  return step && step->HighlightsMovesTime();
}
bool StepsTarget(int booster) {
  // While a step is current, this searches every step of the list, not just the current one, for
  // one that targets the booster.
  if (!TutorialHost::IsStepCurrent()) return false;
  for (const auto& step : TutorialHost::Steps())
    if (step && step->IsTargetAction(booster)) return true;
  return false;
}
void NextStep() { TutorialHost::NextStep(); }
void ShowCharacter(const std::string& textKey) { TutorialHost::ShowCharacter(textKey); }
// Texts are hidden while the host runs a scene tutorial.
bool TextsHidden() { return TutorialHost::IsSceneTutorial(); }
Vec2 TextPoint() { return TutorialHost::Center(); }
void DrawText(Vec2 point, const WString& text, const std::vector<FloatRect>& targets) { DrawTutorialText(point, text, targets); }
}  // namespace game_tutorial

#else
// The host without its steps (a build before the tutorial steps): every control is free and no
// step points anywhere.
namespace game_tutorial {
void StartLevel(const LevelWithType&) {}
bool StepRunning() { return false; }
// -1 stands for no step.
int StepIndex() { return -1; }
bool IsPauseLocked() { return false; }
bool IsAlchemyLogLocked() { return false; }
bool IsApplyLocked() { return false; }
bool IsCancelLocked() { return false; }
bool IsActionLocked(int) { return false; }
bool IsTargetAction(int) { return false; }
bool HighlightsMovesTime() { return false; }
bool StepsTarget(int) { return false; }
void NextStep() {}
void ShowCharacter(const std::string&) {}
// True, so callers draw no tutorial texts.
bool TextsHidden() { return true; }
// Both builds take the text point from the host's centre.
Vec2 TextPoint() { return TutorialHost::Center(); }
void DrawText(Vec2, const WString&, const std::vector<FloatRect>&) {}
}  // namespace game_tutorial
#endif
