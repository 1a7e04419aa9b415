// The goal panel on a real GL context: icons, counters in the outlined font and ticks for done
// parts, one part of every goal mode. Icons are flat colours so each rectangle reads back plainly.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/TextureHost.h"
#include "GLFixture.h"
#include "Platform/Folders.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelGoalPanel.h"

namespace {

namespace fs = std::filesystem;

// Flat icons: red score, brown tiles, green chips, blue drops, yellow chains, grey obstacles;
// a magenta tick.
const char* kRecipe = R"(
image goal_score.png 32 32
  fill #c00000
image goal_tile2.png 32 32
  fill #804000
image goal_chipr.png 32 32
  fill #00a000
image goal_drop1.png 32 32
  fill #0000c0
image goal_chaing.png 32 32
  fill #c0c000
image goal_obstacle1.png 32 32
  fill #606060
image goal_tick.png 32 32
  fill #ff00ff
)";

class GoalPanelGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* src = std::getenv("PQ_SOURCE_DIR");
    const char* bin = std::getenv("PQ_BINARY_DIR");
    ASSERT_TRUE(src && bin);
    root_ = fs::current_path() / "goal_panel_gl_data";
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "save");
    std::ofstream(root_ / "panel.recipe") << kRecipe;
    const std::string fonts = std::string("BUILD='") + bin + "' SRC='" + src + "/data-src' OUT='" +
                              (root_ / "data").string() + "' ROOT='" + src + "' bash '" + src +
                              "/tools/data-steps/20-fonts.sh'";
    ASSERT_EQ(std::system(fonts.c_str()), 0) << fonts;
    const std::string art = std::string("'") + bin + "/tools/artgen/artgen' '" + (root_ / "data").string() + "' '" +
                            (root_ / "panel.recipe").string() + "'";
    ASSERT_EQ(std::system(art.c_str()), 0) << art;
  }

  void SetUp() override {
    REQUIRE_GL();
    DataFolder() = (root_ / "data").string();
    SaveFolder() = (root_ / "save").string() + "/";
    GetStore().Init();
    InitTextureHost();
    CreateAllTextures();
    std::string desc;
    ASSERT_TRUE(GetStore().ReadText("fonts.desc", desc, true));
    std::vector<std::string> names;
    ASSERT_TRUE(ScriptReader(desc).GetStringList("Fonts", names));
    LoadFonts(names);
    SetOutlineFont(0, 1);
    ResetDrawState();
    ApplyDrawState();
    SetupScreenProjection();
    ApplyDrawState();
    SetBlendMode(kBlendModeAlpha);
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
    CurrentLevel = Level{};
  }
  void TearDown() override {
    DestroyFonts();
    DestroyTextures();
    BoundTexture = nullptr;
    CurrentLevel = Level{};
  }

  struct Counts {
    int white = 0, outline = 0, tick = 0, icon = 0;
  };
  // Pixels of a screen rectangle: counter text, its brown outline, the tick and `icon`'s colour.
  static Counts Count(const FloatRect& r, std::array<int, 3> icon) {
    const int x0 = (int)r.x0 + 1, y0 = (int)r.y0 + 1, x1 = (int)r.x1 - 1, y1 = (int)r.y1 - 1;
    std::vector<uint8_t> px((size_t)(x1 - x0) * (y1 - y0) * 4);
    FlushDrawing();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, kWindowH - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    Counts c;
    for (size_t i = 0; i < px.size(); i += 4) {
      const int red = px[i], green = px[i + 1], blue = px[i + 2];
      if (red > 230 && green > 230 && blue > 230) ++c.white;
      else if (std::abs(red - 130) < 30 && std::abs(green - 50) < 30 && blue < 30) ++c.outline;
      else if (red > 230 && green < 30 && blue > 230) ++c.tick;
      else if (std::abs(red - icon[0]) < 12 && std::abs(green - icon[1]) < 12 && std::abs(blue - icon[2]) < 12) ++c.icon;
    }
    return c;
  }

  static fs::path root_;
};
fs::path GoalPanelGL::root_;

void AddPart(const char* icon, int required, int current, int code) {
  LevelGoalPart& p = CurrentLevel.goal.parts.emplace_back();
  p.iconName = icon;
  p.required = required;
  p.current = current;
  p.code = code;
}

