#include "game/scenes/level/LevelLoader.h"

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/GameSounds.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/autoplay/AutoPlayField.h"
#include "game/board/autoplay/PersonPlayField.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/model/ChipColors.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/running/LevelStart.h"
#include "game/board/match3/PQField.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/BaseScene.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/AnimationNames.h"
#include "game/online/GameAdHost.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/tutorial/TutorialBoard.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {
std::string g_devLevelKey;
BaseScene* g_devSceneAfterLoad = nullptr;
}  // namespace

std::vector<std::string> ChipColourNumbers(const std::vector<std::string>& names) {
  std::vector<std::string> numbers;
  for (const std::string& n : names) {
    const bool named = ChipColourNumber(n) > 0 && (n[0] < '0' || n[0] > '9');
    numbers.push_back(named ? std::to_string(ChipColourNumber(n)) : n);
  }
  return numbers;
}

LevelLoader::LevelLoader() : autoPlay(AutoTestEnabled) { stageCount = kStageCount; }
LevelLoader::~LevelLoader() = default;

void LevelLoader::Reset() {
  BaseLoader::Reset();
  atlasLoads.clear();
  nextAtlasLoad = 0;
  atlasLoadsMade = false;
  atlasStageNoted = false;
  levelSounds.clear();
  nextSound = 0;
  levelSoundsRead = false;
  layerTexturesStarted = false;
}

void LevelLoader::StartModeAtlasLoads() {
  if (atlasLoadsMade) return;
  atlasLoadsMade = true;
  for (Texture* page : CurrentLevel.mode == kModeAlchemy ? AlchemyModeAtlasPages() : Match3ModeAtlasPages()) {
    auto load = std::make_unique<StagedTextureLoad>(page);
    // The first step reads the file and hands it to the worker (a page on the device is done).
    if (!load->StepInBackground()) atlasLoads.push_back(std::move(load));
  }
}

// The pictures a board binds in its first frames and first chains besides the level's own
// (stage 7): the goals' icons of the HUD and the bonus predictions. Its goal parts are built once
// the board has started (stage 8).
std::vector<std::string> LevelLoader::BoardPictures() {
  std::vector<std::string> names;
  if (CurrentLevel.mode != kModeAlchemy)
    for (int kind = 1; kind <= 4; ++kind)
      if (const Texture* t = gameTextureHost.GetBonusPredictionTexture(kind)) names.push_back(t->name);
  BuildLevelGoalParts();
  for (const LevelGoalPart& part : CurrentLevel.goal.parts)
    if (!part.iconName.empty()) names.push_back(part.iconName + ".png");
  return names;
}

bool LevelLoader::LoadModeAtlasesStep() {
  StartModeAtlasLoads();
  const int64_t until = ClockMilliseconds() + kAtlasStepMilliseconds;
  for (; nextAtlasLoad < atlasLoads.size(); ++nextAtlasLoad)
    if (!atlasLoads[nextAtlasLoad]->StepUntil(until)) return false;
  atlasLoads.clear();
  return true;
}

bool LevelLoader::LoadLevelSoundsStep() {
  if (!levelSoundsRead) {
    levelSoundsRead = true;
    if (g_soundHost.Backend()) levelSounds = ReadLevelSounds();
    decodedOffThread = g_soundHost.Backend() && g_soundHost.Backend()->LoadsOffThread();
    // All go to the background worker at once; the steps only take them in as they come.
    if (decodedOffThread)
      for (const std::string& name : levelSounds)
        if (!name.empty()) g_soundHost.PrefetchSound(name);
  }
  if (decodedOffThread) {
    for (; nextSound < levelSounds.size(); ++nextSound) {
      if (g_soundHost.Decoding(levelSounds[nextSound])) return false;
      if (!levelSounds[nextSound].empty()) g_soundHost.LoadSound(levelSounds[nextSound]);
    }
    levelSounds.clear();
    return true;
  }
  // At least one sound a step, so the stage always moves on.
  const int64_t deadline = ClockMilliseconds() + kSoundMilliseconds;
  do {
    if (nextSound >= levelSounds.size()) break;
    const std::string& name = levelSounds[nextSound++];
    if (!name.empty()) g_soundHost.LoadSound(name);
  } while (ClockMilliseconds() < deadline);
  if (nextSound < levelSounds.size()) return false;
  levelSounds.clear();
  return true;
}

namespace {
// The stages that need the renderer: headless runs pass them.
bool IsGraphicsStage(int stage) {
  switch (stage) {
    case 3: case 5: case 6: case 7: case 9: case 10: case 11: case 14: case 15: case 16: case 17: return true;
    default: return false;
  }
}
}  // namespace

