// The in-game scene on the shipped layouts and skeletons, drawn into a recording renderer: the
// skeleton's slots stand where the layout rectangles do on every screen shape, its states move
// the HUD and the task panel, the HUD draws in its order, and the chain-task label follows the
// chain being drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../common/FieldProbe.h"
#include "../common/ShippedData.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Engine/Math/RectUtil.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/match3/PQField.h"
#include "game/core/model/TileSize.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/GameSceneRules.h"
#include "game/scenes/tutorial/TutorialBoard.h"

namespace {

// The screen rectangle a draw covers.
FloatRect Bounds(const RecordingRenderer::Draw& d) {
  FloatRect r(1e9f, 1e9f, -1e9f, -1e9f);
  for (const Vertex& v : d.vertices) {
    r.x0 = std::min(r.x0, v.x), r.y0 = std::min(r.y0, v.y);
    r.x1 = std::max(r.x1, v.x), r.y1 = std::max(r.y1, v.y);
  }
  return r;
}

bool Near(const FloatRect& a, const FloatRect& b, float tolerance) {
  return std::fabs(a.x0 - b.x0) <= tolerance && std::fabs(a.y0 - b.y0) <= tolerance &&
         std::fabs(a.x1 - b.x1) <= tolerance && std::fabs(a.y1 - b.y1) <= tolerance;
}

class GameSceneLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = ShippedData::Locate();
    if (data_.folder.empty()) return;
    savedData_ = DataFolder();
    savedSave_ = SaveFolder();
    DataFolder() = data_.folder;
    SaveFolder() = "/nonexistent-pq-save/";
    savedRenderer_ = MainRenderer;
    MainRenderer = &renderer_;
    GetStore().Init();
    InitTextureHost();
    CreateAllTextures();
    std::string desc;
    std::vector<std::string> fonts;
    if (GetStore().ReadText("fonts.desc", desc, true) && ScriptReader(desc).GetStringList("Fonts", fonts))
      LoadFonts(fonts);
  }
  static void TearDownTestSuite() {
    DestroyFonts();
    FreeAnimations();
    FreeAtlases();
    DestroyTextures();
    DataFolder() = savedData_;
    SaveFolder() = savedSave_;
    MainRenderer = savedRenderer_;
    data_.Remove();
  }
  void SetUp() override {
    if (!data_.error.empty()) FAIL() << data_.error;
    if (data_.folder.empty()) GTEST_SKIP() << "no data folder";
    MainRenderer = &renderer_;
    SetLogCapture([](const std::string&) {});
    frameStep = 16;
    CurrentLevel = Level{};
    CurrentLevel.moveLimit = 20;
    CurrentLevel.completeScore = 100;
    CurrentLevel.silverScore = 200;
    CurrentLevel.goldScore = 300;
    currentScene = pendingScene = nullptr;
    UseScreen(800, 1280);
  }
  // A new board running under the scene, with the game's tutorial; a whole one has a chip in
  // every cell (its widest).
  static PQField* UseNewField(bool whole = false) {
    auto* field = new PQField();
    Probe(*field).tutorial = &TheGameFieldTutorial();
    if (whole)
      for (Tile& tile : Probe(*field).tiles) tile.kind = 0;
    SetCurrentField(field);
    return field;
  }
  void TearDown() override {
    if (data_.folder.empty()) return;
    GameScene& scene = GetGameScene();
    scene.ReleaseLayoutAnimation();
    GUIElementRegistry::DestroyAll();
    scene.pauseButton = scene.applyButton = scene.cancelButton = scene.alchemyLogButton = nullptr;
    scene.actionButtons.clear();
    scene.scoreControl = nullptr;
    scene.controlsCreated = false;
    DeleteCurrentField();
    currentScene = pendingScene = nullptr;
    SetLogCapture(nullptr);
  }

  // The scene's controls and layout animation let go, so the next screen places them anew.
  static void DropControls() {
    GameScene& scene = GetGameScene();
    GUIElementRegistry::DestroyAll();
    scene.pauseButton = scene.applyButton = scene.cancelButton = scene.alchemyLogButton = nullptr;
    scene.actionButtons.clear();
    scene.scoreControl = nullptr;
    scene.controlsCreated = false;
    scene.ReleaseLayoutAnimation();
  }

  // The scene on a w x h screen, its board placed and its HUD at rest.
  static void PlaceHudAtRest(PQField* field, int w, int h) {
    GameScene& scene = GetGameScene();
    UseScreen(w, h);
    scene.PlaceBoard();
    field->OnLayoutChanged();
    scene.PlayStateAnimation({"active", 0, true});
    scene.layoutAnimation->AdvanceAndApply(0.1f);
  }

  // The scene's layout for a w x h screen, without a layout animation.
  static void UseScreen(int w, int h) {
    ScreenWidth = (float)w;
    ScreenHeight = (float)h;
    TileSize = ComputeTileSizeFor(w, h);
    GameScene& scene = GetGameScene();
    scene.ReleaseLayoutAnimation();
    scene.layoutScreenSize = {-1, -1};
    scene.LoadLayout(true);
    LoadAnimationsFile("game_scenes.ani");
  }
  static std::string SkeletonName() { return ScreenHeight > ScreenWidth ? "scene_gamescene_v" : "scene_gamescene_h"; }

  std::vector<RecordingRenderer::Draw> DrawScene() {
    renderer_.draws.clear();
    GetGameScene().Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    return renderer_.draws;
  }

  static ShippedData data_;
  static std::string savedData_, savedSave_;
  static RecordingRenderer renderer_;
  static Renderer* savedRenderer_;
};
ShippedData GameSceneLayout::data_;
std::string GameSceneLayout::savedData_, GameSceneLayout::savedSave_;
RecordingRenderer GameSceneLayout::renderer_;
Renderer* GameSceneLayout::savedRenderer_ = nullptr;

TEST_F(GameSceneLayout, SkeletonSlotsStandOnTheLayoutRectanglesOnEveryScreen) {
  GameScene& scene = GetGameScene();
  const struct {
    int w, h;
  } screens[] = {{800, 1280}, {720, 1600}, {1280, 800}, {1024, 768}, {1000, 1000}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    UseScreen(s.w, s.h);
    std::vector<std::pair<std::string, FloatRect>> fallback;
    for (const auto& c : scene.layoutControls) fallback.push_back({c.name, scene.HudRect(c.name)});
    scene.PlayStateAnimation({"active", 0, true});
    ASSERT_NE(scene.layoutAnimation, nullptr);
    EXPECT_EQ(scene.layoutAnimation->name, SkeletonName());
    int slots = 0;
    const float tolerance = 0.01f * std::min(ScreenWidth, ScreenHeight);
    for (const auto& [name, rect] : fallback) {
      const FloatRect slot = scene.layoutAnimation->GetSlotRect(name, {0, 0});
      // A piece of another layout; the border is the skeleton's measure, not a piece.
      if ((slot.Width() == 0 && slot.Height() == 0) || name == "rect_scene_border") continue;
      ++slots;
      const FloatRect placed = scene.HudRect(name);
      EXPECT_TRUE(Near(placed, rect, tolerance)) << name << ": slot " << placed.x0 << "," << placed.y0 << " "
                                                 << placed.x1 << "," << placed.y1 << " layout " << rect.x0 << ","
                                                 << rect.y0 << " " << rect.x1 << "," << rect.y1;
    }
    EXPECT_GE(slots, 79);  // every rectangle of the scene's own layout
    // Every state the scene plays.
    std::vector<std::string> states = {"activate", "active", "deactivate", "inactive", "more_tasks_activate"};
    for (bool score : {false, true})
      for (int remaining : {0, 2}) states.push_back(game_rules::TaskCompleteAnimationName(score, remaining));
    for (const std::string& state : states) EXPECT_TRUE(scene.layoutAnimation->HasAnimation(state)) << state;
    scene.ReleaseLayoutAnimation();
  }
}

