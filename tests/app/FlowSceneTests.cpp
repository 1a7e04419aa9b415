// The loading scene with its level and map loaders, and the comics.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../common/FreshFolders.h"
#include "../common/HeldWorker.h"
#include "../common/SkeletonFixture.h"
#include "../texture/ImageFixtures.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/Worker.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/loop/Frame.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/scenes/startup/ComicsScene.h"
#include "game/scenes/DeveloperPopups.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/app/CommandLine.h"
#include "game/online/Player.h"
#include "game/online/Players.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/map/MapLoader.h"
#include "game/scenes/map/MapScene.h"

namespace {

// A scene with nothing of its own, to stand where a parent or a level scene is needed.
class StandInScene : public BaseScene {
 public:
  StandInScene(int id, const char* sceneName) : BaseScene(id) { name = sceneName; }
};

std::vector<std::string> g_log;

class FlowTest : public ::testing::Test {
 protected:
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  void SetUp() override {
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = 1000;
    ScreenHeight = 800;
    frameStep = 16;
    g_log.clear();
    SetLogCapture([](const std::string& line) { g_log.push_back(line); });
    currentScene = pendingScene = nullptr;
    AutoTestsEnabled = false;
    SettingsStore::FirstLaunch = false;
    gameTextureHost.Reset();
  }
  void TearDown() override {
    DeleteCurrentField();
    GetLoadingScene().CurrentLoader.reset();
    GetLoadingScene().parent = nullptr;
    currentScene = pendingScene = nullptr;
    AutoTestsEnabled = false;
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer;
    gameTextureHost.Reset();
  }
  static int LogLinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& l : g_log) n += l.find(text) != std::string::npos;
    return n;
  }
};

// ---- Map loader ----

TEST_F(FlowTest, MapLoaderRunsItsSixStagesOneAFrameThenNothing) {
  MapLoader loader;
  std::vector<std::string> calls;
  loader.trace = [&](const char* c) { calls.push_back(std::to_string(loader.currentStage) + ":" + c); };
  int frames = 0;
  while (!loader.IsDone() && frames < 50) loader.LoadStep(), ++frames;
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(calls, (std::vector<std::string>{"2:MakeMapLayerTexture", "3:LoadTextures", "4:LoadAnimationsFile", "5:WarmMapWater"}));
  // Past the table: no work, the stage moves on, and IsDone (equality) no longer holds.
  calls.clear();
  loader.LoadStep();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(loader.IsDone());
  loader.Reset();
  EXPECT_EQ(loader.currentStage, 0);
}

// The texture stage hands every picture it needs to the background worker in its first step (each
// file read once), skips pictures already on the device, and ends once the steps have put them all
// up as they came.
namespace {
// In-memory pictures and a device that only hands out names.
class PictureFiles : public TextureServices {
 public:
  std::map<std::string, Bytes> files;
  std::vector<std::string> requested;
  int nextId = 10;
  PictureFiles() { SetTextureServices(this); }
  ~PictureFiles() override { SetTextureServices(nullptr); }
  const uint8_t* GetFileData(const std::string& name, size_t& length) override {
    requested.push_back(name);
    auto f = files.find(name);
    length = f == files.end() ? 0 : f->second.size();
    return f == files.end() ? nullptr : f->second.data();
  }
  void ReleaseFileData(const std::string&) override {}
  bool SupportsNpot() override { return true; }
  int32_t CreateTexture(int, int, const void*, int, int, int) override { return nextId++; }
  bool UploadTextureRows(int32_t, int, int, int, const void*, int) override { return true; }
  void DeleteTexture(Texture* t) override { t->glName = kNoGLTexture; }
  int TextureWrapMode() override { return 0; }
};
}  // namespace

