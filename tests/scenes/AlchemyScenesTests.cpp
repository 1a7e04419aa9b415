/*
 * Tests two alchemy scenes. The log control turns logged reaction codes into rows, clamps and
 * drags its scroll with inertia, and decides which rows fall inside its clip; its fixture
 * registers five elements and two reactions and captures the log. The start scene runs its loader
 * in stages and plays a one-second intro in which the map beneath fades as the camera moves toward
 * the icon, then leaves the map and switches to the level scene. The tests set shared globals such
 * as frameStep, currentScene and the screen size, and put them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/level/StartAlchemyLevelScene.h"
#include "game/scenes/popups/AlchemyLogScene.h"

namespace {

class AlchemyLogControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearAlchemyTables();
    const char* names[] = {"", "water", "fire", "earth", "steam", "lava"};
    for (int i = 0; i < 6; ++i) RegisterAlchemyElement(i, names[i]);
    LoadAlchemyDescText("reactions.desc", R"(
<Reaction>
{
   Element = {steam}
   Chain = {water, fire}
}
<Reaction>
{
   Element = {lava}
   Chain = {fire, earth}
}
)");
    AlchemyLogReactions.clear();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    AlchemyLogReactions.clear();
    ClearAlchemyTables();
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(AlchemyLogControlTest, RowsFollowTheLogAndSkipReactionsThatAreGone) {
  // Each code reads as the first element times 1000 plus the second: 1002 is water and fire,
  // giving steam, 2003 is fire and earth, giving lava, and 4005, steam and lava, matches no
  // reaction.
  AlchemyLogReactions = {1002, 4005, 2003};
  AlchemyLogControl control(nullptr, FloatRect(0, 100, 400, 600), FloatRect(0, 120, 380, 220));
  // The scroll starts at the row rect's top less the view's top, 120 - 100 = 20.
  EXPECT_EQ(control.scroll, 20.0f);
  control.RebuildRows();
  ASSERT_EQ(control.rows.size(), 2u);
  EXPECT_EQ(control.rows[0].final->Index(), 4);  // steam
  EXPECT_EQ(control.rows[1].element1->Index(), 2);
  EXPECT_EQ(control.rows[1].final->Index(), 5);  // lava
  EXPECT_TRUE(control.rows[0].final->logDisplay);
  EXPECT_EQ(control.rows[1].size.y, 100.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"AlchemyLog: reaction 4005 is no longer in reactions.desc, not listed\n"}));
  control.Update();
  EXPECT_EQ(control.rows[1].pos.x, 0.0f);
  // Update places rows downward from the view's top plus the scroll, one row height apart, so the
  // second row lies one height below the first.
  EXPECT_EQ(control.rows[1].pos.y, 100.0f + 20.0f + 100.0f);
}

TEST_F(AlchemyLogControlTest, TheClampKeepsAFifthOfARowBelowTheLast) {
  AlchemyLogReactions.assign(10, 1002);
  AlchemyLogControl control(nullptr, FloatRect(0, 0, 400, 500), FloatRect(0, 0, 380, 100));
  control.RebuildRows();
  struct Case {
    float scroll, clamped, fraction;
  };
  // content = 100 x 10.2 = 1020 rows over a 500 view: scroll in [-520, 0].
  for (const Case& c : {Case{50, 0, 0}, {-260, -260, 0.5f}, {-1000, -520, 1}}) {
    // scrollFraction is the scroll divided by the lowest allowed scroll: -260 / -520 gives 0.5.
    control.scroll = c.scroll;
    control.Clamp();
    EXPECT_FLOAT_EQ(control.scroll, c.clamped) << c.scroll;
    EXPECT_FLOAT_EQ(control.scrollFraction, c.fraction) << c.scroll;
  }
  // Rows that fit stay at the top.
  AlchemyLogReactions.assign(3, 1002);
  // Three rows, 320 high with the extra fifth, fit within 500, so any scroll clamps to 0.
  control.RebuildRows();
  control.scroll = -40;
  control.Clamp();
  EXPECT_EQ(control.scroll, 0.0f);
  EXPECT_EQ(control.scrollFraction, 0.0f);
}

TEST_F(AlchemyLogControlTest, DragsScrollOnlyFromInsideTheClip) {
  AlchemyLogReactions.assign(10, 1002);
  AlchemyLogControl control(nullptr, FloatRect(0, 0, 400, 500), FloatRect(0, 0, 380, 100));
  control.RebuildRows();
  // y 600 lies below the view, whose rect ends at 500, so no drag starts and the following move
  // scrolls nothing.
  EXPECT_FALSE(control.OnTouchDown(200, 600));  // outside
  control.OnTouchMove(200, 500);
  EXPECT_EQ(control.scroll, 0.0f);
  control.OnTouchDown(200, 400);
  EXPECT_TRUE(control.dragging);
  control.OnTouchMove(200, 300);
  EXPECT_EQ(control.scroll, -100.0f);
  EXPECT_TRUE(control.moved);
  control.OnTouchMove(200, 300);  // the same point: nothing
  EXPECT_EQ(control.scroll, -100.0f);
  // frameStep is a global that the release and Update can read, so it is set before them; the
  // upward drag leaves a negative velocity.
  frameStep = 16;
  control.OnTouchUp(200, 250);
  EXPECT_FALSE(control.dragging);
  EXPECT_LT(control.inertia.velocity, 0.0f);
  const float before = control.scroll;
  control.Update();
  EXPECT_LT(control.scroll, before);  // carried on by the inertia
}

TEST(AlchemyLogSceneTest, RowVisibility) {
  const FloatRect clip(0, 100, 400, 500);
  struct Case {
    FloatRect row;
    bool visible;
  };
  for (const Case& c : {Case{{0, 100, 380, 200}, true}, {{0, 450, 380, 550}, true}, {{0, 20, 380, 120}, true},
                        {{0, 500, 380, 600}, true}, {{0, 501, 380, 600}, false}, {{0, 0, 380, 99}, false},
                        {{300, 100, 900, 200}, false}, {{0, 50, 380, 550}, false}}) {
    // As the cases show, a row counts when it overlaps the clip vertically, touching the clip's
    // bottom edge included, but not when it reaches past the clip's right side or past both its
    // top and its bottom.
    EXPECT_EQ(AlchemyLogScene::RowVisible(clip, c.row), c.visible) << c.row.y0 << " " << c.row.x1;
  }
}

// ---- The start scene ----

namespace {
class CountingLoader : public BaseLoader {
 public:
  explicit CountingLoader(int stages) { stageCount = stages; }
  // Each step moves one stage on, stopping at stageCount, so currentStage shows how many steps the
  // scene ran.
  void LoadStep() override {
    if (currentStage < stageCount) ++currentStage;
  }
};

// A scene with nothing of its own, to stand where a parent or a level scene is needed.
class StandInScene : public BaseScene {
 public:
  StandInScene(int id, const char* sceneName) : BaseScene(id) { name = sceneName; }
};

// The map's part: what it is asked to draw with, and whether it was left.
class MapStandIn : public BaseScene {
 public:
  MapStandIn() : BaseScene(91) {}
  // Both draw calls record the alpha they were given, so one scene Draw shows up as two entries.
  void DrawBackground(const Color& tint) override { tints.push_back(tint.a); }
  void Draw(const Color& tint) override { tints.push_back(tint.a); }
  void Leave(bool) override { ++left; }
  std::vector<float> tints;
  int left = 0;
};

class StartSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene is one shared instance, so the loader factory and level scene set here are cleared
    // in TearDown; with no current or pending scene a switch happens at once.
    scene.makeLoader = [this] { return std::make_unique<CountingLoader>(stages); };
    scene.levelScene = &level;
    currentScene = nullptr;
    pendingScene = nullptr;
  }
  void TearDown() override {
    currentScene = nullptr;
    pendingScene = nullptr;
    scene.makeLoader = nullptr;
    scene.levelScene = nullptr;
  }
  int stages = 6;
  StartAlchemyLevelScene& scene = GetStartAlchemyLevelScene();
  StandInScene level{90, "testlevel"};
};
}  // namespace

TEST_F(StartSceneTest, EnterRunsFourLoaderStepsAndTheIntroLastsASecond) {
  scene.Enter();
  ASSERT_TRUE(scene.loader);
  EXPECT_EQ(scene.loader->currentStage, 4);
  EXPECT_EQ(scene.introTimer, 1000.0f);
  EXPECT_FLOAT_EQ(scene.MapAlpha(), 1.0f);
  frameStep = 500;
  scene.Update();
  EXPECT_FLOAT_EQ(scene.MapAlpha(), 1.0f);  // full until 600 ms
  EXPECT_EQ(scene.loader->currentStage, 4);
  frameStep = 200;
  scene.Update();
  EXPECT_FLOAT_EQ(scene.MapAlpha(), 0.5f);
  // A long step ends the intro; the loading starts in the next frame.
  frameStep = 1500;
  // 1500 ms takes the timer past zero; it stops at 0, and that frame does no loading.
  scene.Update();
  EXPECT_EQ(scene.introTimer, 0.0f);
  EXPECT_FALSE(scene.loadingShown);
  EXPECT_EQ(scene.loader->currentStage, 4);
  frameStep = 16;
  // The next frame shows the loading and runs the fifth step; the one after reaches stageCount 6,
  // switches to the level scene and drops the loader.
  scene.Update();
  EXPECT_TRUE(scene.loadingShown);
  EXPECT_EQ(scene.loader->currentStage, 5);
  scene.Update();
  EXPECT_EQ(currentScene, &level);  // no scene was current: switched at once
  EXPECT_FALSE(scene.loader);
}

TEST_F(StartSceneTest, ALoaderDoneInTheFirstLoadingFrameSwitchesThen) {
  stages = 5;
  scene.Enter();
  // With five stages the first loading frame finishes the loader; this 1000 ms frame only ends the
  // intro.
  frameStep = 1000;
  scene.Update();
  EXPECT_EQ(currentScene, nullptr);
  frameStep = 16;
  scene.Update();
  EXPECT_EQ(currentScene, &level);
}

TEST_F(StartSceneTest, TheMapStaysBeneathAsTheCameraMovesToTheIconThenLeaves) {
  // The screen size is global and is restored at the end; 1000 by 800 puts the centre at x 500.
  const float savedW = ScreenWidth, savedH = ScreenHeight;
  ScreenWidth = 1000;
  ScreenHeight = 800;
  MapStandIn map;
  scene.startPoint = {200, 300};
  scene.underlyingScene = &map;
  scene.parent = &map;
  // Enter takes the parent as the scene to keep drawing beneath and clears parent.
  scene.Enter();
  EXPECT_EQ(scene.underlyingScene, &map);
  EXPECT_EQ(scene.parent, nullptr);
  auto screenOf = [&](Vec2 p) {
    Matrix4 view;
    scene.GetMapView(view);
    float out[4];
    view.Transform(p.x, p.y, 0, 1, out);
    return Vec2(out[0], out[1]);
  };
  const Vec2 atStart = screenOf(scene.startPoint);
  EXPECT_NEAR(atStart.x, 200, 0.5f);  // no move yet
  EXPECT_NEAR(atStart.y, 300, 0.5f);
  scene.Draw(Color());
  EXPECT_EQ(map.tints, (std::vector<float>{1.0f, 1.0f}));
  const Matrix4 model = ModelMatrix;
  frameStep = 700;
  scene.Update();
  map.tints.clear();
  scene.Draw(Color());
  ASSERT_EQ(map.tints.size(), 2u);
  EXPECT_NEAR(map.tints[0], 0.5f, 1e-4f);
  EXPECT_EQ(std::memcmp(&ModelMatrix, &model, sizeof model), 0);  // the transform is given back
  const Vec2 later = screenOf(scene.startPoint);
  EXPECT_LT(std::abs(later.x - 500), 300.0f);  // on its way to the centre
  EXPECT_EQ(map.left, 0);
  frameStep = 300;
  scene.Update();  // the intro's last frame
  EXPECT_EQ(map.left, 0);
  map.tints.clear();
  scene.Draw(Color());
  EXPECT_TRUE(map.tints.empty());  // faded out
  frameStep = 16;
  scene.Update();  // the map is left before the loading starts
  EXPECT_EQ(map.left, 1);
  EXPECT_EQ(scene.underlyingScene, nullptr);
  // underlyingScene is already null, so leaving the scene does not leave the map a second time.
  scene.Leave(false);
  EXPECT_EQ(map.left, 1);
  ScreenWidth = savedW;
  ScreenHeight = savedH;
}