TEST_F(GameSceneLayout, TheHiddenStatesTakeTheHudOffTheScreen) {
  GameScene& scene = GetGameScene();
  for (bool tall : {true, false}) {
    SCOPED_TRACE(tall ? "tall" : "wide");
    UseScreen(tall ? 800 : 1280, tall ? 1280 : 800);
    scene.UpdateControls();
    const Vec2 pauseAtRest = scene.pauseButton->position;
    scene.PlayStateAnimation({"inactive", 0, false});
    scene.layoutAnimation->AdvanceAndApply(0.2f);
    scene.UpdateControls();
    const FloatRect top = scene.HudRect("mount_up");
    const Vec2 pause = scene.pauseButton->position;
    if (tall) {
      EXPECT_LE(top.y1, 0);
      EXPECT_GE(pause.y - scene.pauseButton->size.y / 2, ScreenHeight);
    } else {
      EXPECT_LE(top.x1, 0);
      EXPECT_GE(pause.x - scene.pauseButton->size.x / 2, ScreenWidth);
    }
    // Half-way in, the HUD is on its way back; at "active" the button is where it started.
    scene.PlayStateAnimation({"activate", 0, false});
    scene.layoutAnimation->AdvanceAndApply(0.25f);
    scene.UpdateControls();
    const Vec2 halfway = scene.pauseButton->position;
    EXPECT_GT(std::fabs(halfway.x - pauseAtRest.x) + std::fabs(halfway.y - pauseAtRest.y), 10.0f);
    scene.PlayStateAnimation({"active", 0, true});
    scene.layoutAnimation->AdvanceAndApply(0.1f);
    scene.UpdateControls();
    EXPECT_NEAR(scene.pauseButton->position.x, pauseAtRest.x, 1.0f);
    EXPECT_NEAR(scene.pauseButton->position.y, pauseAtRest.y, 1.0f);
    GUIElementRegistry::DestroyAll();
    scene.pauseButton = scene.applyButton = scene.cancelButton = nullptr;
    scene.actionButtons.clear();
    scene.scoreControl = nullptr;
    scene.ReleaseLayoutAnimation();
  }
}

TEST_F(GameSceneLayout, TheAlchemyLogsButtonIsThereForTheWholeVisitOrNotAtAll) {
  // An alchemy level whose win unlocks the log (recorded as its last task is made): the controls
  // placed again in the finale grow no log button over the boosters' row; a visit that starts
  // with the log open has it from the start.
  GameScene& scene = GetGameScene();
  const int32_t savedUnlock = gameplayParams.AlchemyLogUnlockedLevel;
  gameplayParams.AlchemyLogUnlockedLevel = 1;
  LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2}\n Alchemy = {1}\n}\n"));
  CurrentLevel = Level{};
  CurrentLevel.mode = kModeAlchemy;
  UseScreen(1280, 800);
  scene.UpdateControls();
  EXPECT_EQ(scene.alchemyLogButton, nullptr);
  LevelPacks.packs[0]->Alchemy[0].progress = 2;  // the win, recorded at the last task
  scene.UpdateControls();
  EXPECT_EQ(scene.alchemyLogButton, nullptr) << "a log button grown in the finale";
  GUIElementRegistry::DestroyAll();
  scene.pauseButton = scene.applyButton = scene.cancelButton = scene.alchemyLogButton = nullptr;
  scene.actionButtons.clear();
  scene.controlsCreated = false;
  scene.UpdateControls();
  EXPECT_NE(scene.alchemyLogButton, nullptr) << "the next visit, the log open";
  gameplayParams.AlchemyLogUnlockedLevel = savedUnlock;
  ClearLevelPacks();
  CurrentLevel = Level{};
}

// The alchemy boosters' countdowns ("03:59:12", "01:59:12") stand each centred under its button
// on every window shape, with the log's button beside them and without: in a tall window the row's
// buttons make way for the pills (the pills once stood 23 px right of their buttons there, pushed
// off the panel's left end).
TEST_F(GameSceneLayout, EachAlchemyCountdownStandsCentredUnderItsButton) {
  GameScene& scene = GetGameScene();
  const BoosterHost savedBoosters = boosterHost;
  const GameplayParams savedParams = gameplayParams;
  gameplayParams.BoosterRefillTime.resize(10, 0);
  gameplayParams.BoosterRefillTime[8] = 240;
  gameplayParams.BoosterRefillTime[9] = 120;
  for (int id : {8, 9}) {
    BoosterState& b = boosterHost.boosters[id];
    b.unlocked = true;
    b.count = 0;
    b.timer.now = 1000000;
    b.timer.time = b.timer.now - 48;
  }
  CurrentLevel = Level{};
  CurrentLevel.mode = kModeAlchemy;
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& l) { lines.push_back(l); });
  const struct {
    int w, h;
  } screens[] = {{1280, 800}, {1024, 768}, {1920, 1080}, {800, 1280}};
  for (const auto& s : screens)
    for (int unlock : {0, 99}) {  // the log's button shown, then not
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (unlock ? " without the log" : " with the log"));
      gameplayParams.AlchemyLogUnlockedLevel = unlock;
      UseScreen(s.w, s.h);
      scene.PlayStateAnimation({"active", 0, true});
      scene.layoutAnimation->AdvanceAndApply(0.1f);
      scene.UpdateControls();
      ASSERT_EQ(scene.actionButtons.size(), 2u);
      ASSERT_EQ(scene.alchemyLogButton != nullptr, unlock == 0);
      lines.clear();
      const int savedState = scene.state;
      scene.state = BaseScene::kShown;
      scene.DrawActionButtons();
      scene.state = savedState;
      FlushDrawing();
      for (const GameScene::InGameActionButton& a : scene.actionButtons) {
        const std::string name = "GameScene: pill badge" + std::to_string(a.action) + " at ";
        FloatRect pill;
        for (const std::string& l : lines)
          if (l.rfind(name, 0) == 0)
            std::sscanf(l.c_str() + name.size(), "%f,%f,%f,%f", &pill.x0, &pill.y0, &pill.x1, &pill.y1);
        ASSERT_GT(pill.Width(), 0) << "no pill for booster " << a.action;
        const FloatRect button = a.button->NormalRect();
        EXPECT_NEAR(pill.Center().x, button.Center().x, 1.0f) << "booster " << a.action;
        EXPECT_GT(pill.Width(), button.Width()) << "a countdown wider than its button";
        if (scene.alchemyLogButton) {
          const FloatRect log = scene.alchemyLogButton->NormalRect();
          EXPECT_FALSE(log.x0 < button.x1 && button.x0 < log.x1 && log.y0 < button.y1 && button.y0 < log.y1);
        }
      }
      DropControls();
    }
  SetLogCapture([](const std::string&) {});
  boosterHost = savedBoosters;
  gameplayParams = savedParams;
  CurrentLevel = Level{};
}

