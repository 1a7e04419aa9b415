/*
 * Brings the game up one stage per call from the main loop: LoadStep runs the stage at
 * currentStage through RunStage's table and moves on only when that stage returns true, so a stage
 * that returns false is retried on the next call. Later stages rely on what earlier ones set up:
 * the tile size and settings from stages 0 and 3 are read by the sound, online and sprite stages.
 * Damaged data (no "default" shader, no font list) sets dataFailed_, after which stages 0 and 2
 * return false for good. A missing GL context does the same through contextFailed_ and asks the
 * program to quit.
 */
#include "game/scenes/startup/GameLoader.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Sound/GameSounds.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/SkeletonAtlas.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Anim/Animations.h"
#include "Platform/Clock.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "Platform/Random.h"
#include "Platform/Window.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/board/DescObstacle.h"
#include "game/board/level/GameDescTables.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileSize.h"
#include "game/core/control/AppControl.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/graphics/MapWater.h"
#include "game/core/loop/Frame.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Meta.h"
#include "game/meta/Scores.h"
#include "game/online/GameNotifications.h"
#include "game/online/CloudTables.h"
#include "game/online/Online.h"
#include "game/online/Players.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/startup/LoaderHooks.h"

GameLoader::GameLoader() { stageCount = kStageCount; }

// One loader for the whole run, built on first use.
GameLoader& GetGameLoader() {
  static GameLoader loader;
  return loader;
}

void GameLoaderStep() { GetGameLoader().LoadStep(); }

// Loading counts as done only once every stage has run and waitTimeMs, set in stage 0 and reduced
// by frameStep on each later step, has run out.
bool GameLoaderFinished() {
  const GameLoader& l = GetGameLoader();
  return l.currentStage >= l.stageCount && l.waitTimeMs <= 0.0f;
}

// Runs in stage 10, after stage 3 has loaded the offers, so each list gets one entry per product
// or offer.
void ResizeItemStringLists() {
  ProductItemStrings().resize(ProductCount());
  OfferItemStrings().resize(Offers.size());
}

// The text is parsed even when the file is missing, leaving the reader with whatever an empty text
// gives, so callers may ignore the result. The true at the end of ReadText asks the store to name
// a missing file.
bool ReadLoaderDescription(const std::string& fileName, ScriptReader& reader) {
  std::string text;
  bool found = GetStore().ReadText(fileName, text, true);
  ReplaceControlChars(text);
  reader.SetText(text);
  reader.Parse();
  return found;
}

