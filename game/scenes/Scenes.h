#pragma once
// The start-up loader and the title scene as the engine core drives them.
#include "game/core/loop/BaseLoader.h"
#include "game/core/scene/BaseScene.h"

class ScriptReader;
class ScriptWriter;

class GameLoader : public BaseLoader {
 public:
  float remainingWaitMs = 0.0f;
  GameLoader();
  void LoadStep() override;
  bool IsDone() const override { return currentStage == stageCount && remainingWaitMs <= 0.0f; }
};
GameLoader& GetGameLoader();
void GameLoaderStep();
bool GameLoaderFinished();

class TitleScreen : public BaseScene {
 public:
  TitleScreen();
  void Update() override;
};
BaseScene* TitleScene();

// Completed tutorials inside "settings.txt".
class TutorialHost {
 public:
  static void SaveCompleted(ScriptWriter& writer, const char* tag);
  static void LoadCompleted(ScriptReader& reader);
};