TEST_F(FlowTest, MapTextureStageDecodesItsPicturesOnTheWorker) {
  PictureFiles fake;
  Bytes red(64 * 64 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  for (const char* name : {"big1.png", "big2.png", "small.png"}) fake.files[name] = EncodePng(64, 64, 6, 8, red);
  Texture big1("big1.png"), big2("big2.png"), small("small.png"), loaded("loaded.png");
  loaded.glName = 2;
  class MapScene& map = *MapScene();
  const std::vector<BaseScene::LayoutControl> saved = map.layoutControls;
  map.layoutControls.clear();
  for (Texture* t : {&small, &big1, &loaded, &big2, &small}) map.layoutControls.push_back({"c", t, nullptr, {}});
  MapLoader loader;
  while (loader.currentStage < 3) loader.LoadStep();
  loader.LoadStep();
  // As many as the step's time allows, in the layout's order (at least one).
  const std::vector<std::string> order{"small.png", "big1.png", "big2.png"};
  ASSERT_FALSE(fake.requested.empty());
  ASSERT_LE(fake.requested.size(), order.size());
  EXPECT_TRUE(std::equal(fake.requested.begin(), fake.requested.end(), order.begin()));
  int steps = 1;
  while (loader.currentStage == 3) {
    loader.LoadStep();
    ++steps;
    std::this_thread::yield();
  }
  for (Texture* t : {&big1, &big2, &small}) EXPECT_TRUE(t->IsLoaded()) << t->name;
  EXPECT_EQ(fake.requested, order);  // each read once
  EXPECT_EQ(loaded.glName, 2);
  EXPECT_GE(steps, 1);
  map.layoutControls = saved;
}

TEST(UniteRects, GrowsToHoldBoth) {
  struct Case {
    FloatRect a, b, expected;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 30}, {0, 0, 20, 30}},
      {{5, 5, 20, 30}, {0, 0, 10, 10}, {0, 0, 20, 30}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},    // inside: unchanged
      {{0, 0, 1, 1}, {-5, 4, -2, 9}, {-5, 0, 1, 9}},     // apart
  };
  for (const Case& c : cases) {
    FloatRect r = c.a;
    UniteRects(r, c.b);
    EXPECT_EQ(r, c.expected);
  }
}

// ---- Loading scene ----

TEST_F(FlowTest, HandOverTableEachRequestedOnce) {
  struct Case {
    bool levelLoader, autoTest, alchemyBoard;
    BaseScene* expected;
    bool cameFromAlchemy;
  } cases[] = {
      {true, false, false, &GetGameScene(), false},
      {true, true, false, static_cast<BaseScene*>(&GetRunAutoTestScene()), false},
      {true, true, true, static_cast<BaseScene*>(&GetRunAutoTestScene()), false},  // goal type 6 in the test mode too
      {false, false, false, MapScene(), false},
      {false, false, true, MapScene(), true},
  };
  LoadingScene& scene = GetLoadingScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    AutoTestsEnabled = c.autoTest;
    DeleteCurrentField();
    SetCurrentField(c.alchemyBoard ? static_cast<BaseField*>(new AlchemyField()) : nullptr);
    MapScene()->cameFromAlchemy = !c.cameFromAlchemy;
    if (c.levelLoader)
      CreateLevelLoader();
    else
      CreateMapLoader();
    currentScene = &scene;
    pendingScene = nullptr;
    scene.CurrentLoader->currentStage = scene.CurrentLoader->stageCount - 1;  // the last stage next
    scene.Update();
    EXPECT_EQ(pendingScene, c.expected);
    if (!c.levelLoader) {
      EXPECT_EQ(MapScene()->cameFromAlchemy, c.cameFromAlchemy);
    }
    pendingScene = nullptr;
    for (int i = 0; i < 3; ++i) scene.Update();
    EXPECT_EQ(pendingScene, nullptr);  // asked once only
  }
}