void LevelLoader::LoadStep() {
  // Stages past the table do nothing; the stage still moves on, so IsDone holds on one frame only.
  if (!graphics && IsGraphicsStage(currentStage)) {
    ++currentStage;
    return;
  }
  switch (currentStage) {
    case 0:
      Note("PrepareLevelData");
      PrepareLevelData(CurrentLevel);
      break;
    case 1:
      Note("ResetChipSlotOrder");
      ResetChipSlotOrder((unsigned)CurrentLevel.chipColourNames.size(), CurrentLevel.mode == kModeAlchemy);
      SetChipColorSubset(ChipColourNumbers(CurrentLevel.chipColourNames));
      break;
    case 2:
      Note("NewBoard");
      DeleteCurrentField();
      TheGameFieldTutorial().Restart();
      if (CurrentLevel.mode == kModeAlchemy) {
        auto* field = new AlchemyField();
        field->Configure(TheGameFieldTutorial());
        SetCurrentField(field);
      } else {
        // Auto-test mode: the board plays itself, in fast mode (the run clears the tutorial steps).
        const bool person = autoPlay && player == AutoPlayer::Person;
        PQField* field = person ? new PersonPlayField() : autoPlay ? new AutoPlayField() : new PQField();
        field->Configure(TheGameFieldTutorial(), TheGameFieldEvents(), autoPlay && !person);
        SetCurrentField(field);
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
        GetGameScene().PlaceBoard();
        CurrentField->SetupLevel();
      }
      break;
    case 5:
      Note("ReleaseMapAtlasTextures");
      ReleaseMapAtlasTextures();
      // Decoded on the background worker while the next stages go on; stage 9 finishes the level
      // start's pictures, stage 14 the mode's atlas pages.
      Note("PrefetchLevelStartTextures");
      gameTextureHost.PrefetchLevelStartTextures(CurrentLevel.mode == kModeAlchemy);
      PrefetchTexture(CurrentLevel.backgroundTexture);  // finished with the level's pictures (stage 11)
      StartModeAtlasLoads();
      // The music the level's Enter starts, opened long before it (the scene's own prefetch comes
      // a frame ahead, when the worker may not have reached it).
      g_soundHost.PrefetchMusic(GameScene::MusicForCounter(GameScene::levelStartCounter));
      break;
    case 7:
      Note("ReleaseMapAtlasTextures");
      ReleaseMapAtlasTextures();
      // After the mode icons were let go (stage 6): finished with the characters (stage 11).
      Note("PrefetchLevelPictures");
      levelPictures = LevelPictures();
      gameTextureHost.PrefetchTextures(levelPictures);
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
      gameTextureHost.PreloadLevelStartTextures(CurrentLevel.mode == kModeAlchemy);
      // Decoded on the worker too, and finished with the others in stage 11.
      {
        const std::vector<std::string> board = BoardPictures();
        gameTextureHost.PrefetchTextures(board);
        levelPictures.insert(levelPictures.end(), board.begin(), board.end());
      }
      break;
    case 11:
      Note("PreloadCharacterTextures");
      gameTextureHost.PreloadCharacterTextures();
      gameTextureHost.PreloadTextures(levelPictures);
      break;
    case 13:
      Note("OnLevelStart");
      SetLevelPayer(rfmHost.IsPayer());
      statistics.OnLevelStart();
      FireLevelStartedEvent();
      --gameAdHost.levelsUntilInterstitial;
      break;
    case 14:
      // The pages go up a few bands of rows per frame, so the loading screen keeps moving.
      if (!atlasStageNoted) Note("BindModeAtlases");
      atlasStageNoted = true;
      if (!LoadModeAtlasesStep()) return;
      if (CurrentLevel.mode == kModeAlchemy)
        BindAlchemyModeAtlases();
      else
        BindMatch3ModeAtlases();
      break;
    case 15:
      Note("LoadTextures");
      GetGameScene().LoadTextures();
      break;
    case 16:
      // The auto-test's run shows no board (its scene draws the status lines alone): its layer's
      // textures would be made, held and never drawn into, three windows' worth for every run.
      if (autoPlay) break;
      // A texture a step: made off the frame thread where the renderer can (each is the first
      // touch of a window's worth of memory), else here.
      if (!layerTexturesStarted) Note("MakeBoardLayerTextures");
      layerTexturesStarted = true;
      if (GetGameScene().MakeBoardLayerTexture()) return;
      break;
    case 17:
      if (autoPlay) break;
      // Last: the screen corner it draws in is cleared by the next frame.
      Note("WarmBoardLayer");
      GetGameScene().WarmBoardLayer();
      break;
    case 12:
      Note("SetTutorialCenter");
      if (CurrentField) TutorialHost::SetCenter(CurrentField->bounds.Center());
      break;
    case 10:
      // The board's sounds (short effects), a few per frame so the loading screen keeps moving;
      // loaded ones stay for the next levels and are not decoded again.
      if (!levelSoundsRead) Note("PreloadLevelSounds");
      if (!LoadLevelSoundsStep()) return;
      break;
    default: break;
  }
  ++currentStage;
}

// The level's picture, the board's frame and the goal's icon it shows at its intro's end, and the
// board veils of the level's tutorial when it has not been completed
// ("level002_tutorial1_field.png", one a step).
std::vector<std::string> LevelLoader::LevelPictures() {
  std::vector<std::string> names;
  if (CurrentLevel.backgroundTexture) names.push_back(CurrentLevel.backgroundTexture->name);
  if (CurrentLevel.mode != kModeAlchemy) {
    names.push_back(CurrentLevel.fieldTexture + "f0.png");
    names.push_back((CurrentLevel.timeLimit > 0 ? "gm_timemode" : "gm_mode") + std::to_string(CurrentLevel.mode) + ".png");
  }
  LevelWithType key;
  GetCurrentLevel(key);
  if (!key.IsValid() || TutorialHost::IsCompleted(key)) return names;
  for (int step = 1; step <= 16; ++step) {
    const std::string name = key.ToString() + "_tutorial" + std::to_string(step) + "_field.png";
    if (!FindTexture(name)) break;
    names.push_back(name);
  }
  return names;
}

void SetDevLevelKey(const std::string& key) { g_devLevelKey = key; }
void SetDevSceneAfterLoad(BaseScene* scene) { g_devSceneAfterLoad = scene; }
BaseScene* TakeDevSceneAfterLoad() {
  BaseScene* scene = g_devSceneAfterLoad;
  g_devSceneAfterLoad = nullptr;
  return scene;
}
const std::string& DevLevelKey() { return g_devLevelKey; }

bool PrepareDevLevel() {
  LevelWithType key = LevelWithType::Parse(g_devLevelKey);
  if (g_devLevelKey.empty()) GetCurrentLevel(key);  // played again: the level that ran
  return PrepareLevelStart(key);
}