TEST_F(GameSceneLayout, TaskAndMoreTasksStatesPlayAndEndInActive) {
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField();
  scene.PlayStateAnimation({"active", 0, true});
  ASSERT_NE(scene.layoutAnimation, nullptr);
  auto run = [&](float seconds) {
    for (float t = 0; t < seconds; t += 0.016f) scene.layoutAnimation->Update(16.0f);
  };
  const FloatRect first = scene.HudRect("rect_goal_mount1"), second = scene.HudRect("rect_goal_mount2");
  CurrentLevel.goal.taskState = 2;
  CurrentLevel.goal.firstVisibleTask = 0;
  scene.UpdateTaskPanel();
  EXPECT_EQ(CurrentLevel.goal.taskState, 3);
  EXPECT_EQ(scene.layoutAnimation->GetAnimationName().rfind("complete_task", 0), 0u);
  run(0.3f);
  // The finished task's mount shrinks; the next one is on its way to its place.
  EXPECT_LT(scene.HudRect("rect_goal_mount1").Width(), first.Width() * 0.9f);
  const float x = scene.HudRect("rect_goal_mount2").Center().x;
  EXPECT_LT(x, second.Center().x - 1);
  EXPECT_GT(x, first.Center().x + 1);
  EXPECT_EQ(CurrentLevel.goal.taskState, 3);
  run(0.5f);
  EXPECT_EQ(CurrentLevel.goal.taskState, 4);
  EXPECT_EQ(CurrentLevel.goal.firstVisibleTask, 1);
  EXPECT_EQ(scene.layoutAnimation->GetAnimationName(), "active");
  EXPECT_TRUE(Near(scene.HudRect("rect_goal_mount2"), second, 1.0f));

  Probe(*field).moreTasksState = 1;
  scene.UpdateMoreTasksAnimation();
  EXPECT_EQ(Probe(*field).moreTasksState, 2);
  EXPECT_EQ(scene.layoutAnimation->GetAnimationName(), "more_tasks_activate");
  run(0.8f);
  EXPECT_EQ(scene.layoutAnimation->GetAnimationName(), "active");
}

TEST_F(GameSceneLayout, HudDrawsFrameThenPanelsThenButtonsThenTheIntro) {
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField();
  CurrentLevel.gradientTexture = FindTexture("white.png");
  if (!CurrentLevel.gradientTexture) CurrentLevel.gradientTexture = scene.FindControl("mount_up")->texture;
  scene.UpdateControls();
  ASSERT_NE(scene.pauseButton, nullptr);
  scene.firstFrame = false;
  Probe(*field).state = kStateIntro;
  const std::vector<RecordingRenderer::Draw> draws = DrawScene();
  const float tolerance = 2.0f;
  auto first = [&](const FloatRect& r) {
    for (size_t i = 0; i < draws.size(); ++i)
      if (Near(Bounds(draws[i]), r, tolerance)) return (int)i;
    return -1;
  };
  const Vec2 p = scene.pauseButton->position, half = scene.pauseButton->size * 0.5f;
  const int gradientUp = first(scene.HudRect("rect_gradient_up"));
  const int gradientDown = first(scene.HudRect("rect_gradient_down"));
  const int mountUp = first(scene.HudRect("mount_up"));
  const int scoreMount = first(scene.HudRect("rect_mount_score"));
  const int moves = first(scene.HudRect("tp_mount"));
  const int pause = first(FloatRect(p.x - half.x, p.y - half.y, p.x + half.x, p.y + half.y));
  const int dimming = first(FloatRect(0, 0, ScreenWidth, ScreenHeight));
  for (int i : {gradientUp, gradientDown, mountUp, scoreMount, moves, pause, dimming}) ASSERT_GE(i, 0);
  EXPECT_LT(gradientUp, mountUp);  // the frame: gradients under the mounts
  EXPECT_LT(gradientDown, mountUp);
  EXPECT_LT(mountUp, scoreMount);
  EXPECT_LT(scoreMount, moves);  // the panels over the frame
  EXPECT_LT(moves, pause);       // the buttons over the panels
  EXPECT_LT(pause, dimming);   // the level-start presentation over everything
  // The top gradient runs from the screen edge's colour to nothing towards the board.
  const RecordingRenderer::Draw& up = draws[gradientUp];
  uint8_t edge = 0, inner = 255;
  for (const Vertex& v : up.vertices) (v.y < Bounds(up).Center().y ? edge : inner) = v.a;
  EXPECT_GT(edge, 100);
  EXPECT_EQ(inner, 0);

  // A level without its own gradient has none in the frame either.
  CurrentLevel.gradientTexture = nullptr;
  Probe(*field).state = kStateWaitInput;
  const std::vector<RecordingRenderer::Draw> plain = DrawScene();
  for (const RecordingRenderer::Draw& d : plain) EXPECT_FALSE(Near(Bounds(d), scene.HudRect("rect_gradient_up"), tolerance));
}