TEST_F(FlowTest, ShowingTheSceneAgainRewindsItsLoader) {
  LoadingScene& scene = GetLoadingScene();
  CreateMapLoader();
  scene.CurrentLoader->currentStage = 3;
  scene.Resume();
  EXPECT_EQ(scene.CurrentLoader->currentStage, 0);
  scene.Suspend();
  int frames = 0;
  currentScene = &scene;
  while (!pendingScene && frames < 50) scene.Update(), ++frames;
  EXPECT_EQ(frames, MapLoader::kStageCount);
}

TEST_F(FlowTest, WithoutALoaderTheSceneLogsAndLoadsTheMap) {
  LoadingScene& scene = GetLoadingScene();
  scene.CurrentLoader.reset();
  currentScene = &scene;
  scene.Update();
  ASSERT_NE(dynamic_cast<MapLoader*>(scene.CurrentLoader.get()), nullptr);
  EXPECT_EQ(LogLinesWith("without a loader"), 1);
}

TEST_F(FlowTest, BackIsSwallowed) { EXPECT_TRUE(GetLoadingScene().OnBack()); }

TEST_F(FlowTest, LoadingPictureIsBackgroundOneOrTheLastThereIs) {
  Texture b0("back0.jpg"), b1("back1.jpg"), b2("back2.jpg");
  struct Case {
    std::vector<Texture*> backs;
    Texture* expected;
  } cases[] = {
      {{}, nullptr}, {{&b0}, &b0}, {{&b0, &b1}, &b1}, {{&b0, &b1, &b2}, &b1},
  };
  for (const Case& c : cases) {
    gameTextureHost.backgrounds = c.backs;
    EXPECT_EQ(LoadingScene::LoadingPicture(), c.expected);
  }
}

// What Draw binds: the picture, then the dimming unless the parent has a parent.
TEST_F(FlowTest, DrawBindsPictureAndDimmingByTheParentRule) {
  Texture b0("back0.jpg"), b1("back1.jpg"), dim("tilelocked.png");
  b0.glName = b1.glName = dim.glName = 5;
  StandInScene top(90, "top"), middle(91, "middle");
  struct Case {
    std::vector<Texture*> backs;
    BaseScene* parent;
    std::vector<Texture*> bound;
  } cases[] = {
      {{&b0, &b1}, nullptr, {&b1, &dim}},
      {{&b0, &b1}, &top, {&b1, &dim}},       // a parent without its own parent: still dimmed
      {{&b0, &b1}, &middle, {&b1}},          // nested two deep: no dimming
      {{}, nullptr, {&dim}},                 // no background: only the dimming
  };
  middle.parent = &top;
  LoadingScene& scene = GetLoadingScene();
  CreateLevelLoader();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    gameTextureHost.backgrounds = c.backs;
    gameTextureHost.tileLocked = &dim;
    scene.parent = c.parent;
    BoundTexture = nullptr;
    renderer.boundTextures.clear();
    renderer.draws.clear();
    scene.Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    std::vector<Texture*> bound;
    for (Texture* t : renderer.boundTextures)
      if (t && (bound.empty() || bound.back() != t)) bound.push_back(t);
    EXPECT_EQ(bound, c.bound);
  }
  scene.parent = nullptr;
}

// Leaving the loading screen lets its full-screen picture go, half a second on (freeing it costs
// the next scene's first frame a millisecond): it is not held under the map or the level, and the
// next showing loads it again, or keeps it when it comes before then.
TEST_F(FlowTest, LeavingTheLoadingScreenFreesItsPicture) {
  Texture back0("back0.jpg"), back1("back1.jpg");
  back0.glName = 4;
  back1.glName = 5;
  gameTextureHost.backgrounds = {&back0, &back1};
  CreateMapLoader();
  GetLoadingScene().Suspend();
  for (int frame = 1; frame < LoadingScene::kPictureReleaseFrames; ++frame) ReleaseDueTextures();
  EXPECT_TRUE(back1.IsLoaded());
  ReleaseDueTextures();
  EXPECT_FALSE(back1.IsLoaded());
  EXPECT_TRUE(back0.IsLoaded());  // not the loading picture: left alone

  back1.glName = 6;
  GetLoadingScene().Suspend();
  GetLoadingScene().PrefetchOpening();  // shown again before its time
  for (int frame = 0; frame < 2 * LoadingScene::kPictureReleaseFrames; ++frame) ReleaseDueTextures();
  EXPECT_TRUE(back1.IsLoaded());
  gameTextureHost.backgrounds.clear();
  GetLoadingScene().Suspend();  // no picture at all: nothing to free
}

