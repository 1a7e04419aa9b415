/*
 * Tests for the game loader's staged start-up, where each LoadStep call runs one stage (or retries
 * stage 0) and each loading call it makes is recorded through the loader's trace hook. The fixture
 * builds fresh folders holding only the default shader program and a scrambled font list. It also
 * swaps in a recording renderer and sound backend, silences the log and resets statistics, the RFM
 * host and the event bus before and after each test. The tests check the stage order and the 10 ms
 * finish wait, the flags that last one stage, and the session count. They also cover the stops
 * with a message box and quit status 1 when the GL context or required data is missing, the
 * product-id list and the alchemy loading in stage 16.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/FreshFolders.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/core/control/AppControl.h"
#include "game/core/loop/Frame.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/Online.h"
#include "game/scenes/startup/GameLoader.h"

namespace fs = std::filesystem;

namespace {
// Each test gets its own folder tree under root, removed in TearDown; calls holds the traced call
// names in the order the loader made them.
class GameLoaderTest : public ::testing::Test {
 protected:
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  fs::path root;
  std::vector<std::string> calls;

  void SetUp() override {
    root = UseFreshFolders("loader");
    // The one program the game cannot start without (nothing is compiled here: no GL context).
    std::string shaders = "Shaders = { default }\n";
    // The desc files are stored scrambled and written in binary mode, so no newline translation
    // changes the scrambled bytes.
    XorScramble(shaders);
    std::ofstream(root / "data" / "shaders.desc", std::ios::binary) << shaders;
    std::ofstream(root / "data" / "default_vs.glsl") << "void main() {}\n";
    std::ofstream(root / "data" / "default_fs.glsl") << "void main() {}\n";
    std::string fonts = "Fonts = { pq_text }\n";  // the list the texts need (its font not here)
    XorScramble(fonts);
    std::ofstream(root / "data" / "fonts.desc", std::ios::binary) << fonts;
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    // Stage 4 creates its sound backend through this factory, so it gets a recording backend
    // instead of a real audio device.
    g_soundHost.SetBackendFactory([] { return std::make_unique<RecordingSoundBackend>(); });
    SetLogCapture([](const std::string&) {});
    // The finish wait is counted in frameStep units: at 1 ms a step, nineteen stages leave the 10
    // ms wait unfinished unless a test changes the step.
    frameStep = 1.0f;
    statistics = Statistics{};
    rfmHost = RFMHost{};
    GameEventBus::ResetState();
  }
  // Undoes SetUp in reverse and deletes the folder tree; the case loops below call it by hand
  // between cases too.
  void TearDown() override {
    DestroyFonts();
    statistics = Statistics{};
    rfmHost = RFMHost{};
    GameEventBus::ResetState();
    g_soundHost.Shutdown();
    g_soundHost.SetBackendFactory(nullptr);
    MainRenderer = savedRenderer;
    SetLogCapture(nullptr);
    SetLogFile("");
    fs::remove_all(root);
  }
  // The trace lambda captures the fixture, not the loader, so returning the loader by value still
  // records into calls.
  GameLoader MakeLoader() {
    GameLoader loader;
    loader.trace = [this](const char* call) { calls.push_back(call); };
    return loader;
  }
};
}  // namespace

// With a 1-pixel-wide renderer, stage 0 retries InitRenderer on every step while Store::Init runs
// only on the first. Widening the screen lets the next step finish stage 0.
TEST_F(GameLoaderTest, ATinyScreenKeepsTheLoaderAtStageZero) {
  renderer.width = 1;
  GameLoader loader = MakeLoader();
  for (int i = 0; i < 3; ++i) loader.LoadStep();
  EXPECT_EQ(loader.currentStage, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"InitRenderer", "Store::Init", "InitRenderer", "InitRenderer"}));
  renderer.width = 800;
  loader.LoadStep();
  EXPECT_EQ(loader.currentStage, 1);
}

TEST_F(GameLoaderTest, NineteenStagesInOrderAndDoneOnceTenMillisecondsPassed) {
  GameLoader loader = MakeLoader();
  // Traced: 19 steps at 0.5 ms give 9.5 ms, under the 10 ms wait, so stage 19 is reached but not
  // done; the 20th step at 1 ms brings it to 10.5 ms and done.
  frameStep = 0.5f;  // nineteen steps of 0.5 ms do not use up the 10 ms wait
  for (int i = 0; i < 18; ++i) loader.LoadStep();
  EXPECT_FALSE(loader.IsDone());
  EXPECT_TRUE(fs::exists(root / "save" / "settings.txt"));  // written in stage 3 on a first launch
  loader.LoadStep();
  EXPECT_EQ(loader.currentStage, 19);
  EXPECT_FALSE(loader.IsDone());
  frameStep = 1.0f;
  loader.LoadStep();
  EXPECT_TRUE(loader.IsDone());
  loader.LoadStep();  // past the end only the counters move
  EXPECT_TRUE(loader.IsDone());

  // Grouped by stage: the trailing number on each row is the stage whose calls end there.
  std::vector<std::string> expected = {
      "InitRenderer", "Store::Init", "LoadShaders", "CreateAllTextures", "textures.preload", "ComputeTileSize",
      "SettingsStore::ReadDisplayOptions", "SetFullScreen",                       // 0
      "ApplyScreenSize",                                                          // 1
      "LoadTextureAtlases", "LoadLocalizedStrings", "LoadFonts",                  // 2 (after the splash)
      "GameEventBus::NotifyInitialize", "LoadLevelPacks", "LoadGameplayParams", "RestartDailyBonuses", "LoadOffers",
      "SettingsStore::LoadFrom",                                    // 3
      "SoundHost::CreateBackend",                                   // 4
      "PreloadSounds",                                              // 5
      "LoadPlayers", "LoadScores",                                  // 6
      "GameFacebook::StartSession", "GameNotifications::SetEnabled",  // 7
      "LoadStatistics",                                             // 8
      "CreateAchievements",                                         // 9
      "ResizeItemStringLists",                                      // 10
      "PreloadTextures",                                            // 11
      "LoadAllSceneLayouts",                                        // 12
      "LoadSpriteFiles", "LoadAnimationsFile",                      // 13
      "LoadObstacleDescs",                                          // 14
      "LoadAutoTests", "BuildPendingShaders",                       // 15
      "RegisterAlchemyElement",                                     // 16
      "LoadComicsPages",                                            // 17
      "Statistics::OnGameLoaded", "GameEventBus::NotifySessionCount",
      "GameEventBus::NotifyGameLoaded",  // 18
  };
  EXPECT_EQ(calls, expected);
}

// The software GL keeps each built program's code: the loader builds the map's water and the
// copies' program ahead, the programs nothing shown draws with wait for their first use.
TEST_F(GameLoaderTest, TheLoaderBuildsTheWaterAheadAndLeavesUnusedProgramsForTheirFirstUse) {
  // Overwrites the fixture's one-program list with five; every listed program needs both a _vs and
  // an _fs file.
  std::string shaders = "Shaders = { default, multiply, grayscale, water_low, texture }\n";
  XorScramble(shaders);
  std::ofstream(root / "data" / "shaders.desc", std::ios::binary) << shaders;
  for (const char* name : {"multiply", "grayscale", "water_low", "texture"})
    for (const char* part : {"_vs.glsl", "_fs.glsl"}) std::ofstream(root / "data" / (std::string(name) + part)) << "void main() {}\n";
  GameLoader loader = MakeLoader();
  for (int i = 0; i < 19; ++i) loader.LoadStep();
  // Returns false for a program that was never found, so the ASSERT_GE checks are what make the
  // false results for water_low and texture mean "built" rather than "absent".
  auto pending = [](const char* name) {
    const int id = g_shaderHost.FindShader(name);
    return id >= 0 && g_shaderHost.shaders[id]->buildPending;
  };
  ASSERT_GE(g_shaderHost.FindShader("water_low"), 0);
  ASSERT_GE(g_shaderHost.FindShader("texture"), 0);
  EXPECT_FALSE(pending("water_low"));
  EXPECT_FALSE(pending("texture"));
  EXPECT_TRUE(pending("multiply"));
  EXPECT_TRUE(pending("grayscale"));
}

// Turns the two analytics callbacks into strings, so their order can be compared as a list.
struct SessionRecorder : AnalyticsSystem {
  std::vector<std::string> events;
  void OnSessionCount(int32_t n) override { events.push_back("SessionCount " + std::to_string(n)); }
  void OnGameLoaded(const LevelWithType& l) override { events.push_back("GameLoaded " + l.ToString()); }
};

TEST_F(GameLoaderTest, TheLastStageCountsTheSessionSavesItAndReportsItBeforeTheLevel) {
  GameLoader loader = MakeLoader();
  loader.LoadStep();  // stage 0 indexes the folders
  // Written after stage 0 and before stage 8 reads statistics; the saved 7 is then counted up to 8
  // in the last stage.
  ASSERT_TRUE(WriteSaveText("statistics.txt", "{ \"CurrentGameSession\" : 7 }"));
  SessionRecorder recorder;
  StatListeners::Get()->push_back(&recorder);
  // Steps 1 to 18 run stages 1 to 18, nineteen steps in all.
  for (int i = 1; i < 19; ++i) loader.LoadStep();
  EXPECT_EQ(statistics.sessionCount, 8);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"SessionCount 8", "GameLoaded level001"}));
  std::string stored;
  ASSERT_TRUE(ReadSaveText("statistics.txt", stored));
  EXPECT_NE(stored.find("\"CurrentGameSession\" : 8"), std::string::npos) << stored;
  EXPECT_TRUE(fs::exists(root / "save" / "rfm.txt"));  // the record is loaded and saved in stage 17
}

// The second step (stage 1, ApplyScreenSize) sets screenApplied and the third clears it. The sixth
// step (stage 5, PreloadSounds) sets soundsLoaded and the seventh clears it.
TEST_F(GameLoaderTest, FlagsLastOneStage) {
  GameLoader loader = MakeLoader();
  loader.LoadStep();
  loader.LoadStep();
  EXPECT_TRUE(loader.screenApplied);
  loader.LoadStep();
  EXPECT_FALSE(loader.screenApplied);
  for (int i = 0; i < 3; ++i) loader.LoadStep();
  EXPECT_TRUE(loader.soundsLoaded);
  loader.LoadStep();
  EXPECT_FALSE(loader.soundsLoaded);
}

// Three steps show only one InitRenderer in the trace and one message box, so the failure stops
// stage 0 instead of retrying each step.
TEST_F(GameLoaderTest, NoGLContextTellsThePlayerOnceAndQuitsWithStatus1) {
  renderer.initResult = false;
  std::vector<std::string> boxes;
  SetMessageBoxHandler([&](const std::string&, const std::string& text) { boxes.push_back(text); });
  ResetQuit();
  GameLoader loader = MakeLoader();
  for (int i = 0; i < 3; ++i) loader.LoadStep();
  EXPECT_EQ(loader.currentStage, 0);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"InitRenderer"}));  // never retried
  EXPECT_TRUE(QuitRequested());
  EXPECT_EQ(ExitStatus(), 1);  // a start that failed
  ResetQuit();
  SetMessageBoxHandler(nullptr);
}

TEST_F(GameLoaderTest, AMissingOrBrokenDefaultProgramStopsWithTheDamagedDataMessage) {
  struct Case {
    const char* removed;  // a file taken out of the data
    const char* named;    // what the message says
  };
  const Case cases[] = {{"default_fs.glsl", "\"default_fs.glsl\" is missing or empty"},
                        {"shaders.desc", "\"shaders.desc\" is missing or empty"}};
  // Each case calls SetUp and TearDown itself so it starts from freshly written data, with only
  // its one file removed.
  for (const Case& c : cases) {
    SetUp();
    fs::remove(root / "data" / c.removed);
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const std::string&, const std::string& text) { boxes.push_back(text); });
    ResetQuit();
    GameLoader loader = MakeLoader();
    // Three steps are enough to show the loader stays at stage 0 rather than moving on after the
    // message.
    for (int i = 0; i < 3; ++i) loader.LoadStep();
    EXPECT_EQ(loader.currentStage, 0) << c.removed;
    ASSERT_EQ(boxes.size(), 1u) << c.removed;
    EXPECT_NE(boxes[0].find("is damaged: " + std::string(c.named)), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(DataRebuildAdvice()), std::string::npos) << boxes[0];
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(ExitStatus(), 1);
    ResetQuit();
    SetMessageBoxHandler(nullptr);
    TearDown();
  }
}

// Without the fonts' list no text can be drawn: the start stops after the splash with the
// damaged-data message, as for the default program.
TEST_F(GameLoaderTest, NoFontListStopsWithTheDamagedDataMessage) {
  struct Case {
    const char* what;
    const char* list;  // null: the file removed
    const char* named;
  };
  // A null list removes fonts.desc; an empty or braces-only list is written scrambled, as the
  // fixture writes it.
  const Case cases[] = {{"removed", nullptr, "\"fonts.desc\" is missing"},
                        {"empty", "", "\"fonts.desc\" is empty"},
                        {"listing none", "Fonts = { }\n", "\"fonts.desc\" lists no font"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fs::remove(root / "data" / "fonts.desc");
    if (c.list) {
      std::string list = c.list;
      XorScramble(list);
      std::ofstream(root / "data" / "fonts.desc", std::ios::binary) << list;
    }
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const std::string&, const std::string& text) { boxes.push_back(text); });
    ResetQuit();
    GameLoader loader = MakeLoader();
    // Six steps would pass stage 2 if it succeeded; the loader stops at stage 2, where LoadFonts
    // runs after the splash.
    for (int i = 0; i < 6; ++i) loader.LoadStep();
    EXPECT_EQ(loader.currentStage, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("is damaged: " + std::string(c.named)), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(DataRebuildAdvice()), std::string::npos) << boxes[0];
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(ExitStatus(), 1);
    ResetQuit();
    SetMessageBoxHandler(nullptr);
    TearDown();
  }
}

// The window changes go through the handlers the main loop installs.
TEST_F(GameLoaderTest, AsksForTheSavedWindowModeThenAppliesTheScreenSize) {
  // The handlers are given captureless lambdas, so the record is a static they can reach; it is
  // cleared so earlier runs leave nothing in it.
  static std::vector<std::string> screen;
  screen.clear();
  ScreenHandlers handlers;
  handlers.setFullScreen = [](bool on) { screen.push_back(on ? "full" : "windowed"); };
  handlers.applyScreenSize = [] { screen.push_back("apply"); };
  SetScreenHandlers(handlers);
  GameLoader loader = MakeLoader();
  loader.LoadStep();
  // Stage 0 asks for whichever mode SettingsStore::FullScreen holds; stage 1 then adds exactly one
  // apply.
  EXPECT_EQ(screen, std::vector<std::string>{SettingsStore::FullScreen ? "full" : "windowed"});
  loader.LoadStep();
  EXPECT_EQ(screen.size(), 2u);
  EXPECT_EQ(screen.back(), "apply");
  // Empty handlers, so later tests' window changes reach no recorder.
  SetScreenHandlers({});
}

// CollectProductIds replaces the vector's old contents. It takes the product list before the offer
// list and skips empty entries, so five strings give three ids.
TEST(ProductIds, CollectedFromBothListsSkippingEmptyOnes) {
  ProductItemStrings() = {"gems_small", "", "gems_big"};
  OfferItemStrings() = {"", "offer_1"};
  std::vector<std::string> ids = {"stale"};
  CollectProductIds(ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"gems_small", "gems_big", "offer_1"}));
  ProductItemStrings().clear();
  OfferItemStrings().clear();
}

// Writes scrambled alchemy data files and a plain-text save log, then runs through stage 16. The
// elements list is "none" plus e1 to e42, hence 43 elements.
TEST_F(GameLoaderTest, StageSixteenReadsTheAlchemyFilesAndTheLog) {
  auto put = [&](const fs::path& path, std::string text) {
    XorScramble(text);
    std::ofstream(path, std::ios::binary) << text;
  };
  std::string elements = "Elements = {none";
  for (int i = 1; i < 43; ++i) elements += ", e" + std::to_string(i);
  put(root / "data" / "elements.desc", elements + "}\n");
  put(root / "data" / "reactions.desc", "<Reaction>\n{\nElement = {e5}\nChain = {e2, e1}\n}\n");
  put(root / "data" / "alchemylevels.desc",
      "<AlchemyLevel>\n{\nLevel = {alchemy001}\nFinalElements = {e5}\nStartElements1 = {e1, e2}\n}\n"
      "<Reaction>\n{\nElement = {e6}\nChain = {e5, e1}\nUnlockLevel = {2}\n}\n");
  put(root / "data" / "bezier.desc", "Bezier1 = {0, 0, 1, 1}\n");
  put(root / "save" / "alchemylog.txt", "Reactions={ 1002 }\n");
  // Cleared before and after, so tables left by other tests neither add to the counts nor carry
  // over.
  ClearAlchemyTables();
  GameLoader loader = MakeLoader();
  // Seventeen steps run stages 0 to 16.
  for (int i = 0; i < 17; ++i) loader.LoadStep();
  EXPECT_EQ(alchemyTables.AlchemyElements.size(), 43u);
  ASSERT_NE(FindAlchemyReaction(1002, 0), nullptr);
  EXPECT_EQ(FindAlchemyReaction(1002, 0)->element, 5);
  EXPECT_NE(FindAlchemyReaction(1005, 2), nullptr);
  ASSERT_NE(FindAlchemyLevel("alchemy001"), nullptr);
  EXPECT_EQ(alchemyTables.AlchemyBezierPaths.size(), 1u);
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{1002}));
  EXPECT_TRUE(IsElementKnown(5));
  ClearAlchemyTables();
  AlchemyLogReactions.clear();
}
