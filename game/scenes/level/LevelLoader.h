#pragma once
// The staged loader that starts a level's board (one stage per frame, so the loading scene keeps
// drawing), the scene that runs it, and the developer option that opens a level from the title.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board/autoplay/AutoPlayer.h"
#include "game/core/loop/BaseLoader.h"
#include "game/scenes/SceneDirectory.h"

class BaseScene;
class StagedTextureLoad;

class LevelLoader : public BaseLoader {
 public:
  static constexpr int kStageCount = 18;
  std::string name = "LevelLoader";
  // The board plays by itself, in fast mode (auto-test mode); as a person plays, at the game's
  // own pace, with `player` Person.
  bool autoPlay = false;
  AutoPlayer player = AutoPlayer::Automatic;
  // Off for headless runs: the stages that load animations, textures and sounds are skipped.
  bool graphics = true;
  // Tests: told the name of each call, in order.
  std::function<void(const char*)> trace;

  // Time one step of the atlas stage may upload for, by the game's clock, checked between bands
  // of rows: the mode's atlas pages decode on the background worker from an early stage on, and
  // the atlas stage takes as many steps as it needs to wait for them and put them on the device.
  static constexpr int64_t kAtlasStepMilliseconds = 4;
  // Time one step of the sound stage may decode for, by the game's clock, checked between sounds
  // (each a few milliseconds at most), where the back end cannot decode on the background
  // worker; the stage takes as many steps as it needs.
  static constexpr int64_t kSoundMilliseconds = 8;

  LevelLoader();
  ~LevelLoader() override;
  void LoadStep() override;
  void Reset() override;

 private:
  std::vector<std::unique_ptr<StagedTextureLoad>> atlasLoads;
  size_t nextAtlasLoad = 0;
  bool atlasLoadsMade = false;
  bool atlasStageNoted = false;
  std::vector<std::string> levelSounds;
  size_t nextSound = 0;
  bool levelSoundsRead = false;
  bool decodedOffThread = false;  // the sounds went to the background worker
  bool layerTexturesStarted = false;
  std::vector<std::string> levelPictures;  // prefetched in stage 7, finished in stage 11
  // The mode's atlas pages handed to the background worker (once).
  void StartModeAtlasLoads();
  // The mode's atlas pages put on the device once decoded, bands of rows for a step's time; true
  // once all are on the device.
  bool LoadModeAtlasesStep();
  static std::vector<std::string> LevelPictures();
  // The board's sounds, as many as the step's time allows; true once all are loaded.
  bool LoadLevelSoundsStep();
  static std::vector<std::string> BoardPictures();
  void Note(const char* call) const {
    if (trace) trace(call);
  }
};

// Level colours as the colour tables number them: "red", "amber", "green", "blue", "violet",
// "pearl" are "1".."6"; numbers pass unchanged.
std::vector<std::string> ChipColourNumbers(const std::vector<std::string>& names);

// ---- The developer board view (--level KEY) ----
void SetDevLevelKey(const std::string& key);
const std::string& DevLevelKey();
// The scene the first level load hands over to instead of the in-game scene (--decal-editor).
void SetDevSceneAfterLoad(BaseScene* scene);
// That scene, once: the loading scene takes it when its level loader is done (null when none).
BaseScene* TakeDevSceneAfterLoad();
// Reads the level of the developer key (the current level when none is set) and prepares a level
// loader for it, as the comics start level 1. False (one log line) when it does not load as a
// board level: the map loader is prepared instead. Either way the loading scene comes next.
bool PrepareDevLevel();