TEST_F(FlowTest, MapLoaderOverAnAlchemyBoardDrawsItsBackground) {
  Texture back("back1.jpg"), dim("tilelocked.png");
  back.glName = dim.glName = 5;
  gameTextureHost.backgrounds = {&back, &back};
  gameTextureHost.tileLocked = &dim;
  SetCurrentField(new AlchemyField());
  CreateMapLoader();
  BoundTexture = nullptr;
  renderer.boundTextures.clear();
  GetLoadingScene().Draw(Color(1, 1, 1, 1));
  FlushDrawing();
  for (Texture* t : renderer.boundTextures) {
    EXPECT_NE(t, &back);
    EXPECT_NE(t, &dim);
  }
  // A level loader over the same board shows the loading picture.
  CreateLevelLoader();
  renderer.boundTextures.clear();
  GetLoadingScene().Draw(Color(1, 1, 1, 1));
  FlushDrawing();
  ASSERT_FALSE(renderer.boundTextures.empty());
  EXPECT_EQ(renderer.boundTextures.front(), &back);
}

// ---- Level start the comics' way ----

TEST_F(FlowTest, ALevelThatDoesNotLoadGetsTheMapLoader) {
  GetStore().Init();  // nothing indexed: no level file
  EXPECT_FALSE(PrepareLevelStart({1, 0}));
  EXPECT_NE(dynamic_cast<MapLoader*>(CurrentLoader()), nullptr);
  EXPECT_GE(LogLinesWith("level001"), 1);  // named in the log
  EXPECT_EQ(LogLinesWith("loading the map instead"), 1);
}

// ---- Comics pages ----

TEST(ComicsPages, ParsingTable) {
  static Texture picture("comics_page1.jpg");
  auto find = [](const std::string& name) -> Texture* { return name == "comics_page1.jpg" ? &picture : nullptr; };
  const std::string text =
      "Version = {1}\n"
      "<Page> { Animation = {comics_a} Sequence = {run} Back = {comics_page1.jpg} Time = {1500} Looped = {1} "
      "Caption = {comics_caption1} }\n"
      "<Other>\n{\n Animation = ignored\n}\n"
      "<Page>\n{\n Back = missing.jpg\n}\n"
      "<Page>\n{\n}\n";
  const std::vector<ComicsPage> pages = ParseComicsPages(text, find);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].animation, "comics_a");
  EXPECT_EQ(pages[0].sequence, "run");
  EXPECT_EQ(pages[0].back, &picture);
  EXPECT_FLOAT_EQ(pages[0].time, 1500);
  EXPECT_TRUE(pages[0].looped);
  EXPECT_EQ(pages[0].caption, "comics_caption1");
  EXPECT_TRUE(pages[1].caption.empty());  // no caption: none drawn
  EXPECT_EQ(pages[1].back, nullptr);  // a missing picture: none
  EXPECT_EQ(pages[1].backName, "missing.jpg");
  EXPECT_TRUE(pages[2].animation.empty());  // defaults kept
  EXPECT_FLOAT_EQ(pages[2].time, 0);
  EXPECT_FALSE(pages[2].looped);
}