TEST_F(GameSceneLayout, TheClockHandTurnsAboutTheClocksCentre) {
  // An eighth of the time used: the hand is the clock's piece turned an eighth about its dial's
  // centre, on every shape (it was turned about the window's corner and showed there, under the
  // pause too); the dial stands above the time's place, off the digits.
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField();
  scene.firstFrame = false;
  Probe(*field).state = kStateWaitInput;
  CurrentLevel.moveLimit = 0;
  CurrentLevel.timeLimit = 80;
  CurrentLevel.elapsedTime = 10;
  for (const auto& [w, h] : {std::pair{1280, 800}, {1024, 768}, {1920, 1080}, {800, 1280}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    UseScreen(w, h);
    scene.UpdateControls();
    const game_rules::ClockPlaces clock = game_rules::TimedClockPlaces(scene.HudRect("tp_mount"));
    const FloatRect piece = clock.dial;
    EXPECT_LE(piece.y1, clock.text.y0);
    const Vec2 c = piece.Center();
    const float reach = (piece.Width() + piece.Height()) / 2 / std::sqrt(2.0f);
    const FloatRect turned(c.x - reach, c.y - reach, c.x + reach, c.y + reach);
    int upright = 0, eighth = 0;
    for (const RecordingRenderer::Draw& d : DrawScene()) {
      upright += Near(Bounds(d), piece, 1.0f);
      eighth += Near(Bounds(d), turned, 1.0f);
    }
    EXPECT_GE(upright, 1) << "the clock's piece";
    EXPECT_EQ(eighth, 1) << "the hand, turned an eighth";
  }
}

TEST_F(GameSceneLayout, TheGoalsAndTheirCountsStandOnTheColumnsFace) {
  // A score goal and two others (level 10): the layout's row for three reaches past the column's
  // left edge and was moved in only as far as the column's rim, the score's "3000" on it. Each
  // goal stands on the face, its count a tenth of its height inside.
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField();
  scene.firstFrame = false;
  Probe(*field).state = kStateWaitInput;
  Probe(*field).introCount = 1;
  CurrentLevel.mode = 1;
  CurrentLevel.scoreRequired = true;
  CurrentLevel.goal.parts.assign(3, LevelGoalPart{});
  for (LevelGoalPart& part : CurrentLevel.goal.parts) part.iconName = "goal_score", part.required = 20;
  CurrentLevel.goal.parts[0].required = 3000;
  for (const auto& [w, h] : {std::pair{1280, 800}, {1024, 768}, {1920, 1080}, {1600, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    UseScreen(w, h);
    scene.UpdateControls();
    DrawScene();
    const FloatRect face = scene.GoalFaceRect();
    std::vector<FloatRect> goals;
    scene.hudGoalPanel.GetPartRects(3, goals);
    ASSERT_GE(goals.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_TRUE(goals[i].x0 >= face.x0 && goals[i].x1 <= face.x1 && goals[i].y0 >= face.y0 && goals[i].y1 <= face.y1)
          << "goal " << i + 1 << " at " << goals[i].x0 << "," << goals[i].y0 << " " << goals[i].x1 << "," << goals[i].y1;
    ASSERT_EQ(scene.hudGoalPanel.Labels().size(), 3u);
    for (const LevelGoalPanel::Label& l : scene.hudGoalPanel.Labels()) {
      const FloatRect& t = l.text.box;
      const float room = std::min({t.x0 - face.x0, t.y0 - face.y0, face.x1 - t.x1, face.y1 - t.y1});
      EXPECT_GE(room, t.Height() / 10) << "count " << l.part + 1 << " at " << t.x0 << "," << t.y0 << " " << t.x1 << ","
                                       << t.y1 << ", the face at " << face.x0 << "," << face.y0;
    }
  }
}

TEST_F(GameSceneLayout, GoalPanelOnlyOnceTheBoardShowsItOnBothBoards) {
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField();
  scene.UpdateControls();
  scene.firstFrame = false;
  CurrentLevel.goal.parts.assign(1, LevelGoalPart{});
  // An icon its count stands over (a score's star stands above its count, smaller than its place).
  CurrentLevel.goal.parts[0].iconName = "goal_tile1";
  CurrentLevel.goal.parts[0].required = 10;
  auto mountDrawn = [&] {  // the goal's icon on its mount
    const std::vector<RecordingRenderer::Draw> draws = DrawScene();
    std::vector<FloatRect> rects;
    scene.hudGoalPanel.GetPartRects(1, rects);
    for (const RecordingRenderer::Draw& d : draws)
      if (!rects.empty() && Near(Bounds(d), rects[0], 2.0f)) return true;
    return false;
  };
  Probe(*field).state = kStateWaitInput;
  for (int mode : {0, (int)kModeAlchemy}) {
    CurrentLevel.mode = mode;
    Probe(*field).introCount = 0;  // the opening drop: the goal flight has not landed
    EXPECT_FALSE(mountDrawn()) << mode;
    Probe(*field).introCount = 1;
    EXPECT_TRUE(mountDrawn()) << mode;
  }
}

TEST_F(GameSceneLayout, TheBoardsFrameKeepsClearOfTheHudOnEveryShape) {
  // A whole 7 x 7 field (its widest), placed as the scene places it, against the HUD's two
  // columns (bars on a tall window); the frame stays in the window.
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField(true);
  const struct {
    int w, h;
  } screens[] = {{1280, 1024}, {1024, 768}, {1280, 800}, {1920, 1080}, {1000, 1000},
                 {2560, 1080}, {800, 1280}, {1024, 1280}, {720, 1600}, {320, 240}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    UseScreen(s.w, s.h);
    scene.PlaceBoard();
    field->OnLayoutChanged();
    const FloatRect frame = field->FrameBounds();
    ASSERT_GT(frame.Width(), 7 * TileSize);
    // Across a tall window the widest row's band meets the window's edge (a third of a pixel).
    EXPECT_GE(frame.x0, -1);
    EXPECT_GE(frame.y0, -1);
    EXPECT_LE(frame.x1, ScreenWidth + 1);
    EXPECT_LE(frame.y1, ScreenHeight + 1);
    for (const char* band : {"mount_up", "mount_down"}) {
      const FloatRect r = scene.HudRect(band);
      EXPECT_FALSE(RectsOverlap(frame, r)) << band << " at " << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1
                                           << ", the frame at " << frame.x0 << "," << frame.y0 << " " << frame.x1
                                           << "," << frame.y1;
    }
  }
}

TEST_F(GameSceneLayout, TheLevelGoalCharacterPlaysBelowTheGoalsDuringTheIntro) {
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField();
  scene.firstFrame = false;
  LoadAnimationsFile("characters.ani");
  Probe(*field).state = kStateIntro;
  const size_t without = DrawScene().size();
  field->StartIntroAnimation();
  SkeletalAnimation* character = FindPlayingAnimation("character_fire", "levelgoal1");
  ASSERT_NE(character, nullptr);
  EXPECT_GT(DrawScene().size(), without);
  // Across at the board's middle, down in the band between the goals' counts and the board's
  // bottom: not under the goals at the screen's middle.
  const FloatRect board = scene.BoardBox();
  float goalsBottom = ScreenHeight / 2.0f;
  for (const char* goal : {"rect_ls_goal_num", "rect_ls_goal_mount1", "rect_ls_goal_mount4"})
    goalsBottom = std::max(goalsBottom, scene.IntroRect(goal).y1);
  const float bottom = board.y1 > goalsBottom ? board.y1 : ScreenHeight;
  EXPECT_NEAR(character->position.x, board.Center().x, 1.0f);
  EXPECT_NEAR(character->position.y, (goalsBottom + bottom) / 2, 1.0f);
  EXPECT_GT(character->position.y, goalsBottom);
  field->StopIntroAnimation();
}

TEST_F(GameSceneLayout, TheIntroStandsCentredOverTheBoardOnEveryShape) {
  // The heading, the goals' row and the character share the board's centre across; the layout
  // places them for a 4:3 screen, the board stands at the window's centre on every shape. A board
  // whose open cells lie off its centre takes the group along.
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField(true);
  scene.firstFrame = false;
  LoadAnimationsFile("characters.ani");
  const struct {
    int w, h;
  } screens[] = {{1024, 768}, {1280, 800}, {1920, 1080}, {1600, 1000}, {1280, 1024}, {800, 1280}};
  for (bool lopsided : {false, true}) {
    if (lopsided)
      for (int r = 0; r < kBoardSize; ++r) Probe(*field).tiles[(size_t)(r * kBoardSize)].kind = kKindOutside;
    for (const auto& s : screens) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (lopsided ? " lopsided" : ""));
      UseScreen(s.w, s.h);
      scene.PlaceBoard();
      field->OnLayoutChanged();
      const float centre = field->FrameBounds().Center().x;
      if (!lopsided) {
        EXPECT_NEAR(centre, ScreenWidth / 2, 1.0f);
      }
      EXPECT_NEAR(scene.IntroRect("rect_ls_goal_header").Center().x, centre, 1.0f);
      EXPECT_NEAR(scene.IntroRect("rect_ls_goal").Center().x, centre, 1.0f);
      // Its height on the screen is the layout's.
      EXPECT_NEAR(scene.IntroRect("rect_ls_goal").Center().y, scene.HudRect("rect_ls_goal").Center().y, 0.01f);
      Probe(*field).state = kStateIntro;
      field->StartIntroAnimation();
      DrawScene();
      SkeletalAnimation* character = FindPlayingAnimation("character_fire", "levelgoal1");
      ASSERT_NE(character, nullptr);
      EXPECT_NEAR(character->position.x, centre, 1.0f);
      // Below the goals and their counts, on the screen.
      for (const char* goal : {"rect_ls_goal_mount1", "rect_ls_goal_num"})
        EXPECT_GT(character->position.y, scene.IntroRect(goal).y1) << goal;
      EXPECT_LT(character->position.y, ScreenHeight);
      field->StopIntroAnimation();
    }
  }
}

TEST_F(GameSceneLayout, EveryBoosterBadgeIsDrawnInsideTheWindow) {
  // Five in-game boosters, the lowest one counting down to a free one; on every window shape
  // each badge's glyphs stay on the screen.
  GameScene& scene = GetGameScene();
  UseNewField();
  const BoosterHost saved = boosterHost;
  for (int id = 3; id <= 7; ++id) {
    boosterHost.boosters[id].unlocked = true;
    boosterHost.boosters[id].count = id == 7 ? 0 : 12;
  }
  const struct {
    int w, h;
  } screens[] = {{1280, 800}, {1024, 768}, {1920, 1080}, {800, 1280}, {720, 1600}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    UseScreen(s.w, s.h);
    scene.PlayStateAnimation({"active", 0, true});
    scene.layoutAnimation->AdvanceAndApply(0.1f);
    scene.UpdateControls();
    ASSERT_EQ(scene.actionButtons.size(), 5u);
    renderer_.draws.clear();
    scene.DrawActionButtons();
    FlushDrawing();
    ASSERT_FALSE(renderer_.draws.empty());
    for (const RecordingRenderer::Draw& d : renderer_.draws) {
      const FloatRect r = Bounds(d);
      EXPECT_GE(r.x0, 0);
      EXPECT_GE(r.y0, 0);
      EXPECT_LE(r.x1, ScreenWidth);
      EXPECT_LE(r.y1, ScreenHeight);
    }
    DropControls();
  }
  boosterHost = saved;
}

TEST_F(GameSceneLayout, TheDiamondsCounterStandsByTheRestingHudWhateverTheSlide) {
  // The counter is placed once as the scene comes in: from the HUD's hidden pose (back from the
  // pause) or half-way in, it stands where it stands with the HUD at rest, off the pause button.
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField(true);
  const struct {
    int w, h;
  } screens[] = {{1280, 800}, {1024, 768}, {1600, 1000}, {1920, 1080}, {800, 1280}};
  LoadAnimationsFile("common.ani");  // the resource bar's counters
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    PlaceHudAtRest(field, s.w, s.h);
    const Vec2 atRest = scene.GetDiamondsBarPosition();
    for (const char* state : {"inactive", "activate"}) {
      scene.PlayStateAnimation({state, 0, false});
      scene.layoutAnimation->AdvanceAndApply(0.05f);
      const Vec2 sliding = scene.GetDiamondsBarPosition();
      EXPECT_NEAR(sliding.x, atRest.x, 0.5f) << state;
      EXPECT_NEAR(sliding.y, atRest.y, 0.5f) << state;
    }
    scene.ReleaseLayoutAnimation();
  }
}

TEST_F(GameSceneLayout, TheDiamondsCounterKeepsOffTheBoostersColumnOnEveryShape) {
  // Five boosters: the column whole. The counter stands off the column's rim, a fifth of its
  // height from the pause button (and its mount), every booster and the ring a tutorial lights
  // round one; the column stays on the screen, its buttons on it.
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField(true);
  const BoosterHost saved = boosterHost;
  for (int id = 3; id <= 7; ++id) boosterHost.boosters[id].unlocked = true;
  LoadAnimationsFile("common.ani");  // the resource bar's counters
  const struct {
    int w, h;
  } screens[] = {{1280, 800}, {1024, 768}, {1366, 768}, {1920, 1080}, {1280, 1024}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    PlaceHudAtRest(field, s.w, s.h);
    scene.UpdateControls();
    ASSERT_EQ(scene.actionButtons.size(), 5u);
    const FloatRect counter = Normalised(DiamondsCounterBounds(scene.GetDiamondsBarPosition()));
    const FloatRect column = Normalised(scene.ActionPanelRect());
    ASSERT_GT(counter.Height(), 0);
    const float room = 0.2f * counter.Height();
    auto gap = [](const FloatRect& a, const FloatRect& b) {
      return std::max(std::max(b.x0 - a.x1, a.x0 - b.x1), std::max(b.y0 - a.y1, a.y0 - b.y1));
    };
    EXPECT_GE(gap(counter, column), 4) << "counter over the column's rim";
    EXPECT_GE(column.y0, 0);
    EXPECT_LE(column.y1, ScreenHeight);
    std::vector<std::pair<std::string, FloatRect>> near = {{"pause", scene.pauseButton->NormalRect()},
                                                          {"pause mount", scene.HudRect("rect_mount_pause")}};
    for (const GameScene::InGameActionButton& a : scene.actionButtons) {
      const FloatRect b = Normalised(a.button->NormalRect());
      near.emplace_back("booster" + std::to_string(a.action), b);
      near.emplace_back("ring of booster" + std::to_string(a.action),
                        Moved(scene.HudRect("ingame_tutorial"), a.button->position - scene.HudRect("rect_ingame3").Center()));
      EXPECT_TRUE(b.x0 >= column.x0 && b.x1 <= column.x1 && b.y0 >= column.y0 && b.y1 <= column.y1)
          << a.action << " off its column";
    }
    for (const auto& [name, r] : near) EXPECT_GE(gap(counter, Normalised(r)), room) << name;
    DropControls();
  }
  boosterHost = saved;
}

TEST(GameSceneGoals, TheAlchemyColumnEndsWhereTheBandEnds) {
  const FloatRect column(5, 4, 148, 796), bar(4, 5, 1276, 150);
  const struct {
    const char* what;
    FloatRect band;
    Vec2 offset;
    FloatRect expected;
  } cases[] = {
      {"two goals: starts lower", column, {0, 125}, {5, 129, 148, 796}},
      {"four goals: the whole band", column, {0, 0}, column},
      {"more goals than places: never longer", column, {0, -60}, column},
      {"an offset past the band: empty", column, {0, 900}, {5, 796, 148, 796}},
      {"a bar along the top: starts further right", bar, {300, 0}, {304, 5, 1276, 150}},
  };
  for (const auto& c : cases) EXPECT_EQ(game_rules::ShortenedGoalColumn(c.band, c.offset), c.expected) << c.what;
}

TEST(GameSceneGoals, AShortenedBandShowsBothEndsUnstretched) {
  const FloatRect full(5, 4, 148, 796);
  // Two halves at the picture's own scale: the top half of the picture over the shown top half,
  // its bottom half over the shown bottom half.
  const FloatRect shown(5, 129, 148, 796);
  const std::vector<game_rules::PiecePart> parts = game_rules::ShortenedPieceParts(shown, full);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].rect.y0, shown.y0);
  EXPECT_EQ(parts[0].uv.y0, 0);
  EXPECT_EQ(parts[1].rect.y1, shown.y1);
  EXPECT_EQ(parts[1].uv.y1, 1);
  EXPECT_EQ(parts[0].rect.y1, parts[1].rect.y0);
  for (const game_rules::PiecePart& p : parts) {
    EXPECT_NEAR(p.rect.Height(), p.uv.Height() * full.Height(), 1e-3f);
    EXPECT_EQ(p.rect.x0, shown.x0);
    EXPECT_EQ(p.rect.x1, shown.x1);
  }
  // A bar shortened from its left end is cut across.
  const std::vector<game_rules::PiecePart> across = game_rules::ShortenedPieceParts({304, 5, 1276, 150}, {4, 5, 1276, 150});
  ASSERT_EQ(across.size(), 2u);
  EXPECT_NEAR(across[0].rect.Width(), across[0].uv.Width() * 1272, 1e-2f);
  EXPECT_EQ(across[1].uv.x1, 1);
  // Not shortened: the whole picture.
  const std::vector<game_rules::PiecePart> whole = game_rules::ShortenedPieceParts(full, full);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].rect, full);
  EXPECT_EQ(whole[0].uv, FloatRect(0, 0, 1, 1));
}