namespace {
// A missing file or list yields an empty vector, not an error.
std::vector<std::string> ReadList(const std::string& fileName, const std::string& listName) {
  ScriptReader reader;
  ReadLoaderDescription(fileName, reader);
  std::vector<std::string> names;
  reader.GetStringList(listName, names);
  return names;
}

// A name read from a data file, safe to quote in the log (a damaged file may hold any byte).
std::string Printable(const std::string& name) {
  // Printable bytes 0x20 to 0x7e are kept as they are; every other byte becomes four characters,
  // so a newline byte 0x0a reads as \x0a. The 8-byte buffer holds those four and the terminator.
  std::string out;
  for (unsigned char c : name) {
    if (c >= 0x20 && c < 0x7f) {
      out += (char)c;
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void LogShaderProblem(const ShaderProblem& p) {
  LogDebug("GameLoader: shader \"%s\" is missing: %s; what draws with it will not appear\n",
           Printable(p.program).c_str(), Printable(p.problem).c_str());
}

// The GLSL programs. "default" draws nearly everything: without it the run stops with the
// damaged-data message. Any other program missing or broken only loses what draws with it.
bool LoadShaderPrograms() {
  // Only "default" is compiled here; the predicate leaves every other program pending for
  // BuildPendingShaders or first use.
  ScriptReader shaders;
  const bool described = ReadLoaderDescription("shaders.desc", shaders);
  RegisterMapWaterShader();
  // Only the program the title draws with is compiled before the first frame; the map's water
  // builds in a later stage (or on first use, whichever comes first), the others on first use.
  std::vector<ShaderProblem> problems = LoadShaders(shaders, [](const std::string& name) { return name == "default"; });
  // Any listed name outside the five programs the game draws with is logged as a sign of a damaged
  // file, but loading goes on.
  std::vector<std::string> listed;
  shaders.GetStringList("Shaders", listed);
  for (const std::string& name : listed)
    if (name != "default" && name != "multiply" && name != "grayscale" && name != "water_low" && name != "texture")
      LogDebug("GameLoader: \"shaders.desc\" lists \"%s\", which is no program of the game; the file is damaged\n",
               Printable(name).c_str());
  // A problem with "default" is kept for the stop below; problems with other programs are only
  // logged.
  std::string defaultProblem;
  for (const ShaderProblem& p : problems) {
    if (p.program == "default")
      defaultProblem = p.problem;
    else
      LogShaderProblem(p);
  }
  // Without a reported problem, a "default" the file never lists still stops the run, with the
  // wording chosen by whether the file could be read at all.
  if (defaultProblem.empty() && std::find(listed.begin(), listed.end(), "default") == listed.end())
    defaultProblem = described ? "\"shaders.desc\" does not list the program \"default\""
                               : "\"shaders.desc\" is missing or empty";
  if (defaultProblem.empty()) return true;
  LogDebug("GameLoader: shader \"default\" is missing: %s\n", Printable(defaultProblem).c_str());
  StopForDamagedData(Printable(defaultProblem));
  return false;
}

std::string Utf8(const WString& w) {
  std::string out;
  Utf16ToUtf8(w.data(), w.data() + w.size(), out);
  return out;
}
}  // namespace

// Past the last stage each call still takes frameStep off waitTimeMs, so GameLoaderFinished turns
// true once the wait set in stage 0 has run out.
void GameLoader::LoadStep() {
  if (currentStage < stageCount && !RunStage(currentStage)) return;
  waitTimeMs -= frameStep;
  ++currentStage;
}

// One function per stage, in stage order.
bool GameLoader::RunStage(int stage) {
  // Entry i is stage i; the static_assert below keeps the table's length equal to kStageCount.
  static constexpr bool (GameLoader::*kStages[])() = {
      &GameLoader::StartRendererAndTextures,     // 0
      &GameLoader::ApplyScreen,                  // 1
      &GameLoader::LoadAtlasesStringsAndFonts,   // 2
      &GameLoader::LoadGameDescriptions,         // 3
      &GameLoader::StartSound,                   // 4
      &GameLoader::PreloadSoundList,             // 5
      &GameLoader::LoadPlayersAndScores,         // 6
      &GameLoader::StartOnlineServices,          // 7
      &GameLoader::LoadStatisticsFile,           // 8
      &GameLoader::LoadAchievements,             // 9
      &GameLoader::SizeItemStrings,              // 10
      &GameLoader::PreloadTextureList,           // 11
      &GameLoader::LoadLayouts,                  // 12
      &GameLoader::LoadSpritesAndAnimations,     // 13
      &GameLoader::LoadObstaclesAndOffers,       // 14
      &GameLoader::LoadMapDescriptionsAndTests,  // 15
      &GameLoader::LoadAlchemy,                  // 16
      &GameLoader::LoadComicsAndRecord,          // 17
      &GameLoader::ReportGameLoaded,             // 18
  };
  static_assert(std::size(kStages) == kStageCount);
  // A stage outside the table counts as done.
  return stage < 0 || stage >= kStageCount || (this->*kStages[stage])();
}

bool GameLoader::StartRendererAndTextures() {
  // After a failed context or damaged data this stage keeps returning false, so loading never gets
  // past stage 0.
  if (contextFailed_ || dataFailed_) return false;
  Note("InitRenderer");
  if (!InitRenderer()) {
    // Without a GL context nothing can be drawn: tell the player once and quit, a failed start.
    contextFailed_ = true;
    ShowMessageBox("Pebblequest", "OpenGL could not be started on this display.");
    SetExitStatus(1);
    RequestQuit();
    return false;
  }
  // The store, the log file and the data-file check run once even though this stage may be
  // retried.
  if (!storeInitialised_) {
    Note("Store::Init");
    GetStore().Init();
    storeInitialised_ = true;
    if (!SaveFolder().empty()) SetLogFile(SaveFolder() + "logfile.log");  // none: a run that saves nothing
    // Every file the data was made with: a removed one is named now, a damaged text when read.
    if (GetStore().CheckDataFileList("files.list")) GetStore().VerifyDataFile("cursor.cur");
  }
  // Until the window has a real width the stage is retried; everything below needs the screen
  // size.
  if (ScreenWidth <= 1.0f) return false;
  SetMaxTextureSize(loader_hooks::MaxTextureSize());
  Note("LoadShaders");
  if (!LoadShaderPrograms()) {
    dataFailed_ = true;
    return false;
  }
  Note("CreateAllTextures");
  CreateAllTextures();
  Note("textures.preload");
  ReadTexturePreload();
  Note("ComputeTileSize");
  ComputeTileSize();
  Note("SettingsStore::ReadDisplayOptions");
  SettingsStore::ReadDisplayOptions();
  Note("SetFullScreen");
  SetFullScreen(SettingsStore::FullScreen);
  if (g_mainWindow) g_mainWindow->SetCustomCursor(SettingsStore::CustomCursor);
  // Gives at least one more frame with the splash on screen before loading can count as finished.
  waitTimeMs = 10.0f;
  return true;
}

// The alpha-mask list is applied at once; the preload list is only kept here and loaded in stage
// 11.
void GameLoader::ReadTexturePreload() {
  ScriptReader preload;
  ReadLoaderDescription("textures.preload", preload);
  std::vector<std::string> alphaMasks;
  preload.GetStringList("AlphaMaskTextures", alphaMasks);
  SetAlphaMaskTextures(alphaMasks);
  preloadedTextures.clear();
  preload.GetStringList("PreloadedTextures", preloadedTextures);
  gameTextureHost.ReadTextureLists(preload);
}

// screenApplied stays true only until stage 2 clears it at its start.
bool GameLoader::ApplyScreen() {
  Note("ApplyScreenSize");
  ApplyScreenSize();
  screenApplied = true;
  return true;
}

namespace {
// Why the fonts' list gave no text: not there, empty, or there and not read (a folder, too large).
std::string FontListMissingWhy() {
  // Reached only when the read failed, and checked in order: no entry, not a regular file, a
  // failed read, and otherwise an empty file.
  const Store::Entry* list = GetStore().Find("fonts.desc");
  if (!list) return "is missing";
  if (!list->isFile) return "is not a regular file";
  if (list->lastRead != FileRead::Ok) return std::string("is ") + FileReadText(list->lastRead);
  return "is empty";
}

// The fonts every text is drawn with: without their list nothing could be read, and the run stops
// with the damaged-data message.
bool LoadFontList() {
  ScriptReader list;
  const bool found = ReadLoaderDescription("fonts.desc", list);
  std::vector<std::string> fonts;
  list.GetStringList("Fonts", fonts);
  if (fonts.empty()) {
    // A file that was read but names no font is told apart from one that could not be read.
    const std::string problem = "\"fonts.desc\" " + (found ? std::string("lists no font") : FontListMissingWhy());
    LogDebug("GameLoader: %s; no text could be drawn\n", problem.c_str());
    StopForDamagedData(problem);
    return false;
  }
  loader_hooks::LoadFonts(fonts);
  return true;
}
}  // namespace

// Stops for good once the shaders or the font list have failed.
bool GameLoader::LoadAtlasesStringsAndFonts() {
  if (dataFailed_) return false;
  screenApplied = false;
  // The atlases are the slow part of the start: they load once the splash is on the screen.
  Note("LoadTextureAtlases");
  LoadTextureAtlases("", "");
  Note("LoadLocalizedStrings");
  for (const char* file : {"strings.txt", "tutorial.txt", "boosters.txt", "alchemy.txt"}) LoadLocalizedStrings(file);
  Note("LoadFonts");
  if (!LoadFontList()) {
    dataFailed_ = true;
    return false;
  }
  // The title comes from the strings just loaded, converted from UTF-16 to UTF-8 for the window.
  if (g_mainWindow) g_mainWindow->SetTitle(Utf8(GetLocalizedString("window_header_steamf2p")));
  return true;
}

// One reader takes each description in turn, so a file is parsed just before the loader that uses
// it.
bool GameLoader::LoadGameDescriptions() {
  Note("GameEventBus::NotifyInitialize");
  GameEventBus::NotifyInitialize();
  ScriptReader reader;
  Note("LoadLevelPacks");
  ReadLoaderDescription("levelpacks.desc", reader);
  LoadLevelPacks(reader);
  Note("LoadGameplayParams");
  ReadLoaderDescription("gameplay.desc", reader);
  LoadGameplayParams(reader);
  Note("RestartDailyBonuses");
  RestartDailyBonuses(false, false);
  Note("LoadOffers");
  ReadLoaderDescription("offers.desc", reader);
  LoadOffers(reader);
  Note("SettingsStore::LoadFrom");
  // The settings are read and written back at once; the sound and online stages that follow read
  // them.
  SettingsStore::LoadFrom("settings.txt");
  SettingsStore::Save();
  return true;
}

bool GameLoader::StartSound() {
  Note("SoundHost::CreateBackend");
  g_soundHost.CreateBackend();
  g_soundHost.SetSoundEnabled(SettingsStore::Sound);
  g_soundHost.SetMusicEnabled(SettingsStore::Music);
  return true;
}

bool GameLoader::PreloadSoundList() {
  Note("PreloadSounds");
  // soundsLoaded is true from here until stage 6 clears it.
  PreloadSounds(ReadList("sounds.preload", "PreloadedSounds"));
  soundsLoaded = true;
  return true;
}

// soundsLoaded is cleared here, one stage after stage 5 set it.
bool GameLoader::LoadPlayersAndScores() {
  soundsLoaded = false;
  Note("LoadPlayers");
  LoadPlayers("players.txt");
  LoadCloudTableSettings();
  QueueFriendRequestEntities();
  Note("LoadScores");
  LoadScores("scores.txt");
  return true;
}

bool GameLoader::StartOnlineServices() {
  Note("GameFacebook::StartSession");
  gameFacebook->StartSession();
  Note("GameNotifications::SetEnabled");
  // Uses the push setting read in stage 3.
  gameNotifications->SetEnabled(SettingsStore::PushNotifications);
  return true;
}

bool GameLoader::LoadStatisticsFile() {
  Note("LoadStatistics");
  LoadStatistics();
  return true;
}

bool GameLoader::LoadAchievements() {
  Note("CreateAchievements");
  CreateAchievements();
  ReadAchievementProgress();
  return true;
}

bool GameLoader::SizeItemStrings() {
  Note("ResizeItemStringLists");
  ResizeItemStringLists();
  return true;
}

bool GameLoader::PreloadTextureList() {
  Note("PreloadTextures");
  // Loads the list kept by ReadTexturePreload in stage 0.
  PreloadTextures(preloadedTextures);
  return true;
}

bool GameLoader::LoadLayouts() {
  Note("LoadAllSceneLayouts");
  loader_hooks::LoadMapStages();
  loader_hooks::LoadAllSceneLayouts();
  return true;
}

bool GameLoader::LoadSpritesAndAnimations() {
  Note("LoadSpriteFiles");
  LoadSpriteFiles(ReadList("sprites.preload", "PreloadedSprites"));
  ResolveSpriteTextures("");
  // The skeleton atlases are scaled by the tile size from stage 0 over 256: a 128-unit tile draws
  // them at 0.5.
  loader_hooks::SetSkeletonAtlasScale(TileSize / 256.0f);
  SkeletonAtlasVariant = "";
  Note("LoadAnimationsFile");
  loader_hooks::LoadAnimationsFile("common.ani");
  ScriptReader reader;
  ReadLoaderDescription("animations.desc", reader);
  LoadGameDescLists(reader);
  return true;
}

bool GameLoader::LoadObstaclesAndOffers() {
  Note("LoadObstacleDescs");
  ScriptReader reader;
  ReadLoaderDescription("obstacles.desc", reader);
  LoadObstacleDescs(reader);
  // The fixed textures are looked up only after the obstacle descriptions are loaded.
  gameTextureHost.FindFixedTextures();
  OffersNeedUpdate = true;
  TryStartOffer();
  ReadLoaderDescription("crosspromo.desc", reader);
  LoadCrossPromoDesc(reader);
  return true;
}

bool GameLoader::LoadMapDescriptionsAndTests() {
  Note("LoadAutoTests");
  // The map descriptions and tests load before the water textures and before the pending shaders
  // are built.
  loader_hooks::LoadMapDescriptions();
  LoadAutoTests("autotests.desc");
  LoadMapWaterTextures();
  Note("BuildPendingShaders");
  // The map's water comes next, with "texture", which copies every still screen (the map's, a
  // level's, a comics page) to the window. "multiply" and "grayscale" draw nothing the shipped
  // data shows: they build on first use, and until then the software GL keeps no compiled code
  // for them.
  for (const ShaderProblem& p : g_shaderHost.BuildPendingShaders(
           [](const std::string& name) { return name == "water_low" || name == "texture"; }))
    LogShaderProblem(p);
  return true;
}

bool GameLoader::LoadAlchemy() {
  Note("RegisterAlchemyElement");
  // Each element's index is its position in the list. A short list is logged and only its names
  // are registered; names past the 43rd are ignored.
  std::vector<std::string> elements = ReadList("elements.desc", "Elements");
  if (elements.size() < 43) LogDebug("GameLoader: elements.desc lists %zu elements, 43 needed\n", elements.size());
  for (size_t i = 0; i < elements.size() && i < 43; ++i) RegisterAlchemyElement((int)i, elements[i]);
  for (const char* name : {"reactions.desc", "alchemylevels.desc", "bezier.desc"}) LoadAlchemyDesc(name);
  LoadAlchemyLog("alchemylog.txt");
  boosterHost.RefreshAvailability();
  return true;
}

bool GameLoader::LoadComicsAndRecord() {
  Note("LoadComicsPages");
  // Seeds the gameplay random numbers from the clock before the comics pages and the record host
  // are loaded.
  GameSrand((uint32_t)GetTimeNow());
  loader_hooks::LoadComicsPages();
  rfmHost.Load();
  return true;
}

// Runs last, so every statistic and description is loaded before the event bus hears the session
// count and the player's current level.
bool GameLoader::ReportGameLoaded() {
  Note("Statistics::OnGameLoaded");
  statistics.OnGameLoaded();
  Note("GameEventBus::NotifySessionCount");
  GameEventBus::NotifySessionCount(statistics.sessionCount);
  Note("GameEventBus::NotifyGameLoaded");
  GameEventBus::NotifyGameLoaded(LevelWithType::Parse(GetUserCurrentLevel()));
  return true;
}