TEST_F(GoalPanelGL, PartsOfEveryModeShowCountersOrTicks) {
  // Score, tiles, chips, drops, chains (current 0 until cleared), obstacles.
  AddPart("goal_score", 1000, 400, kGoalCodeScore);
  AddPart("goal_tile2", 5, 5, kGoalCodeScore);
  AddPart("goal_chipr", 12, 3, 0);
  AddPart("goal_drop1", 2, 2, kGoalCodeDrop + 1);
  AddPart("goal_chaing", 4, 0, 2);
  AddPart("goal_obstacle1", 3, 1, kGoalCodeObstacle);
  LevelGoalPanel panel;
  std::vector<FloatRect> mounts;
  for (int i = 0; i < 6; ++i) {
    const float x = 20.0f + 100.0f * (float)i;
    mounts.emplace_back(x, 100, x + 90, 190);
  }
  panel.Place(mounts);
  panel.Draw(Color(1, 1, 1, 1));
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

  struct Expect {
    std::array<int, 3> icon;
    bool done;
  } expect[6] = {{{192, 0, 0}, false}, {{128, 64, 0}, true},  {{0, 160, 0}, false},
                 {{0, 0, 192}, true},  {{192, 192, 0}, false}, {{96, 96, 96}, false}};
  for (int i = 0; i < 6; ++i) {
    const Counts c = Count(panel.LayoutRects()[i], expect[i].icon);
    if (expect[i].done) {
      // The tick covers the icon: the upper 62% of the place, square (the score's star puts the
      // panel's counts under their icons).
      EXPECT_GT(c.tick, 2900) << i;
      EXPECT_EQ(c.white, 0) << i;
    } else {
      EXPECT_EQ(c.tick, 0) << i;
      EXPECT_GT(c.white, 40) << i;    // the number left
      EXPECT_GT(c.outline, 40) << i;  // in its brown outline
      EXPECT_GT(c.icon, 2000) << i;   // over the icon
    }
  }
  // "600" is wider than "2": every counter has one size, so more text for more digits.
  EXPECT_GT(Count(panel.LayoutRects()[0], {0, 0, 0}).white, Count(panel.LayoutRects()[5], {0, 0, 0}).white);
  // Nothing outside the rectangles.
  const Counts gap = Count(FloatRect(20, 200, 620, 260), {0, 0, 0});
  EXPECT_EQ(gap.white + gap.tick + gap.outline, 0);
}

// The counts of one panel read at one size. A score's number is wider than its star: it and every
// count beside it stand under their icons, at the size the widest fits (the goal column's places
// at 1280x800); without one, the counts stand over their icons at the size of three digits.
TEST_F(GoalPanelGL, TheCountsOfOnePanelReadAtOneSize) {
  const std::vector<FloatRect> places = {{18, 582, 72, 645}, {81, 582, 134, 645}};
  const struct {
    const char* what;
    const char* first;
    int required;
    bool under;
  } cases[] = {{"a score beside moss", "goal_score", 3000, true}, {"chips beside moss", "goal_chipr", 7, false}};
  for (const auto& c : cases) {
    CurrentLevel = Level{};
    AddPart(c.first, c.required, 0, c.under ? kGoalCodeScore : 0);
    AddPart("goal_tile2", 45, 0, 1);
    LevelGoalPanel panel;
    panel.Place(places);
    panel.Draw(Color(1, 1, 1, 1));
    const std::vector<LevelGoalPanel::Label>& labels = panel.Labels();
    ASSERT_EQ(labels.size(), 2u) << c.what;
    EXPECT_NEAR(labels[0].text.size, labels[1].text.size, 0.5f) << c.what;
    for (const LevelGoalPanel::Label& l : labels) {
      const FloatRect& place = places[l.part];
      const FloatRect& box = l.text.box;
      EXPECT_TRUE(box.x0 >= place.x0 - 1 && box.x1 <= place.x1 + 1 && box.y0 >= place.y0 - 1 && box.y1 <= place.y1 + 1)
          << c.what << ": count " << l.part << " off its place";
      // Under its icon: in the lower part of the place, clear of the icon's.
      if (c.under) EXPECT_GE(box.y0, place.y0 + 0.6f * place.Height() - 1) << c.what << ": count " << l.part;
      else EXPECT_LT(box.y0, place.Center().y) << c.what << ": count " << l.part;
    }
  }
}

TEST_F(GoalPanelGL, FewerPartsThanRectanglesMoveToTheMiddle) {
  AddPart("goal_tile2", 5, 5, kGoalCodeScore);
  LevelGoalPanel panel;
  panel.Place({{20, 100, 110, 190}, {120, 100, 210, 190}, {220, 100, 310, 190}});
  panel.Draw(Color(1, 1, 1, 1));
  // One part sits on the midpoint of rectangles 1 and 2, centre (215, 145).
  EXPECT_GT(Count(FloatRect(170, 100, 260, 190), {0, 0, 0}).tick, 7000);
  EXPECT_EQ(Count(panel.LayoutRects()[0], {0, 0, 0}).tick, 0);
}

}  // namespace
