#pragma once
// The start-up loader: nineteen stages, one per call, so the title screen keeps drawing.
#include <functional>
#include <string>
#include <vector>

#include "game/core/loop/BaseLoader.h"
#include "game/core/loop/ItemStrings.h"

class GameLoader : public BaseLoader {
 public:
  static constexpr int kStageCount = 19;
  std::string name = "GameLoader";
  bool screenApplied = false;  // set at the end of stage 1; the title starts its splashes on it
  bool soundsLoaded = false;   // set at the end of stage 5; the title starts the menu music on it
  float waitTimeMs = 0.0f;
  std::vector<std::string> preloadedTextures;
  // Tests: told the name of each service call, in order.
  std::function<void(const char*)> trace;

  GameLoader();
  void LoadStep() override;
  bool IsDone() const override { return currentStage >= stageCount && waitTimeMs <= 0.0f; }

 private:
  bool storeInitialised_ = false;
  bool contextFailed_ = false;
  bool dataFailed_ = false;  // a data file the game cannot start without is damaged
  void Note(const char* call) const {
    if (trace) trace(call);
  }
  bool RunStage(int stage);  // false: the stage must run again
};

GameLoader& GetGameLoader();
void GameLoaderStep();
bool GameLoaderFinished();

// Sizes the per-product and per-offer strings (ItemStrings.h); stage 10 runs it.
void ResizeItemStringLists();

// Reads a description the loader's way: unscrambled, CR/LF/TAB turned into blanks, parsed.
class ScriptReader;
bool ReadLoaderDescription(const std::string& fileName, ScriptReader& reader);
