#include "game/scenes/GameSceneTutorial.h"

#include "game/scenes/TutorialHost.h"

// The tutorial host keeps the level's steps; until its steps run in the scene every control is
// free and no step points anywhere.
namespace game_tutorial {
void StartLevel(const LevelWithType&) {}
bool StepRunning() { return false; }
int StepIndex() { return TutorialHost::CurrentIndex(); }
bool IsPauseLocked() { return false; }
bool IsAlchemyLogLocked() { return false; }
bool IsApplyLocked() { return false; }
bool IsCancelLocked() { return false; }
bool IsActionLocked(int) { return false; }
bool IsTargetAction(int) { return false; }
void NextStep() {}
void ShowCharacter(const std::string&) {}
bool HighlightsMovesTime() { return false; }
bool TextsHidden() { return true; }
Vec2 TextPoint() { return TutorialHost::Center(); }
void DrawText(Vec2, const WString&) {}
}  // namespace game_tutorial
