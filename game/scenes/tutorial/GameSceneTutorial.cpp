/*
 * Answers the in-game scene's tutorial questions by forwarding them to TutorialHost. The lock and
 * target checks read the host's current step and give false when there is none. StepTexts rebuilds
 * every step's text from the current step's key, so DrawText can size all the steps alike.
 */
#include "game/scenes/tutorial/GameSceneTutorial.h"

#include <cctype>
#include <cstdlib>

#include "Engine/Store/LocalizedStrings.h"

#include "game/scenes/tutorial/Tutorial.h"
#include "game/scenes/tutorial/TutorialHost.h"
#include "game/scenes/tutorial/TutorialText.h"

namespace game_tutorial {
void StartLevel(const LevelWithType& level) { TutorialHost::StartLevelTutorial(level); }
bool WillRun(const LevelWithType& level) { return TutorialHost::WillRun(level); }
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
// Unlike IsTargetAction, this checks every loaded step rather than only the current one, but only
// while some step is current.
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
void DrawText(Vec2 point, const WString& text, const std::vector<FloatRect>& targets, const std::string& textKey,
              const std::vector<FloatRect>& spare) {
  DrawTutorialText(point, text, targets, StepTexts(textKey), spare);
}

std::vector<WString> StepTexts(const std::string& currentKey) {
  std::vector<WString> texts;
  const int current = TutorialHost::CurrentIndex();
  // digits ends at the index where the key's trailing digit run starts. For example,
  // "level001_tutorial2" gives 17, so the prefix is "level001_tutorial" and the number is 2. A key
  // with no trailing digits, or no current step, gives no texts.
  size_t digits = currentKey.size();
  while (digits > 0 && std::isdigit((unsigned char)currentKey[digits - 1])) --digits;
  if (!TutorialHost::IsStepCurrent() || digits == currentKey.size()) return texts;
  // The steps' keys count up with the steps: step i's number is the current one's moved by i - current.
  const std::string prefix = currentKey.substr(0, digits);
  const int number = std::atoi(currentKey.c_str() + digits);
  const auto& steps = TutorialHost::Steps();
  for (int i = 0; i < (int)steps.size(); ++i) {
    if (!steps[i] || !steps[i]->hasText) continue;
    // With a key ending in 2 and current index 1, step 0 reads the key ending in 1 and step 3 the
    // key ending in 4. Steps without text are skipped but still advance the number, and missing
    // strings are left out.
    WString text = GetLocalizedStringOrEmpty(prefix + std::to_string(number - current + i));
    if (!text.empty()) texts.push_back(std::move(text));
  }
  return texts;
}
}  // namespace game_tutorial
