/*
 * Builds a level in numbered stages, one per LoadStep call. A loading scene calls LoadStep every
 * frame and switches on once the loader reports done. The stages prepare the level data and chip
 * colours, replace the global board, load animations and textures, set up and start the level, and
 * reset the level statistics; runs without graphics skip the renderer stages. The dev-level
 * helpers keep a level key and an optional one-shot scene to show after the first load.
 * PrepareDevLevel loads that key and creates a fresh loader.
 */
#include "game/scenes/LevelLoader.h"

#include <memory>

#include "Engine/Render/DrawHelpers.h"
#include "Platform/Log.h"
#include "game/board/AlchemyField.h"
#include "game/board/AutoPlayField.h"
#include "game/board/Board.h"
#include "game/board/GameDescTables.h"
#include "game/board/Level.h"
#include "game/board/LevelGoals.h"
#include "game/board/LevelStart.h"
#include "game/board/PQField.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/AnimationNames.h"
#include "game/online/Statistics.h"
#include "game/scenes/AutoTestScenes.h"
#include "game/scenes/GameScene.h"

namespace {
// The one loader in use; CreateLevelLoader replaces it.
std::unique_ptr<BaseLoader> g_loader;
std::string g_devLevelKey;
// Cleared once it has been used, so later loads go to the usual scene.
BaseScene* g_devSceneAfterLoad = nullptr;

class LevelLoadingSceneImpl : public BaseScene {
 public:
  LevelLoadingSceneImpl() : BaseScene(13) { name = "levelloading"; }
  void Resume() override {
    // The loader's Reset runs each time this scene resumes.
    if (g_loader) g_loader->Reset();
    BaseScene::Resume();
  }
  void Update() override {
    BaseScene::Update();
    if (!g_loader) return;
    // One stage per frame. The scene switches only after the last stage, and only when no other
    // switch is pending.
    g_loader->LoadStep();
    if (!g_loader->IsDone() || pendingScene) return;
    // A developer scene asked for on the command line takes the first load only; in auto-test
    // mode the runner scene plays the level.
    BaseScene* next = g_devSceneAfterLoad ? g_devSceneAfterLoad
                      : AutoTestEnabled   ? static_cast<BaseScene*>(&GetRunAutoTestScene())
                                          : &GetGameScene();
    g_devSceneAfterLoad = nullptr;
    SwitchScene(next);
  }
  void Draw(const Color&) override {
    // A calm fern-green screen while the stages run; the loading picture comes with the flow.
    SetTexture(nullptr);
    const float w = ScreenWidth, h = ScreenHeight;
    const Color c(0.10f, 0.22f, 0.16f, 1);
    DrawQuad({0, 0, 2.0f}, {w, 0, 2.0f}, {0, h, 2.0f}, {w, h, 2.0f}, FloatRect(0, 0, 1, 1), c, c, c, c);
  }
  // Back is swallowed and taps are ignored while the level loads.
  bool OnBack() override { return true; }
  void OnTouchUp(float, float) override {}
};
}  // namespace

std::vector<std::string> ChipColourNumbers(const std::vector<std::string>& names) {
  // Names are matched to numbers 1..6, and unknown names pass through unchanged: {"green", "7"}
  // gives {"3", "7"}.
  static const char* const kNames[] = {"red", "amber", "green", "blue", "violet", "pearl"};
  std::vector<std::string> numbers;
  for (const std::string& n : names) {
    std::string number = n;
    for (int i = 0; i < 6; ++i)
      if (n == kNames[i]) number = std::to_string(i + 1);
    numbers.push_back(number);
  }
  return numbers;
}

// Auto-play is fixed when the loader is built, from the auto-test switch at that moment.
LevelLoader::LevelLoader() : autoPlay(AutoTestEnabled) { stageCount = kStageCount; }

namespace {
// The stages that need the renderer: headless runs pass them.
bool IsGraphicsStage(int stage) {
  switch (stage) {
    // Graphics stages are 3, 5, 6, 7, 9, 11, 14 and 15.
    case 3: case 5: case 6: case 7: case 9: case 11: case 14: case 15: return true;
    default: return false;
  }
}
}  // namespace

