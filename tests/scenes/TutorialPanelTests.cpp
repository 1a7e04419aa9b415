// The tutorial's text panel on the shipped data: for every shipped step that points at something
// (a board step's open cells, the level-fail tutorial's buttons) and on three window shapes, the
// panel stays on the screen and off what the step asks the player to touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "../common/ShippedData.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/Board.h"
#include "game/board/DescObstacle.h"
#include "game/board/running/FieldSeams.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/core/model/TileSize.h"
#include "game/scenes/tutorial/TutorialText.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/scenes/level/ContinueGameScene.h"
#include "game/scenes/tutorial/Tutorial.h"
#include "game/scenes/tutorial/TutorialBoard.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

namespace fs = std::filesystem;

struct Screen {
  int w, h;
};
const Screen kScreens[] = {{1280, 800}, {1024, 768}, {1920, 1080}};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TutorialPanel : public SaveFolderFixture {
 protected:
  static void SetUpTestSuite() {
    data_ = ShippedData::Locate();
    if (data_.folder.empty()) return;
    savedData_ = DataFolder();
    DataFolder() = data_.folder;
    GetStore().Init();
    FreeObstacleDescs();  // the shipped levels' obstacles
    LoadObstacleDescs(ScriptReader(ReadFile(fs::path(std::getenv("PQ_SOURCE_DIR")) / "data-src/files/desc/obstacles.desc")));
  }
  static void TearDownTestSuite() {
    FreeObstacleDescs();
    ClearPlayingAnimations();
    FreeAnimations();
    DataFolder() = savedData_;
    data_.Remove();
  }
  void SetUp() override {
    if (!data_.error.empty()) FAIL() << data_.error;
    if (data_.folder.empty()) GTEST_SKIP() << "no data folder";
    SaveFolderFixture::SetUp();
    DataFolder() = data_.folder;
    GetStore().Init();
    SetLogCapture([](const std::string&) {});
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
  }
  void TearDown() override {
    FXHostInstance.DeleteAll();
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
    ClearPlayingAnimations();
    FreeAnimations();
    FreeAtlases();
    SetCurrentField(nullptr);
    SetLogCapture(nullptr);
    SaveFolderFixture::TearDown();
  }
  static void UseScreen(const Screen& s) {
    ScreenWidth = (float)s.w;
    ScreenHeight = (float)s.h;
    TileSize = ComputeTileSizeFor(s.w, s.h);
    ClearPlayingAnimations();  // the skeletons are scaled for the screen they load on
    FreeAnimations();
    FreeAtlases();
    LoadAnimationsFile("characters.ani");
  }
  // The panel for the current step, checked against its targets.
  static void ExpectClear(const std::vector<FloatRect>& targets, Vec2 point, const std::string& what) {
    ASSERT_FALSE(targets.empty()) << what << ": no target";
    const FloatRect panel = TutorialPanelRect(point, targets);
    ASSERT_FALSE(IsEmpty(panel)) << what << ": no panel";
    for (const FloatRect& t : targets)
      EXPECT_FALSE(RectsOverlap(panel, t)) << what << ": panel " << panel.x0 << "," << panel.y0 << " " << panel.x1
                                           << "," << panel.y1 << " covers " << t.x0 << "," << t.y0 << " " << t.x1
                                           << "," << t.y1;
    EXPECT_TRUE(panel.x0 >= 0 && panel.y0 >= 0 && panel.x1 <= ScreenWidth && panel.y1 <= ScreenHeight)
        << what << ": panel leaves the screen";
  }

  static ShippedData data_;
  static std::string savedData_;
};
ShippedData TutorialPanel::data_;
std::string TutorialPanel::savedData_;

