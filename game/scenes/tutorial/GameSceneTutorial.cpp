#include "game/scenes/tutorial/GameSceneTutorial.h"

#include "game/scenes/tutorial/Tutorial.h"
#include "game/scenes/tutorial/TutorialHost.h"
#include "game/scenes/tutorial/TutorialText.h"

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
  if (!TutorialHost::IsStepCurrent()) return false;
  for (const auto& step : TutorialHost::Steps())
    if (step && step->IsTargetAction(booster)) return true;
  return false;
}
void NextStep() { TutorialHost::NextStep(); }
void ShowCharacter(const std::string& textKey) { TutorialHost::ShowCharacter(textKey); }
bool TextsHidden() { return TutorialHost::IsSceneTutorial(); }
Vec2 TextPoint() { return TutorialHost::Center(); }
void DrawText(Vec2 point, const WString& text, const std::vector<FloatRect>& targets) { DrawTutorialText(point, text, targets); }
}  // namespace game_tutorial