void LevelLoader::LoadStep() {
  if (currentStage >= stageCount) return;
  // Without graphics, a renderer stage still advances by one per call, so the loader still needs
  // one call per stage.
  if (!graphics && IsGraphicsStage(currentStage)) {
    ++currentStage;
    return;
  }
  switch (currentStage) {
    case 0:
      Note("PrepareLevelData");
      PrepareLevelData();
      break;
    case 1:
      Note("ResetChipSlotOrder");
      ResetChipSlotOrder();
      SetChipColorSubset(ChipColourNumbers(CurrentLevel.chipColourNames));
      break;
    case 2:
      Note("NewBoard");
      // The previous board is deleted before the new one is made.
      delete CurrentField;
      CurrentField = nullptr;
      // Alchemy mode takes precedence over auto-play.
      if (CurrentLevel.mode == kModeAlchemy)
        CurrentField = new AlchemyField();
      else if (autoPlay) {
        // Auto-test mode: the board plays itself, in fast mode.
        auto* field = new AutoPlayField();
        field->fastMode = true;
        CurrentField = field;
      } else {
        CurrentField = new PQField();
      }
      break;
    case 3:
      Note("LoadAnimationsFile");
      for (const char* list : {"characters.ani", "game.ani", "game_scenes.ani"}) LoadAnimationsFile(list);
      break;
    case 4:
      Note("SetupLevel");
      ApplyExtraMovesBooster();  // the chosen start boosters: start bonuses, extra moves or time
      if (CurrentField) {
        // The board is placed on screen before its level is set up.
        GetGameScene().PlaceBoard();
        CurrentField->SetupLevel();
      }
      break;
    case 5:
    case 7:
      Note("ReleaseMapAtlasTextures");
      // Stages 5 and 7 both release the map atlas textures.
      ReleaseMapAtlasTextures();
      break;
    case 6:
      Note("UnloadGameModeTextures");
      gameTextureHost.UnloadGameModeTextures();
      break;
    case 8:
      Note("StartLevelField");
      StartLevelField();
      break;
    case 9:
      Note("PreloadLevelStartTextures");
      gameTextureHost.PreloadLevelStartTextures();
      break;
    case 11:
      Note("PreloadCharacterTextures");
      gameTextureHost.PreloadCharacterTextures();
      break;
    case 13:
      Note("OnLevelStart");
      // The statistics' per-level state is cleared before the level-started event fires.
      statistics.OnLevelStart();
      FireLevelStartedEvent();
      break;
    case 14:
      Note("BindModeAtlases");
      if (CurrentLevel.mode == kModeAlchemy)
        BindAlchemyModeAtlases();
      else
        BindMatch3ModeAtlases();
      break;
    case 15:
      Note("LoadTextures");
      GetGameScene().LoadTextures();
      break;
    default: break;  // 10 and 12 have nothing to do yet
  }
  // Every call that reaches here advances exactly one stage.
  ++currentStage;
}

BaseLoader* CurrentLoader() { return g_loader.get(); }

// A new loader replaces the old one and starts at its first stage.
void CreateLevelLoader() { g_loader = std::make_unique<LevelLoader>(); }

BaseScene* LevelLoadingScene() {
  static LevelLoadingSceneImpl scene;
  return &scene;
}

void SetDevLevelKey(const std::string& key) { g_devLevelKey = key; }
void SetDevSceneAfterLoad(BaseScene* scene) { g_devSceneAfterLoad = scene; }
const std::string& DevLevelKey() { return g_devLevelKey; }

bool PrepareDevLevel() {
  const LevelWithType key = LevelWithType::Parse(g_devLevelKey);
  // An invalid key, or one that fails to load, logs a line and keeps the current loader.
  if (!key.IsValid() || !LoadLevelByKey(key)) {
    LogDebug("Level %s: not a board level that loads\n", g_devLevelKey.c_str());
    return false;
  }
  CreateLevelLoader();
  return true;
}