// The panel's place on a 400 x 400 screen (a margin of 8): clear of the targets always; clear of
// the spared HUD rectangles (goal column, counters, other buttons) where there is room, else
// covering the least area of them.
TEST(TutorialPanelPlace, SparesTheHudWhereItCanAndCoversTheLeastOfItWhereItCannot) {
  const Vec2 screen{400, 400}, point{200, 200};
  const FloatRect panel(50, 150, 350, 250);  // 300 x 100 about the point
  auto area = [](const FloatRect& a, const std::vector<FloatRect>& rects) {
    float sum = 0;
    for (const FloatRect& r : rects) {
      const float w = std::min(a.x1, r.x1) - std::max(a.x0, r.x0), h = std::min(a.y1, r.y1) - std::max(a.y0, r.y0);
      if (w > 0 && h > 0) sum += w * h;
    }
    return sum;
  };
  const FloatRect column(0, 0, 60, 400), button(340, 0, 392, 400), top(0, 0, 400, 140);
  struct Case {
    const char* what;
    std::vector<FloatRect> targets, spare;
    float covered;  // the least area of the spare rectangles a place clear of the targets covers (-1: any)
  } cases[] = {
      // A goal column across the top where the panel would stand: it moves down, clear of it.
      {"room below", {}, {FloatRect(0, 100, 400, 220)}, 0},
      // A target below and a button at the point: it stands above both.
      {"room above", {FloatRect(0, 260, 400, 400)}, {FloatRect(150, 180, 250, 220)}, 0},
      // The column and a button run the screen's height, 280 px apart across: the 300 px panel
      // covers 20 px of them across its 100 px height, under the target along the top.
      {"no room", {top}, {column, button}, 20 * 100},
      // Only a place over the target would spare the HUD: the panel stays off the target.
      {"target kept", {FloatRect(0, 290, 400, 400)}, {FloatRect(0, 0, 400, 200)}, -1},
  };
  for (const Case& c : cases) {
    const Vec2 at = PlaceTutorialPanel(panel, point, c.targets, screen, c.spare);
    const FloatRect placed = Moved(panel, {at.x - point.x, at.y - point.y});
    for (const FloatRect& t : c.targets) EXPECT_FALSE(RectsOverlap(placed, t)) << c.what << ": covers a target";
    EXPECT_GE(placed.x0, 8.0f) << c.what;
    EXPECT_LE(placed.x1, screen.x - 8) << c.what;
    EXPECT_GE(placed.y0, 8.0f) << c.what;
    EXPECT_LE(placed.y1, screen.y - 8) << c.what;
    if (c.covered >= 0) {
      EXPECT_NEAR(area(placed, c.spare), c.covered, 1.0f) << c.what << ": panel at " << placed.x0 << "," << placed.y0;
    }
  }
}

// The character's place by its panel on a 400 x 400 screen (a margin of 8): the panel's rule's
// place while that is by the panel, else the nearest one by it, else the panel's rule's again.
TEST(TutorialPanelPlace, TheCharacterStandsByItsPanelWhereThereIsRoom) {
  const Vec2 screen{400, 400}, point{200, 200};
  const FloatRect body(170, 170, 230, 230);  // 60 x 60 about the point
  const FloatRect panel(100, 100, 300, 160);
  struct Case {
    const char* what;
    std::vector<FloatRect> avoid;
    Vec2 at;  // where its centre stands
  } cases[] = {
      // Straight below the panel there is room: it stands there.
      {"below", {panel}, {200, 200}},
      // A target under the panel pushes it straight down past it, 100 px off the panel: it stands
      // beside the target instead (the nearest place by the panel, 16 px steps).
      {"beside the target", {panel, FloatRect(150, 160, 250, 290)}, {120, 200}},
      // Nothing by the panel is clear: the panel's rule's place, off the panel.
      {"no room", {panel, FloatRect(8, 8, 392, 99), FloatRect(8, 161, 392, 300)}, {200, 344}},
  };
  for (const Case& c : cases) {
    const Vec2 at = PlaceTutorialCharacter(body, point, panel, c.avoid, screen);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
  // Without a panel the panel's rule alone places it.
  const std::vector<FloatRect> target{FloatRect(150, 160, 250, 290)};
  const Vec2 alone = PlaceTutorialPanel(body, point, target, screen), at = PlaceTutorialCharacter(body, point, {}, target, screen);
  EXPECT_EQ(at.x, alone.x);
  EXPECT_EQ(at.y, alone.y);
}

TEST_F(TutorialPanel, BoardStepsKeepTheirCellsFree) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(std::getenv("PQ_SOURCE_DIR")) / "data-src" / "files" / "levels")) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".lvl" || stem.rfind("level", 0) != 0) continue;
    const std::string text = ReadFile(entry.path());
    const ScriptReader reader(text);
    std::string block;
    for (const ScriptReader::Var& top : reader.blocks)
      for (const ScriptReader::Var& inner : ScriptReader(top.value).blocks)
        if (inner.name == "<Tutorial>") block = inner.value;
    if (block.empty()) continue;
    for (const Screen& s : kScreens) {
      UseScreen(s);
      HeadlessStart start;
      start.cellSize = TileSize;
      start.tutorial = &TheGameFieldTutorial();
      start.events = &TheGameFieldEvents();  // without both the board does not start
      std::unique_ptr<PQField> field = StartHeadlessLevel(text, start);
      ASSERT_NE(field, nullptr) << stem;
      field->SetCenter({ScreenWidth / 2, ScreenHeight / 2});
      TutorialHost::Completed().clear();
      TutorialHost::LoadFromLevel(ScriptReader(block));
      TutorialHost::SetCenter(field->bounds.Center());
      TutorialHost::StartLevelTutorial({1000, 0});
      for (; TutorialHost::IsStepCurrent(); TutorialHost::NextStep()) {
        if (dynamic_cast<const GrantingTutorial*>(TutorialHost::CurrentStep())) continue;
        const std::vector<FloatRect> targets = field->GetTutorialTargets();
        if (targets.empty()) continue;
        ExpectClear(targets, TutorialHost::Center(),
                    stem + " step " + std::to_string(TutorialHost::CurrentIndex() + 1) + " at " +
                        std::to_string(s.w) + "x" + std::to_string(s.h));
        ++checked;
      }
      SetCurrentField(nullptr);
    }
  }
  EXPECT_GT(checked, 0) << "no shipped board step points at cells";
}

