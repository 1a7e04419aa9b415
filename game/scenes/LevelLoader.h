#pragma once
// The staged loader that starts a level's board (one stage per frame, so the loading scene keeps
// drawing), the scene that runs it, and the developer option that opens a level from the title.
#include <functional>
#include <string>
#include <vector>

#include "game/core/loop/BaseLoader.h"

class BaseScene;

class LevelLoader : public BaseLoader {
 public:
  static constexpr int kStageCount = 16;
  std::string name = "LevelLoader";
  // The board plays by itself, in fast mode (auto-test mode).
  bool autoPlay = false;
  // Off for headless runs: the stages that load animations and textures are skipped.
  bool graphics = true;
  // Tests: told the name of each call, in order.
  std::function<void(const char*)> trace;

  LevelLoader();
  void LoadStep() override;

 private:
  void Note(const char* call) const {
    if (trace) trace(call);
  }
};

// The loader the loading scene runs; null until one is made.
BaseLoader* CurrentLoader();
// Replaces the current loader by a new level loader at stage 0.
void CreateLevelLoader();

// Runs the current loader one stage per frame, then hands over to the in-game scene.
BaseScene* LevelLoadingScene();

// Level colours as the colour tables number them: "red", "amber", "green", "blue", "violet",
// "pearl" are "1".."6"; numbers pass unchanged.
std::vector<std::string> ChipColourNumbers(const std::vector<std::string>& names);

// ---- The developer board view (--level KEY) ----
void SetDevLevelKey(const std::string& key);
const std::string& DevLevelKey();
// The scene the first level load hands over to instead of the in-game scene (--decal-editor).
void SetDevSceneAfterLoad(BaseScene* scene);
// Reads the level of the developer key and prepares a level loader for it. False (one log line)
// when the level does not load as a board level.
bool PrepareDevLevel();