// A caption's place lies in the window with a margin at every shape, in the band the page's
// moving parts keep clear (over the middle, at the window's long side).
TEST(ComicsPages, CaptionInsideEveryWindow) {
  const Vec2 shapes[] = {{1280, 800}, {1024, 768}, {1366, 768}, {1920, 1080}, {1280, 1024}, {800, 1280}, {600, 1400}};
  for (const Vec2& s : shapes) {
    const FloatRect r = ComicsCaptionRect(s.x, s.y);
    const float unit = std::max(s.x, s.y) / 1600.0f;
    EXPECT_GE(r.x0, 0.05f * s.x) << s.x << "x" << s.y;
    EXPECT_LE(r.x1, 0.95f * s.x) << s.x << "x" << s.y;
    EXPECT_NEAR(r.Center().x, s.x / 2, 0.5f);
    EXPECT_NEAR(r.y0, s.y / 2 - 370 * unit, 0.5f);
    EXPECT_NEAR(r.y1, s.y / 2 - 281 * unit, 0.5f);
    EXPECT_GT(r.y0, 0);
  }
}

// ---- Comics scene ----

struct FunnelRecorder : AnalyticsSystem {
  std::vector<int> steps;
  void OnFunnelStep(int32_t step, int32_t) override { steps.push_back(step); }
};

class ComicsTest : public skeleton_fixture::SkeletonData {
 protected:
  FunnelRecorder funnel;
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"comics_fix.json", skeleton_fixture::kLayout},
                {"comics.ani", "Animations = {comics_fix}\nAtlases = {fix}"}});
    frameStep = 100;
    currentScene = pendingScene = nullptr;
    SettingsStore::FirstLaunch = false;
    ComicsPages().clear();
    StatListeners::Get()->push_back(&funnel);
    SetLogCapture([](const std::string&) {});
  }
  void TearDown() override {
    StatListeners::Get()->clear();
    ComicsPages().clear();
    GetLoadingScene().CurrentLoader.reset();
    currentScene = pendingScene = nullptr;
    SettingsStore::FirstLaunch = false;
    SetLogCapture(nullptr);
    SkeletonData::TearDown();
  }
  static ComicsPage Page(float time, const std::string& animation = "comics_fix", const std::string& sequence = "activate") {
    ComicsPage p;
    p.animation = animation;
    p.sequence = sequence;
    p.time = time;
    return p;
  }
  // Enters the scene as the switch does and counts its updates until it asks for the loading scene.
  int FramesUntilLoading(ComicsScene& scene) {
    int frames = 0;
    while (pendingScene != &GetLoadingScene() && frames < 1000) scene.Update(), ++frames;
    return frames;
  }
};

TEST_F(ComicsTest, TimeZeroLastsTheAnimationsLength) {
  ComicsPages() = {Page(0), Page(300, "comics_fix", "deactivate")};
  ComicsScene& scene = GetComicsScene();
  currentScene = &scene;
  scene.Enter();
  EXPECT_FLOAT_EQ(scene.pageTimeLeft, 2000);  // "activate" runs two seconds
  EXPECT_NE(FindPlayingAnimation("comics_fix", "activate"), nullptr);
  for (int i = 0; i < 19; ++i) scene.Update();
  EXPECT_EQ(scene.currentPage, 0u);
  scene.Update();
  EXPECT_EQ(scene.currentPage, 1u);
  EXPECT_EQ(FindPlayingAnimation("comics_fix", "activate"), nullptr);  // the page before let go
  EXPECT_EQ(FramesUntilLoading(scene), 3);
}

TEST_F(ComicsTest, TapSkipsAndALastPageTapLeadsToLoadingOnTheNextUpdate) {
  ComicsPages() = {Page(5000), Page(5000)};
  ComicsScene& scene = GetComicsScene();
  currentScene = &scene;
  scene.Enter();
  scene.OnTouchUp(0, 0);
  EXPECT_EQ(scene.currentPage, 1u);
  scene.OnTouchUp(0, 0);
  EXPECT_EQ(pendingScene, nullptr);
  scene.Update();
  EXPECT_EQ(pendingScene, &GetLoadingScene());
  EXPECT_NE(dynamic_cast<MapLoader*>(CurrentLoader()), nullptr);  // not the first launch: the map
}