TEST_F(TutorialPanel, LevelFailStepsKeepTheirButtonsFree) {
  ContinueGameScene& offer = GetContinueGameScene();
  for (const Screen& s : kScreens) {
    UseScreen(s);
    offer.layoutScreenSize = {-1, -1};
    offer.LoadLayout(true);
    TutorialHost::LoadFromFile("_levelfail.lvl");
    TutorialHost::StartLevelTutorial({-1, 0});
    ASSERT_EQ(TutorialHost::StepCount(), 2);
    // The character stands at the screen centre unless that covers a button.
    TutorialHost::SetCenter({ScreenWidth / 2, ScreenHeight / 2});
    ShowTutorialCharacter(true, false, true, "");
    for (; TutorialHost::IsStepCurrent(); TutorialHost::NextStep()) {
      const std::string what = "level-fail step " + std::to_string(TutorialHost::CurrentIndex() + 1) + " at " +
                               std::to_string(s.w) + "x" + std::to_string(s.h);
      const std::vector<FloatRect> targets = offer.GetTutorialTargets();
      ExpectClear(targets, offer.GetTutorialPoint(), what);
      DrawTutorialText(offer.GetTutorialPoint(), u"Tap here", targets);
      SkeletalAnimation* character = FindTutorialAnimation();
      ASSERT_NE(character, nullptr) << what;
      character->AdvanceAndApply(1.0f);  // grown in
      const FloatRect body = Normalised(character->GetSlotRect("body", character->position));
      ASSERT_FALSE(IsEmpty(body)) << what;
      for (const FloatRect& t : targets) EXPECT_FALSE(RectsOverlap(body, t)) << what << ": the character covers a target";
      EXPECT_FALSE(RectsOverlap(body, TutorialPanelRect(offer.GetTutorialPoint(), targets)))
          << what << ": the character covers the panel";
    }
  }
}

// A character drawn over the scene where the panel would stand (an alchemy task's start character,
// in the board's middle): the panel, and so its text, stands clear of it, and the tutorial's own
// character clear of both.
TEST_F(TutorialPanel, TheTextKeepsClearOfACharacterDrawnOverTheScene) {
  const Screen shapes[] = {{1280, 800}, {800, 600}, {800, 1280}};
  for (const Screen& s : shapes) {
    UseScreen(s);
    const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
    const Vec2 point{ScreenWidth / 2, ScreenHeight / 2};
    TutorialHost::LoadFromLevel(ScriptReader("Tutorial1 = {text}"));
    TutorialHost::StartLevelTutorial({1000, 1});
    TutorialHost::SetCenter(point);
    const FloatRect alone = TutorialPanelRect(point, {});
    ASSERT_FALSE(IsEmpty(alone)) << what;
    float appear = 0, length = 0;
    FloatRect from;
    AddStartAlchemyLevelFX(alone.Center(), appear, length, from);
    const std::vector<FloatRect> others = CharacterBodiesOverScenes();
    ASSERT_EQ(others.size(), 1u) << what;
    const FloatRect water = Normalised(others[0]);
    ASSERT_TRUE(RectsOverlap(water, alone)) << what << ": the start character stands elsewhere";
    const FloatRect panel = TutorialPanelRect(point, {});
    EXPECT_FALSE(RectsOverlap(panel, water)) << what << ": the panel under the start character";
    EXPECT_TRUE(panel.x0 >= 0 && panel.y0 >= 0 && panel.x1 <= ScreenWidth && panel.y1 <= ScreenHeight) << what;
    ShowTutorialCharacter(true, false, true, "");
    DrawTutorialText(point, u"Drag one element onto another to see what they make.", {});
    SkeletalAnimation* character = FindTutorialAnimation();
    ASSERT_NE(character, nullptr) << what;
    character->AdvanceAndApply(1.0f);  // grown in
    const FloatRect body = Normalised(character->GetSlotRect("body", character->position));
    EXPECT_FALSE(RectsOverlap(body, panel)) << what << ": the character covers the panel";
    EXPECT_FALSE(RectsOverlap(body, water)) << what << ": the characters stand on one another";
    FXHostInstance.DeleteAll();
    ClearPlayingAnimations();
  }
}

