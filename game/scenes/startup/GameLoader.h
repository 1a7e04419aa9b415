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

  // The stages, in order; each answers as RunStage does.
  bool StartRendererAndTextures();     // 0: renderer, store, shaders, texture lists, display options
  bool ApplyScreen();                  // 1
  bool LoadAtlasesStringsAndFonts();   // 2: after the splash; the window title
  bool LoadGameDescriptions();         // 3: level packs, gameplay, daily bonuses, offers, settings
  bool StartSound();                   // 4
  bool PreloadSoundList();             // 5
  bool LoadPlayersAndScores();         // 6
  bool StartOnlineServices();          // 7: the social network and the notifications
  bool LoadStatisticsFile();           // 8
  bool LoadAchievements();             // 9
  bool SizeItemStrings();              // 10
  bool PreloadTextureList();           // 11
  bool LoadLayouts();                  // 12: the map's stages and every scene's layout
  bool LoadSpritesAndAnimations();     // 13
  bool LoadObstaclesAndOffers();       // 14: obstacles, fixed textures, offers, cross-promotion
  bool LoadMapDescriptionsAndTests();  // 15: map decals and icons, automatic tests, water, shaders
  bool LoadAlchemy();                  // 16
  bool LoadComicsAndRecord();          // 17: comics and the player's spending record
  bool ReportGameLoaded();             // 18
  void ReadTexturePreload();
};

GameLoader& GetGameLoader();
void GameLoaderStep();
bool GameLoaderFinished();

// Sizes the per-product and per-offer strings (ItemStrings.h); stage 10 runs it.
void ResizeItemStringLists();

// Reads a description the loader's way: unscrambled, CR/LF/TAB turned into blanks, parsed.
class ScriptReader;
bool ReadLoaderDescription(const std::string& fileName, ScriptReader& reader);