TEST_F(ComicsTest, EmptyListEndsAtOnceAndMissingAnimationLastsOneFrame) {
  ComicsScene& scene = GetComicsScene();
  currentScene = &scene;
  scene.Enter();
  EXPECT_EQ(FramesUntilLoading(scene), 1);
  pendingScene = nullptr;
  ComicsPages() = {Page(0, "comics_none")};
  scene.Enter();
  EXPECT_EQ(FramesUntilLoading(scene), 1);
}

TEST_F(ComicsTest, ExitHappensOncePerVisit) {
  ComicsPages() = {Page(100)};
  ComicsScene& scene = GetComicsScene();
  currentScene = &scene;
  scene.Enter();
  EXPECT_TRUE(scene.OnBack());  // Escape
  BaseLoader* loader = CurrentLoader();
  ASSERT_NE(loader, nullptr);
  for (int i = 0; i < 10; ++i) scene.Update();  // the exit transition's frames
  EXPECT_TRUE(scene.OnBack());
  EXPECT_EQ(CurrentLoader(), loader);  // no second loader
  EXPECT_EQ(scene.currentPage, 0u);    // the pages stopped
}

TEST_F(ComicsTest, FunnelStepsOnlyOnTheFirstLaunch) {
  ComicsPages() = {Page(100)};
  ComicsScene& scene = GetComicsScene();
  for (bool first : {false, true}) {
    SettingsStore::FirstLaunch = first;
    funnel.steps.clear();
    scene.Enter();
    scene.Leave(false);
    EXPECT_EQ(funnel.steps, first ? (std::vector<int>{0, 1}) : std::vector<int>{});
  }
}

TEST_F(ComicsTest, FirstLaunchWithoutLevelOneFallsBackToTheMap) {
  // The fixture's data has no "level001.lvl": the story still ends, on the map loader.
  SettingsStore::FirstLaunch = true;
  ComicsPages() = {Page(100)};
  ComicsScene& scene = GetComicsScene();
  currentScene = &scene;
  scene.Enter();
  scene.OnTouchUp(0, 0);
  scene.Update();
  EXPECT_EQ(pendingScene, &GetLoadingScene());
  EXPECT_NE(dynamic_cast<MapLoader*>(CurrentLoader()), nullptr);
}

// A page is named on the screen once, with its first frame drawn after the curtains opened (the
// line comes with the frame's swap): scripts take their picture there.
TEST_F(ComicsTest, EachPageIsNamedOnTheScreenOnceTheCurtainsAreOpen) {
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) {
    if (line.find("on screen") != std::string::npos) lines.push_back(line);
  });
  ComicsPages() = {Page(5000), Page(5000)};
  ComicsScene& scene = GetComicsScene();
  currentScene = &scene;
  scene.Enter();
  const auto frame = [&] {
    scene.Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    LogPresentedLines();
  };
  scene.SetTransitionState(BaseScene::kAppearing);
  frame();
  EXPECT_TRUE(lines.empty());  // the curtains still move
  scene.SetTransitionState(BaseScene::kShown);
  frame();
  frame();
  scene.OnTouchUp(0, 0);
  frame();
  frame();
  EXPECT_EQ(lines, (std::vector<std::string>{"comics: page 1 on screen\n", "comics: page 2 on screen\n"}));
  scene.Leave(false);
}

TEST_F(ComicsTest, DrawShowsWhatThePageHas) {
  static Texture back("comics_page1.jpg");
  back.glName = 5;
  Texture* skeletonPage = FindTexture("fixa.png");
  ASSERT_NE(skeletonPage, nullptr);
  struct Case {
    bool picture;
    std::string animation;
    bool expectPicture, expectSkeleton;
  } cases[] = {
      {true, "comics_fix", true, true},
      {false, "comics_fix", false, true},   // no picture: only the animation
      {true, "comics_none", true, false},   // no skeleton: only the picture
  };
  ComicsScene& scene = GetComicsScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    ComicsPage page = Page(1000, c.animation);
    page.back = c.picture ? &back : nullptr;
    ComicsPages() = {page};
    scene.Enter();
    BoundTexture = nullptr;
    renderer.boundTextures.clear();
    scene.Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    bool sawPicture = false, sawSkeleton = false;
    for (Texture* t : renderer.boundTextures) {
      sawPicture |= t == &back;
      sawSkeleton |= t == skeletonPage || (t && t->PageTexture() == skeletonPage);
    }
    EXPECT_EQ(sawPicture, c.expectPicture);
    EXPECT_EQ(sawSkeleton, c.expectSkeleton);
    scene.Leave(false);
  }
}

}  // namespace

