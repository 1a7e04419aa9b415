// The level loader's stages, the developer option and the in-game scene stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../common/FieldProbe.h"
#include "../common/FreshFolders.h"
#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "ImageFixtures.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "../board/FieldFixtures.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelFile.h"
#include "game/core/model/GameplayParams.h"
#include "game/effects/ScenePoints.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/app/CommandLine.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/level/GameScene.h"
#include "game/online/RFMHost.h"
#include "game/scenes/level/LevelLoader.h"
#include "../common/SilentFieldSeams.h"

namespace {

TEST(CommandLineLevel, KeysTable) {
  struct Case {
    std::vector<std::string> args;
    std::string key;
    bool error;
  } cases[] = {
      {{"--level", "level001"}, "level001", false},
      {{"--level", "level042branch"}, "level042branch", false},
      {{"--level"}, "", true},
      {{"--level", "alchemy010"}, "alchemy010", false},
      {{"--level", "level1"}, "", true},       // not the text form
      {{"--level", "level001/../x"}, "", true},
      {{"--level", "nonsense"}, "", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> unknown;
    CommandLineOptions options = ParseCommandLine(c.args, unknown);
    EXPECT_EQ(options.levelKey, c.key) << c.args.back();
    EXPECT_EQ(!options.error.empty(), c.error) << c.args.back();
    EXPECT_TRUE(unknown.empty());
  }
  EXPECT_NE(std::string(CommandLineUsage()).find("--level KEY"), std::string::npos);
}

const std::vector<std::string> kLoaderCalls = {
    "PrepareLevelData",        "ResetChipSlotOrder",      "NewBoard",        "LoadAnimationsFile",
    "SetupLevel",              "ReleaseMapAtlasTextures", "PrefetchLevelStartTextures", "UnloadGameModeTextures",
    "ReleaseMapAtlasTextures", "PrefetchLevelPictures",
    "StartLevelField",         "PreloadLevelStartTextures", "PreloadLevelSounds", "PreloadCharacterTextures", "SetTutorialCenter", "OnLevelStart",
    "BindModeAtlases",         "LoadTextures",           "MakeBoardLayerTextures", "WarmBoardLayer"};

class LevelLoaderTest : public ::testing::Test {
 protected:
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  std::vector<std::string> logLines;

  void SetUp() override {
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = 1000;
    ScreenHeight = 800;
    TileSize = 100;
    CurrentLevel = Level{};
    ResetGameplayParams();
    SetLogCapture([this](const std::string& line) { logLines.push_back(line); });
    frameStep = 16.0f;
  }
  void TearDown() override {
    DeleteCurrentField();
    SetScenePoints(nullptr);
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer;
  }
  // Runs a fresh loader on the level text; returns the stage calls.
  std::vector<std::string> Load(const std::string& text, LevelLoader& loader) {
    EXPECT_TRUE(LoadLevelFromText("t.lvl", text, false));
    std::vector<std::string> calls;
    loader.trace = [&](const char* c) { calls.push_back(c); };
    int frames = 0;
    while (!loader.IsDone() && frames < 100) loader.LoadStep(), ++frames;
    EXPECT_EQ(frames, LevelLoader::kStageCount);  // one stage per frame
    return calls;
  }
};

TEST_F(LevelLoaderTest, StagesInOrderBuildAStartedBoardAtTheScreenCentre) {
  LevelLoader loader;
  EXPECT_EQ(Load(LevelText(kPlainRows), loader), kLoaderCalls);
  auto* field = dynamic_cast<PQField*>(CurrentField);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->State(), kStateOpening);
  EXPECT_FLOAT_EQ(field->bounds.Center().x, 500);
  EXPECT_EQ(field->GetTile(6, 0)->kind, 0);
  EXPECT_EQ(CurrentLevel.startOccupiedCells, 49);

  // The loading scene rewinds its loader each time it is shown: every stage runs again.
  loader.Reset();
  std::vector<std::string> again;
  loader.trace = [&](const char* c) { again.push_back(c); };
  while (!loader.IsDone()) loader.LoadStep();
  EXPECT_EQ(again, kLoaderCalls);
  EXPECT_NE(CurrentField, nullptr);
}

// The auto-test's run never draws its board: its loader makes no layer textures for it.
TEST_F(LevelLoaderTest, TheAutoTestsLoaderMakesNoBoardLayer) {
  LevelLoader loader;
  loader.autoPlay = true;
  const std::vector<std::string> expected(kLoaderCalls.begin(), kLoaderCalls.end() - 2);
  EXPECT_EQ(Load(LevelText(kPlainRows), loader), expected);
  EXPECT_NE(CurrentField, nullptr);
}

// The level's picture is only named as the level is read (a tap on the map's mount and a headless
// run decode nothing); the loader hands it to the worker and has it on the device by its end.
TEST_F(LevelLoaderTest, TheLevelsPictureComesWithTheLoaderNotWithTheRead) {
  struct Files : TextureServices {
    Bytes picture = EncodePng(8, 8, 6, 8, Bytes(8 * 8 * 4, 255));
    std::vector<std::string> read;
    int nextId = 1;
    Files() { SetTextureServices(this); }
    ~Files() override { SetTextureServices(nullptr); }
    const uint8_t* GetFileData(const std::string& name, size_t& length) override {
      read.push_back(name);
      length = picture.size();
      return picture.data();
    }
    void ReleaseFileData(const std::string&) override {}
    int32_t CreateTexture(int, int, const void*, int, int, int) override { return nextId++; }
  } files;
  InitTextureHost();
  Texture* back = RegisterTexture("level_back.png");
  ASSERT_TRUE(LoadLevelFromText("t.lvl", LevelText(kPlainRows, 20, " Background = {level_back.png}\n"), false));
  EXPECT_EQ(CurrentLevel.backgroundTexture, back);
  EXPECT_FALSE(back->IsLoaded());
  EXPECT_TRUE(files.read.empty());
  LevelLoader loader;
  while (!loader.IsDone()) loader.LoadStep();
  EXPECT_TRUE(back->IsLoaded());
  EXPECT_EQ(std::count(files.read.begin(), files.read.end(), "level_back.png"), 1);
  DeleteCurrentField();
  CurrentLevel = Level{};
  DestroyTextures();
}

// The board's sounds are not held on the map: they load with the level and stay.
TEST_F(LevelLoaderTest, TheBoardsSoundsLoadWithTheLevelAndStayForTheNext) {
  const std::filesystem::path root = UseFreshFolders("level_sounds");
  std::string preload = "PreloadedSounds = { click.ogg }\nLevelSounds = { a.ogg, b.ogg, gone.ogg }\n";
  XorScramble(preload);
  std::ofstream(root / "data" / "sounds.preload", std::ios::binary) << preload;
  for (const char* name : {"click.ogg", "a.ogg", "b.ogg"}) std::ofstream(root / "data" / name) << "ogg";
  GetStore().Init();
  SetClockSource([] { return TimeOfDay{1'700'000'000, 0}; });  // one step for all, however slow the machine
  g_soundHost.SetBackendFactory([] { return std::make_unique<RecordingSoundBackend>(); });
  g_soundHost.CreateBackend();
  auto* backend = static_cast<RecordingSoundBackend*>(g_soundHost.Backend());
  for (int decoded : {2, 2}) {  // the second level decodes nothing again
    LevelLoader loader;
    Load(LevelText(kPlainRows), loader);
    EXPECT_TRUE(g_soundHost.HasSound("a.ogg") && g_soundHost.HasSound("b.ogg"));
    EXPECT_FALSE(g_soundHost.HasSound("click.ogg") || g_soundHost.HasSound("gone.ogg"));
    EXPECT_EQ(backend->Count("LoadSample"), decoded);
    DeleteCurrentField();
  }
  SetClockSource(nullptr);
  g_soundHost.Shutdown();
  g_soundHost.SetBackendFactory(nullptr);
  std::filesystem::remove_all(root);
}

// The sound stage decodes for a few milliseconds of the game's clock a step, checked between
// sounds, and takes as many steps as it needs: each decode here takes 3 ms, so a step loads three
// of the seven sounds (the third passes the step's 8 ms) and the stage takes three steps.
TEST_F(LevelLoaderTest, TheSoundStageYieldsWhenItsTimeIsUsedUp) {
  const std::filesystem::path root = UseFreshFolders("level_sounds_steps");
  const std::vector<std::string> names = {"s1.ogg", "s2.ogg", "s3.ogg", "s4.ogg", "s5.ogg", "s6.ogg", "s7.ogg"};
  std::string preload = "PreloadedSounds = { }\nLevelSounds = { s1.ogg, s2.ogg, s3.ogg, s4.ogg, s5.ogg, s6.ogg, s7.ogg }\n";
  XorScramble(preload);
  std::ofstream(root / "data" / "sounds.preload", std::ios::binary) << preload;
  for (const std::string& name : names) std::ofstream(root / "data" / name) << "ogg";
  GetStore().Init();
  static int64_t nowMs = 1'700'000'000'000;
  SetClockSource([] { return TimeOfDay{nowMs / 1000, (nowMs % 1000) * 1000}; });
  struct SlowDecode : RecordingSoundBackend {
    uint32_t LoadSample(const void* bytes, int count) override {
      nowMs += 3;
      return RecordingSoundBackend::LoadSample(bytes, count);
    }
  };
  g_soundHost.SetBackendFactory([] { return std::make_unique<SlowDecode>(); });
  g_soundHost.CreateBackend();
  auto* backend = static_cast<RecordingSoundBackend*>(g_soundHost.Backend());

  ASSERT_TRUE(LoadLevelFromText("t.lvl", LevelText(kPlainRows), false));
  LevelLoader loader;
  std::vector<std::string> calls;
  loader.trace = [&](const char* c) { calls.push_back(c); };
  while (loader.currentStage < 10) loader.LoadStep();
  std::vector<int> loadedAfterStep;
  std::vector<int64_t> stepMs;
  for (int step = 0; step < 10 && loader.currentStage == 10; ++step) {
    const int64_t start = nowMs;
    loader.LoadStep();
    stepMs.push_back(nowMs - start);
    loadedAfterStep.push_back(backend->Count("LoadSample"));
  }
  EXPECT_EQ(loadedAfterStep, (std::vector<int>{3, 6, 7}));
  for (int64_t ms : stepMs) EXPECT_LE(ms, LevelLoader::kSoundMilliseconds + 3);
  for (const std::string& name : names) EXPECT_TRUE(g_soundHost.HasSound(name)) << name;
  while (!loader.IsDone()) loader.LoadStep();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("PreloadLevelSounds")), 1);

  // Shown again (the loading scene rewinds it), the stage finds them loaded: one step.
  loader.Reset();
  while (loader.currentStage < 10) loader.LoadStep();
  loader.LoadStep();
  EXPECT_EQ(loader.currentStage, 11);
  EXPECT_EQ(backend->Count("LoadSample"), 7);

  DeleteCurrentField();
  SetClockSource(nullptr);
  g_soundHost.Shutdown();
  g_soundHost.SetBackendFactory(nullptr);
  std::filesystem::remove_all(root);
}

// The level is handed the player's payer flag as it starts, for the board's analytics events.
TEST_F(LevelLoaderTest, TheStartingLevelKnowsWhetherThePlayerHasPaid) {
  for (bool paid : {true, false}) {
    rfmHost = RFMHost{};
    if (paid) rfmHost.Payments.push_back({1699999000, 4.99f});
    LevelLoader loader;
    Load(LevelText(kPlainRows), loader);
    EXPECT_EQ(CurrentLevel.payer, paid);
    DeleteCurrentField();
  }
  rfmHost = RFMHost{};
}

TEST_F(LevelLoaderTest, LoaderAndHeadlessStartGiveTheSameBoard) {
  // Colours drawn from the bag ("0") and shuffled chip slots: both starts must agree.
  const std::string text = LevelText("0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n"
                                     "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0",
                                     20, " ShuffleColors = {1}\n");
  GameSrand(11);
  LevelLoader loader;
  Load(text, loader);
  std::vector<int> viaLoader;
  for (const Tile& t : static_cast<PQField*>(CurrentField)->Tiles()) viaLoader.push_back(t.kind);
  const std::vector<unsigned> slotsViaLoader = ChipSlotOrder;
  DeleteCurrentField();

  GameSrand(11);
  HeadlessStart start;
  start.cellSize = 100;
  NullFieldTutorial tutorial;
  SilentFieldEvents events;
  start.tutorial = &tutorial;
  start.events = &events;
  std::unique_ptr<PQField> headless = StartHeadlessLevel(text, start);
  ASSERT_NE(headless, nullptr);
  std::vector<int> viaHeadless;
  for (const Tile& t : Probe(*headless).tiles) viaHeadless.push_back(t.kind);
  EXPECT_EQ(viaLoader, viaHeadless);
  EXPECT_EQ(slotsViaLoader, ChipSlotOrder);
  SetCurrentField(nullptr);
}

TEST_F(LevelLoaderTest, ColourNamesBecomeTableNumbers) {
  EXPECT_EQ(ChipColourNumbers({"blue", "red", "pearl", "3", "mauve"}),
            (std::vector<std::string>{"4", "1", "6", "3", "mauve"}));
}

TEST_F(LevelLoaderTest, SceneDrivesTheBoardLogsItsCellsAndInstallsItsPoints) {
  LevelLoader loader;
  Load(LevelText(kPlainRows), loader);
  GameScene& scene = GetGameScene();
  scene.Enter();
  const Vec2 star = GetScenePoints().ScoreStarPoint(1);
  EXPECT_FLOAT_EQ(star.x, 500);  // no layout: the screen centre
  auto* field = static_cast<PQField*>(CurrentField);
  for (int i = 0; i < 400 && field->State() != kStateWaitInput; ++i) scene.Update();
  ASSERT_EQ(field->State(), kStateWaitInput);
  int rows = 0;
  for (const std::string& l : logLines) rows += l.find("GameScene: row ") != std::string::npos;
  EXPECT_EQ(rows, 7);
  // A chain through the bottom row's three red chips, drawn through the scene.
  for (int c = 0; c < 3; ++c) {
    const Vec2 p = field->GetTile(6, c)->centre;
    if (c == 0)
      scene.OnTouchDown(p.x, p.y);
    else
      scene.OnTouchMove(p.x, p.y);
  }
  scene.OnTouchUp(0, 0);
  EXPECT_EQ(field->State(), kStateResolve);
  for (int i = 0; i < 400 && !(field->State() == kStateWaitInput && CurrentLevel.movesUsed == 1); ++i) scene.Update();
  bool counted = false;
  for (const std::string& l : logLines) counted |= l.find("GameScene: move 1 counted") != std::string::npos;
  EXPECT_TRUE(counted);
  scene.Leave(false);
}

}  // namespace
