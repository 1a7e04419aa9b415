/*
 * The start-up game loader runs a single stage, and the title screen steps it each frame until it
 * is done. GameLoaderFinished also waits out the loader's remaining wait time.
 */
#include "game/scenes/Scenes.h"

#include "game/core/loop/Frame.h"

GameLoader::GameLoader() { stageCount = 1; }

void GameLoader::LoadStep() {
  // Stops at stageCount, so extra calls leave currentStage at 1.
  if (currentStage < stageCount) ++currentStage;
}

GameLoader& GetGameLoader() {
  static GameLoader loader;
  return loader;
}

void GameLoaderStep() { GetGameLoader().LoadStep(); }

bool GameLoaderFinished() {
  const GameLoader& l = GetGameLoader();
  // Both parts must hold: the stage is reached and no wait is left. A positive remainingWaitMs
  // keeps it unfinished.
  return l.currentStage >= l.stageCount && l.remainingWaitMs <= 0.0f;
}

TitleScreen::TitleScreen() : BaseScene(0) { name = "titlescreen"; }

void TitleScreen::Update() {
  BaseScene::Update();
  // Steps only while the loader is not done, so the title keeps drawing as loading goes on.
  if (!GetGameLoader().IsDone()) GetGameLoader().LoadStep();
}

BaseScene* TitleScene() {
  static TitleScreen title;
  return &title;
}

// Here the completed-tutorial save and load have empty bodies.
void TutorialHost::SaveCompleted(ScriptWriter&, const char*) {}
void TutorialHost::LoadCompleted(ScriptReader&) {}