namespace {

TEST(MapSeams, AvatarMoveStandsStillWhenTheStoredLevelIsBeyond) {
  Player player;
  Player* saved = LocalPlayer;
  LocalPlayer = &player;
  struct Case {
    std::string stored;
    LevelWithType from, to, expectFrom, expectTo;
  } cases[] = {
      {"level003.lvl", {3, 0}, {4, 0}, {3, 0}, {4, 0}},           // a walk forward
      {"level005.lvl", {3, 0}, {4, 0}, {5, 0}, {5, 0}},           // already beyond: no walk
      {"level004branch.lvl", {3, 0}, {4, 0}, {4, 2}, {4, 2}},     // same number, higher type
      {"", {1, 0}, {2, 0}, {1, 0}, {2, 0}},                       // nothing stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    player.CurrentLevel = c.stored;
    SetMapAvatarMove(c.from, c.to);
    EXPECT_EQ(MapScene()->avatarMoveFrom, c.expectFrom);
    EXPECT_EQ(MapScene()->avatarMoveTo, c.expectTo);
  }
  LocalPlayer = saved;
}

TEST(MapSeams, DeveloperPopupsOpenByNameWithTheirArgument) {
  std::string seen;
  RegisterDeveloperPopup("probe", [&](const std::string& arg, BaseScene&) {
    seen = arg;
    return arg != "refuse";
  });
  EXPECT_TRUE(OpenDeveloperPopup("probe:3", *MapScene()));
  EXPECT_EQ(seen, "3");
  EXPECT_TRUE(OpenDeveloperPopup("probe", *MapScene()));
  EXPECT_EQ(seen, "");
  EXPECT_FALSE(OpenDeveloperPopup("probe:refuse", *MapScene()));
  EXPECT_FALSE(OpenDeveloperPopup("nosuch", *MapScene()));

  std::vector<std::string> unknown;
  EXPECT_EQ(ParseCommandLine({"--popup", "boosterinfo:3"}, unknown).popup, "boosterinfo:3");
  EXPECT_FALSE(ParseCommandLine({"--popup"}, unknown).error.empty());

  // --stop-at [N:]TEXT: the count before the first colon when it is a number, else 1.
  const struct {
    std::string value, text;
    int count;
  } stops[] = {
      {"2:MapScene: arrival state 1,", "MapScene: arrival state 1,", 2},
      {"MapScene: zoom on", "MapScene: zoom on", 1},
      {"0:x", "0:x", 1},
      {":x", ":x", 1},
  };
  for (const auto& c : stops) {
    const CommandLineOptions options = ParseCommandLine({"--stop-at", c.value}, unknown);
    ASSERT_EQ(options.stopAt.size(), 1u) << c.value;
    EXPECT_EQ(options.stopAt[0].text, c.text) << c.value;
    EXPECT_EQ(options.stopAt[0].count, c.count) << c.value;
  }
  // Given again, each stop is kept, in order.
  const CommandLineOptions two = ParseCommandLine({"--stop-at", "comics: page 1", "--stop-at", "3:spinner"}, unknown);
  ASSERT_EQ(two.stopAt.size(), 2u);
  EXPECT_EQ(two.stopAt[0].text, "comics: page 1");
  EXPECT_EQ(two.stopAt[1].text, "spinner");
  EXPECT_EQ(two.stopAt[1].count, 3);
  EXPECT_FALSE(ParseCommandLine({"--stop-at"}, unknown).error.empty());
  EXPECT_FALSE(ParseCommandLine({"--stop-at", "3:"}, unknown).error.empty());
}

// A registered pop-up stands in its slot and opens by name over the scene it is given; one whose
// argument is refused opens nothing and keeps its parent.
TEST_F(FlowTest, RegisteredPopupsTakeTheirSlotAndOpenOverTheGivenScene) {
  BaseScene* const savedSlot = SceneInSlot(SceneSlot::kCredits);
  StandInScene under(90, "under"), popup(91, "probe_popup"), other(92, "probe_other");
  std::string seen;
  RegisterPopup(popup, SceneSlot::kCredits, "probe_popup", [&](const std::string& arg, BaseScene&) {
    seen = arg;
    return arg != "no";
  });
  RegisterPopupEntry(other, "probe_other");
  EXPECT_EQ(SceneInSlot(SceneSlot::kCredits), &popup);
  currentScene = &under;

  EXPECT_FALSE(OpenDeveloperPopup("probe_popup:no", under));
  EXPECT_EQ(seen, "no");
  EXPECT_EQ(popup.parent, nullptr);
  EXPECT_EQ(pendingScene, nullptr);

  EXPECT_TRUE(OpenDeveloperPopup("probe_popup:yes", under));
  EXPECT_EQ(popup.parent, &under);
  EXPECT_EQ(pendingScene, &popup);

  EXPECT_TRUE(OpenDeveloperPopup("probe_other:ignored", under));  // no check: any argument goes
  EXPECT_EQ(other.parent, &under);
  EXPECT_EQ(pendingScene, &other);

  OpenSceneOver(popup, nullptr);
  EXPECT_EQ(popup.parent, nullptr);
  EXPECT_EQ(pendingScene, &popup);

  RegisterSceneSlot(SceneSlot::kCredits, savedSlot);
  RegisterDeveloperPopup("probe_popup", [](const std::string&, BaseScene&) { return false; });
  RegisterDeveloperPopup("probe_other", [](const std::string&, BaseScene&) { return false; });
}

}  // namespace