TEST(GameSceneBadge, MovesInOnlyAsFarAsTheScreenNeeds) {
  const Vec2 screen(1000, 800), half(20, 10);
  const struct {
    const char* what;
    Vec2 at, expected;
  } cases[] = {
      {"well inside", {500, 400}, {500, 400}},
      {"below the bottom edge", {500, 795}, {500, 787}},
      {"past the right edge", {995, 400}, {977, 400}},
      {"past the top left corner", {-5, -5}, {23, 13}},
  };
  for (const auto& c : cases) {
    const Vec2 p = game_rules::BadgeCentreOnScreen(c.at, half, screen, {500, 400});
    EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.what;
  }
  // The HUD sliding out: the badge leaves with its button.
  const Vec2 leaving = game_rules::BadgeCentreOnScreen({1040, 400}, half, screen, {1030, 380});
  EXPECT_EQ(leaving, Vec2(1040, 400));
}

TEST(GameSceneGoals, TheIntroCharacterGrowsInTheBandBelowTheGoals) {
  const struct {
    float goalsBottom, boardBottom, screen, y;
  } cases[] = {
      {400, 760, 768, 580},    // over the board's lower half
      {400, 400, 768, 584},    // a board ending with the goals: down to the screen's edge
      {1130, 900, 1280, 1205}, // a tall window's board above the goals
      {768, 700, 768, 768},    // no room left: at the goals' edge
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(game_rules::IntroCharacterY(c.goalsBottom, c.boardBottom, c.screen), c.y) << c.goalsBottom;
}

// "Tap to hurry" over the board's bottom row, inside the frame and a cell from its ends.
TEST(GameSceneFinale, TheHurryLineStandsOnTheBottomRow) {
  const float cell = 80;
  const FloatRect frame(100, 50, 100 + 7.625f * cell, 50 + 7.625f * cell);
  const FloatRect line = game_rules::HurryLinePlace(frame, cell);
  const float rowTop = frame.y1 - 25 - cell, rowBottom = frame.y1 - 25;  // the band is 25 px
  EXPECT_FLOAT_EQ(line.x0, 180);
  EXPECT_FLOAT_EQ(line.x1, frame.x1 - cell);
  EXPECT_FLOAT_EQ(line.Height(), cell / 2);
  EXPECT_FLOAT_EQ((line.y0 + line.y1) / 2, (rowTop + rowBottom) / 2);
  EXPECT_TRUE(game_rules::HurryLinePlace(FloatRect(), cell).Width() <= 0);
  EXPECT_TRUE(game_rules::HurryLinePlace(frame, 0).Width() <= 0);
}

TEST(GameSceneGoals, AGroupMovesInOnlyAsFarAsItsColumnNeeds) {
  const FloatRect column(10, 100, 180, 900);
  const struct {
    const char* what;
    std::vector<FloatRect> rects;
    Vec2 expected;
  } cases[] = {
      {"inside", {{20, 700, 90, 780}, {100, 700, 170, 780}}, {0, 0}},
      {"past the left edge", {{-10, 760, 60, 840}, {50, 800, 120, 880}}, {20, 0}},
      {"past the bottom", {{20, 850, 90, 930}}, {0, -30}},
      {"wider than the column", {{0, 700, 100, 780}, {100, 700, 200, 780}}, {-5, 0}},
      {"nothing", {}, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(game_rules::ShiftIntoColumn(c.rects, column), c.expected) << c.what;
  // With a margin: in by the overhang and the margin; centred where the margins leave too little.
  EXPECT_EQ(game_rules::ShiftIntoColumn({{5, 700, 120, 780}}, column, 8), Vec2(13, 0));
  EXPECT_EQ(game_rules::ShiftIntoColumn({{15, 700, 100, 780}}, column, 8), Vec2(3, 0));
  EXPECT_EQ(game_rules::ShiftIntoColumn({{5, 700, 165, 780}}, column, 8), Vec2(10, 0)) << "160 wide in 170 less 16";
  EXPECT_EQ(game_rules::ShiftIntoColumn({{-10, 0, 10, 10}}, FloatRect()), Vec2(0, 0)) << "no column";
}

TEST(GameSceneGoals, ALoneGoalStandsInTheMiddleOfAnUprightColumn) {
  // At the column's left edge (a score goal at 1280x800), and past its right edge.
  EXPECT_FLOAT_EQ(game_rules::CentreAcrossColumn({14, 582, 67, 645}, {5, 4, 148, 796}), 36);
  EXPECT_FLOAT_EQ(game_rules::CentreAcrossColumn({120, 582, 173, 645}, {5, 4, 148, 796}), -70);
  // A band across a tall window, and no column: it stays.
  EXPECT_FLOAT_EQ(game_rules::CentreAcrossColumn({14, 20, 67, 83}, {0, 0, 800, 160}), 0);
  EXPECT_FLOAT_EQ(game_rules::CentreAcrossColumn({14, 20, 67, 83}, FloatRect()), 0);
}

// The diamonds counter keeps off the board's frame: where it does already it stays; else it moves
// into the column right of the frame, beside the pause button when both fit, under it (and its
// mount) when not. (The shapes of 1280x800, 1024x768 and 1280x1024 windows.)
TEST(GameSceneCounter, TheDiamondsCounterKeepsOffTheBoard) {
  const struct {
    const char* what;
    FloatRect counter, frame, pause;
    Vec2 screen, shift;
  } cases[] = {
      {"clear of the frame", {866, 10, 1001, 50}, {200, 75, 1060, 935}, {1150, 5, 1250, 120}, {1280, 1024}, {0, 0}},
      {"beside the pause", {988, 10, 1108, 46}, {240, 9, 1040, 792}, {1190, 15, 1253, 88}, {1280, 800}, {67, 0}},
      {"under the pause", {743, 10, 858, 44}, {146, 27, 878, 742}, {927, 3, 1010, 95}, {1024, 768}, {150.5f, 93.5f}},
      {"no pause", {743, 10, 858, 44}, {146, 27, 878, 742}, {}, {1024, 768}, {150.5f, 0}},
  };
  for (const auto& c : cases) {
    const Vec2 shift = game_rules::CounterShiftClearOfBoard(c.counter, c.frame, c.pause, c.screen);
    EXPECT_NEAR(shift.x, c.shift.x, 0.01f) << c.what;
    EXPECT_NEAR(shift.y, c.shift.y, 0.01f) << c.what;
    const FloatRect moved(c.counter.x0 + shift.x, c.counter.y0 + shift.y, c.counter.x1 + shift.x, c.counter.y1 + shift.y);
    EXPECT_TRUE(moved.x0 >= c.frame.x1 || moved.x1 <= c.frame.x0 || moved.y0 >= c.frame.y1 || moved.y1 <= c.frame.y0)
        << c.what;
    EXPECT_LE(moved.x1, c.screen.x) << c.what;
  }
}

// Under the pause button the counter stands over the top of the boosters' column (1024x768): the
// column, its buttons with it, shrinks about its bottom to start a gap under the counter. Beside
// it, or low on it, nothing moves.
TEST(GameSceneCounter, TheBoostersColumnMakesRoomUnderTheCounter) {
  const FloatRect column(882, 104, 1020, 764);
  const struct {
    const char* what;
    FloatRect counter;
    float scale;
  } cases[] = {
      {"over its top", {893, 104, 1009, 139}, (764 - 147.75f) / 660},
      {"over its top rim only", {893, 60, 1009, 100}, (764 - 110) / 660.0f},
      {"above it with room", {893, 40, 1009, 75}, 1},
      {"beside it", {740, 104, 860, 139}, 1},
      {"in its lower half", {893, 500, 1009, 535}, 1},
  };
  for (const auto& c : cases) {
    const game_rules::ColumnFit fit = game_rules::FitColumnUnderCounter(column, c.counter, 0.25f * c.counter.Height());
    EXPECT_NEAR(fit.scale, c.scale, 1e-4f) << c.what;
    const FloatRect placed = game_rules::FittedToColumn(column, fit);
    EXPECT_NEAR(placed.y1, column.y1, 1e-3f) << c.what;  // the bottom stays
    EXPECT_NEAR(placed.Center().x, column.Center().x, 1e-3f) << c.what;
    if (c.scale < 1) {
      EXPECT_NEAR(placed.y0, c.counter.y1 + 0.25f * c.counter.Height(), 1e-3f) << c.what;
      // A button on the column keeps its place on it.
      const FloatRect button(908, 129, 994, 229), moved = game_rules::FittedToColumn(button, fit);
      EXPECT_NEAR((moved.y0 - placed.y0) / placed.Height(), (button.y0 - column.y0) / column.Height(), 1e-4f) << c.what;
      EXPECT_NEAR(moved.Width() / button.Width(), c.scale, 1e-4f) << c.what;
    }
  }
}

// In a tall window the counter stands under the top band; where the board's frame starts higher
// (the bar's full-size counter at 800x1280) it rises clear of it, but not past the window's top.
TEST(GameSceneCounter, UnderATallWindowsBandTheCounterRisesOffTheBoard) {
  const struct {
    const char* what;
    FloatRect counter, frame;
    float rise;
  } cases[] = {
      {"clear of the frame", {413, 183, 573, 231}, {0, 249, 800, 1032}, 0},
      {"over the frame's top", {176, 191, 432, 268}, {0, 249, 800, 1032}, -38.25f},
      {"beside the frame", {176, 191, 432, 268}, {440, 100, 800, 900}, 0},
      {"no room above", {176, 20, 432, 97}, {0, 40, 800, 900}, -20},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(game_rules::CounterRiseClearOfBoard(c.counter, c.frame), c.rise) << c.what;
}

// A countdown wider than the ring gets an oval whose edge passes its text's corners; a count that
// fits keeps the round ring.
TEST(GameSceneBadge, TheRingWidensAroundACountdown) {
  const Vec2 ring(20, 20);
  EXPECT_FLOAT_EQ(game_rules::BadgeRingHalfWidth(ring, {8, 11}), 20);
  EXPECT_FLOAT_EQ(game_rules::BadgeRingHalfWidth(ring, {20, 11}), 20);
  for (const Vec2 text : {Vec2(30, 11), Vec2(45, 11), Vec2(30, 5)}) {
    const float rx = game_rules::BadgeRingHalfWidth(ring, text);
    const float corner = (text.x / rx) * (text.x / rx) + (text.y / ring.y) * (text.y / ring.y);
    EXPECT_NEAR(corner, 1.0f, 1e-4f) << text.x << "," << text.y;
    EXPECT_GT(rx, text.x);
  }
}

// A badge's text keeps the digits' scale while its oval fits the room; a countdown too long for
// the room shrinks until its corners lie on the widest oval, which never passes the room.
TEST(GameSceneBadge, ACountdownFitsItsOvalAndTheOvalItsPanel) {
  const Vec2 ring(16, 16);
  const struct {
    const char* what;
    Vec2 text;  // half size at scale 1
    float digitScale, most;
    bool shrunk;
  } cases[] = {
      {"two digits keep the round ring", {10, 12}, 0.7f, 40, false},
      {"a short countdown widens the ring", {40, 12}, 0.7f, 60, false},
      {"a long countdown in a narrow panel shrinks", {80, 12}, 0.7f, 30, true},
      {"a panel narrower than the ring leaves the ring", {80, 12}, 0.7f, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const game_rules::BadgeFit fit = game_rules::FitBadge(ring, c.text, c.digitScale, c.most);
    EXPECT_GT(fit.scale, 0);
    EXPECT_LE(fit.scale, c.digitScale);
    EXPECT_EQ(fit.scale < c.digitScale, c.shrunk);
    EXPECT_GE(fit.halfWidth, ring.x);
    EXPECT_LE(fit.halfWidth, std::max(c.most, ring.x) + 1e-3f);
    const float tx = c.text.x * fit.scale, ty = c.text.y * fit.scale;
    EXPECT_LE((tx / fit.halfWidth) * (tx / fit.halfWidth) + (ty / ring.y) * (ty / ring.y), 1.0f + 1e-4f);
  }
  EXPECT_EQ(game_rules::FitBadge(ring, {0, 0}, 0.7f, 40).scale, 0);
}

// A countdown's ring widens into a pill whose rim keeps its thickness: the text keeps the digits'
// scale while the pill fits the room, its corners a margin inside the rim (a stadium of the ring's
// inner radius); one too long for the room shrinks, and the pill never passes the room.
TEST(GameSceneBadge, ACountdownStaysInsideItsPillWithAMargin) {
  const float ry = 14.5f, inner = 0.68f, r = ry * inner;
  const struct {
    const char* what;
    Vec2 text;  // half size at scale 1
    float digitScale, most;
    bool shrunk, round;
  } cases[] = {
      {"one digit keeps the round ring", {6, 10}, 0.7f, 60, false, true},
      {"a countdown widens the ring (1024x768's alchemy panel)", {67, 9.3f}, 0.7f, 64.5f, false, false},
      {"a long countdown in a narrow panel shrinks", {120, 9.3f}, 0.7f, 40, true, false},
      {"a panel narrower than the ring leaves the ring", {120, 9.3f}, 0.7f, 5, true, true},
      {"a text too tall for the rim shrinks to its inside", {6, 20}, 0.7f, 60, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const game_rules::BadgeFit fit = game_rules::FitPillBadge(ry, inner, c.text, c.digitScale, c.most);
    ASSERT_GT(fit.scale, 0);
    EXPECT_LE(fit.scale, c.digitScale);
    EXPECT_EQ(fit.scale < c.digitScale, c.shrunk);
    EXPECT_EQ(fit.halfWidth <= ry + 1e-3f, c.round);
    EXPECT_GE(fit.halfWidth, ry);
    EXPECT_LE(fit.halfWidth, std::max(c.most, ry) + 1e-3f);
    // The text's corner lies within the inner radius of the pill's end's centre.
    const float tx = c.text.x * fit.scale, ty = c.text.y * fit.scale;
    const float end = fit.halfWidth - ry;
    const float dx = std::max(tx - end, 0.0f);
    EXPECT_LE(dx * dx + ty * ty, r * r * (1 + 1e-3f));
  }
  EXPECT_EQ(game_rules::FitPillBadge(ry, inner, {0, 0}, 0.7f, 40).scale, 0);
}

TEST(GameSceneBadge, APillIsTheRingsHalvesAroundItsStretchedMiddle) {
  const std::vector<game_rules::PiecePart> round = game_rules::PillParts({100, 10, 130, 40});
  ASSERT_EQ(round.size(), 2u);
  EXPECT_EQ(round[0].rect, FloatRect(100, 10, 115, 40));
  EXPECT_EQ(round[1].rect, FloatRect(115, 10, 130, 40));
  const std::vector<game_rules::PiecePart> pill = game_rules::PillParts({100, 10, 230, 40});
  ASSERT_EQ(pill.size(), 3u);
  EXPECT_EQ(pill[0].rect, FloatRect(100, 10, 115, 40));
  EXPECT_EQ(pill[0].uv, FloatRect(0, 0, 0.5f, 1));
  EXPECT_EQ(pill[1].rect, FloatRect(115, 10, 215, 40));
  EXPECT_EQ(pill[1].uv, FloatRect(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(pill[2].rect, FloatRect(215, 10, 230, 40));
  EXPECT_EQ(pill[2].uv, FloatRect(0.5f, 0, 1, 1));
}

// Countdowns side by side (a tall window's row of two under their buttons, 800x1280) share the
// panel's width and keep a gap; a column's badges (a wide window's) are rows of one each and keep
// their places; a row wider than its room stands centred on it.
TEST(GameSceneBadge, PillsSideBySideShareTheirRowAndKeepApart) {
  EXPECT_EQ(game_rules::PillRows({{628, 1215}, {763, 1215}}, 15), (std::vector<int>{0, 0}));
  EXPECT_EQ(game_rules::PillRows({{100, 300}, {100, 420}, {100, 540}}, 15), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(game_rules::PillRows({{100, 300}, {300, 320}, {500, 340}, {100, 600}}, 15), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(game_rules::PillShareOfRow(259, 1, 3), 129.5f);
  EXPECT_FLOAT_EQ(game_rules::PillShareOfRow(259, 2, 3), 64);

  const struct {
    const char* what;
    std::vector<float> centres, halves;
    float x0, x1;
    std::vector<float> expected;
  } cases[] = {
      {"a tall window's two countdowns", {628, 763}, {64, 64}, 529, 788, {593, 724}},
      {"apart already", {600, 700}, {30, 30}, 529, 788, {600, 700}},
      {"past the left end", {520, 700}, {30, 30}, 529, 788, {559, 700}},
      {"no room: only apart", {100, 120}, {20, 20}, 0, 0, {100, 143}},
      {"wider than the room", {50, 60}, {40, 40}, 0, 100, {8.5f, 91.5f}},
  };
  for (const auto& c : cases) {
    std::vector<float> centres = c.centres;
    game_rules::SpreadPillRow(centres, c.halves, 3, c.x0, c.x1);
    ASSERT_EQ(centres.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < centres.size(); ++i) EXPECT_NEAR(centres[i], c.expected[i], 0.01f) << c.what << " " << i;
    for (size_t i = 1; i < centres.size(); ++i)
      EXPECT_GE(centres[i] - c.halves[i] - (centres[i - 1] + c.halves[i - 1]), 3 - 0.01f) << c.what << " gap " << i;
  }
}

TEST(GameSceneChainPreview, PartsFollowTheTaskAssignment) {
  using P = game_rules::ChainPreviewPart;
  const struct {
    const char* what;
    std::vector<int32_t> tally, kinds, needed;
    std::vector<P> parts;
  } cases[] = {
      {"one task fed", {4, 0, 0}, {0}, {3}, {{0, 4, 3}}},
      {"a satisfied task leaves the rest to the next of its kind", {5, 0, 0}, {0, 0}, {3, 4}, {{0, 5, 3}, {0, 2, 4}}},
      {"an unsatisfied task keeps the chips for the next", {2, 0, 0}, {0, 0}, {3, 4}, {{0, 2, 3}, {0, 2, 4}}},
      {"a finished task shows nothing", {4, 1, 0}, {0, 1}, {0, 4}, {{1, 1, 4}}},
      {"kinds outside the tally are skipped", {4}, {7, 0}, {3, 3}, {{0, 4, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<P> parts = game_rules::ChainPreviewParts(c.tally, c.kinds, c.needed);
    ASSERT_EQ(parts.size(), c.parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].tallyIndex, c.parts[i].tallyIndex);
      EXPECT_EQ(parts[i].given, c.parts[i].given);
      EXPECT_EQ(parts[i].needed, c.parts[i].needed);
    }
  }
  EXPECT_EQ(game_rules::ChainPreviewText({0, 12, 5}), u"12/5");
}

TEST_F(GameSceneLayout, ChainTaskLabelOnlyWhileAChainFeedsATask) {
  GameScene& scene = GetGameScene();
  PQField* field = UseNewField();
  Level& level = CurrentLevel;
  level.mode = kModeChainTasks;
  level.chipColourNames = {"1", "2", "3"};
  level.chainTaskCounts = {3, 4};
  level.taskCodes = {0, 1};
  level.tasksToShow = 2;
  Probe(*field).state = kStateWaitInput;
  // Four chips of kind 0 in the chain, one of kind 1 marked by it.
  for (int i = 0; i < kCellCount; ++i) Probe(*field).tiles[i].kind = 2;
  for (int c = 0; c < 4; ++c) Probe(*field).tiles[c].chainState = kChainIn;
  for (int c = 0; c < 4; ++c) Probe(*field).tiles[c].kind = 0;
  Probe(*field).tiles[kBoardSize].kind = 1;
  Probe(*field).tiles[kBoardSize].predicted = true;
  pointerPos = {400, 700};
  auto label = [&] {
    renderer_.draws.clear();
    scene.DrawTaskPanel();
    FlushDrawing();
    FloatRect r(1e9f, 1e9f, -1e9f, -1e9f);
    for (const RecordingRenderer::Draw& d : renderer_.draws) {
      const FloatRect b = Bounds(d);
      r = {std::min(r.x0, b.x0), std::min(r.y0, b.y0), std::max(r.x1, b.x1), std::max(r.y1, b.y1)};
    }
    return std::make_pair(renderer_.draws.size(), r);
  };
  Probe(*field).chainActive = false;
  EXPECT_EQ(label().first, 0u);
  Probe(*field).chainActive = true;
  const auto [draws, r] = label();
  ASSERT_GT(draws, 0u);
  EXPECT_NEAR(r.Center().x, pointerPos.x, TileSize * 0.5f);  // "4/3 1/4" centred over the pointer
  EXPECT_LT(r.y1, pointerPos.y);
  EXPECT_GT(r.Width(), r.Height() * 3);
  // A chain no visible task takes shows nothing.
  for (int c = 0; c < 4; ++c) Probe(*field).tiles[c].kind = 2;
  Probe(*field).tiles[kBoardSize].predicted = false;
  EXPECT_EQ(label().first, 0u);
}

}  // namespace