// The alchemy board's first step in the tall window (800 x 1280): the two task elements in
// opposite slots of the ring, their base elements in the top row, the HUD's buttons, diamonds
// counter and goal column spared. Where an element lies straight below the panel, the character
// stands beside it, by its panel, not past it at the board's foot.
TEST_F(TutorialPanel, TheCharacterStandsByItsPanelOnTheTallAlchemyBoard) {
  UseScreen({800, 1280});
  const std::vector<FloatRect> base{FloatRect(101.7f, 272.5f, 208.3f, 379.4f), FloatRect(591.7f, 272.5f, 698.3f, 379.4f)};
  const std::vector<FloatRect> spare{FloatRect(14.6f, 1118.5f, 87.5f, 1191.5f), FloatRect(548.4f, 1120.7f, 652.5f, 1224.9f),
                                     FloatRect(664.1f, 1120.7f, 768.3f, 1224.9f), FloatRect(411.9f, 183.2f, 571.1f, 231.0f),
                                     FloatRect(139.6f, 2.1f, 795.8f, 171.9f)};
  const FloatRect bottom(335.6f, 815.1f, 467.9f, 955.1f);  // the slot straight below the panel
  struct Case {
    const char* what;
    FloatRect first, second;  // the task's two elements, each with its name
  } cases[] = {
      {"one below, one up to the right", bottom, FloatRect(503.1f, 402.2f, 635.4f, 542.2f)},
      {"one up to the left, one below", FloatRect(162.3f, 404.6f, 294.6f, 544.6f), bottom},
      {"one left, one down to the right", FloatRect(92.6f, 575.5f, 224.9f, 715.5f), FloatRect(505.5f, 743.0f, 637.8f, 883.0f)},
  };
  for (const Case& c : cases) {
    TutorialHost::LoadFromLevel(ScriptReader("Tutorial1 = {text}"));
    TutorialHost::StartLevelTutorial({1000, 1});
    TutorialHost::SetCenter({ScreenWidth / 2, ScreenHeight / 2});
    ShowTutorialCharacter(true, false, true, "");
    std::vector<FloatRect> targets{c.first, c.second};
    targets.insert(targets.end(), base.begin(), base.end());
    DrawTutorialText(TutorialHost::Center(), u"Drag one element onto another to see what they make.", targets, {}, spare);
    SkeletalAnimation* character = FindTutorialAnimation();
    ASSERT_NE(character, nullptr) << c.what;
    character->AdvanceAndApply(1.0f);  // grown in
    const FloatRect body = Normalised(character->GetSlotRect("body", character->position));
    const FloatRect panel = TutorialPanelRect(TutorialHost::Center(), targets, spare);
    ASSERT_FALSE(IsEmpty(body) || IsEmpty(panel)) << c.what;
    const float gap = std::max({panel.x0 - body.x1, body.x0 - panel.x1, panel.y0 - body.y1, body.y0 - panel.y1});
    EXPECT_LE(gap, body.Height()) << c.what << ": the character at " << body.x0 << "," << body.y0 << "," << body.x1 << ","
                                  << body.y1 << " stands " << gap << " px from its panel at " << panel.x0 << "," << panel.y0
                                  << "," << panel.x1 << "," << panel.y1;
    EXPECT_FALSE(RectsOverlap(body, panel)) << c.what << ": the character covers the panel";
    for (const FloatRect& t : targets) EXPECT_FALSE(RectsOverlap(body, t)) << c.what << ": the character covers a target";
    EXPECT_TRUE(body.x0 >= 0 && body.y0 >= 0 && body.x1 <= ScreenWidth && body.y1 <= ScreenHeight) << c.what;
    TutorialHost::Reset();
    ClearPlayingAnimations();
  }
}

}  // namespace