// A prefetched picture of the data folder is read by the background worker when it comes to it,
// not by the frame thread as it is asked for, and goes up as before; one gone by then is loaded as
// a one-call load is, which says so. Save-folder files and names the store lacks are read by the
// frame thread.
TEST_F(FlowTest, PrefetchedDataPicturesAreReadOnTheWorker) {
  const std::filesystem::path root = UseFreshFolders("worker_reads");
  Bytes red(32 * 32 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  const Bytes png = EncodePng(32, 32, 6, 8, red);
  for (const std::filesystem::path& file : {root / "data" / "far.png", root / "data" / "gone.png", root / "save" / "near.png"})
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
  GetStore().Init();
  const TextureServices& services = GetTextureServices();
  EXPECT_NE(services.WorkerFilePath("far.png").find("far.png"), std::string::npos);
  EXPECT_EQ(services.WorkerFilePath("near.png"), "");
  EXPECT_EQ(services.WorkerFilePath("nothing.png"), "");

  HeldWorker blocker;
  Texture far("far.png"), gone("gone.png");
  PrefetchTexture(&far);
  PrefetchTexture(&gone);
  std::filesystem::remove(root / "data" / "gone.png");  // before the worker reads it
  blocker.Release();
  while (PendingTexturePrefetches() > 0) {
    PumpTexturePrefetches(ClockMilliseconds() + 2);
    std::this_thread::yield();
  }
  EXPECT_TRUE(far.IsLoaded());
  EXPECT_EQ(far.imageWidth, 32);
  EXPECT_FALSE(gone.IsLoaded());
  EXPECT_TRUE(gone.loadFailed);
  for (Texture* t : {&far, &gone}) GetTextureServices().DeleteTexture(t);
  std::filesystem::remove_all(root);
}
