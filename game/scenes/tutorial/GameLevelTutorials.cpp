/*
 * Hands a level's tutorial reset and tutorial blocks to TutorialHost, through one function-local
 * static LevelTutorials instance.
 */
#include "game/scenes/tutorial/GameLevelTutorials.h"

#include "game/scenes/tutorial/TutorialHost.h"

namespace {
class GameLevelTutorials : public LevelTutorials {
 public:
  void Reset() override { TutorialHost::Reset(); }
  void LoadBlock(const ScriptReader& block) override { TutorialHost::LoadFromLevel(block); }
};
}  // namespace

LevelTutorials& TheGameLevelTutorials() {
  static GameLevelTutorials tutorials;
  return tutorials;
}
