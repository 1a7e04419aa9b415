/*
 * Tests a score display that shows a number in a row of digit boxes. Advance(target, ms) moves the
 * shown value toward the target, and Update feeds it the level score and the global frame step. A
 * gain counts upward over several frames. A lower target shows at once, and a negative one shows
 * 0. Draw sends all digits in one batch, with an outline pass only when the outline width is above
 * 0. The Boxes and Shown helpers build the box rectangles and read the displayed number back.
 */
#include <gtest/gtest.h>

#include "../font/FontFixture.h"
#include "game/board/level/Level.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/scenes/level/ScoreControl.h"
#include "game/core/loop/Frame.h"

namespace {

// Boxes are 18 wide and 40 tall, each 20 to the right of the last. For n = 3 the x ranges are
// 0–18, 20–38 and 40–58.
std::vector<FloatRect> Boxes(int n) {
  std::vector<FloatRect> rects;
  for (int i = 0; i < n; ++i) rects.emplace_back(20.0f * i, 0, 20.0f * i + 18, 40);
  return rects;
}

// The number the boxes show now.
int32_t Shown(const ScoreControl& c) {
  // The first box is the most significant digit, so boxes holding 0, 4, 5 read as 45.
  int32_t n = 0;
  for (const ScoreControl::Digit& d : c.digits) n = n * 10 + d.value;
  return n;
}

// CreateScoreControl adds the control to GUIElementRegistry, so the test ends with DestroyAll to
// leave the registry empty.
TEST(ScoreControl, ConstructionAndRegistration) {
  ScoreControl* c = CreateScoreControl(nullptr, nullptr, Boxes(3));
  EXPECT_EQ(GUIElementRegistry::Elements().back(), c);
  EXPECT_EQ(c->id, 72);
  EXPECT_FALSE(c->oneShot);
  EXPECT_TRUE(c->visible);
  EXPECT_EQ(c->outlineColor, Color(0, 0, 0, 1));
  EXPECT_EQ(c->outlineWidth, 0);
  ASSERT_EQ(c->digits.size(), 3u);
  EXPECT_EQ(c->digits[1].rect, FloatRect(20, 0, 38, 40));
  // (25, 10) lies inside the second box, yet the control does not take the touch.
  EXPECT_FALSE(c->OnTouchDown(25, 10));
  GUIElementRegistry::DestroyAll();
}

// A gain is counted up to as one number: it never shows less than it showed before, through
// carries into the tens, the hundreds and a new digit, and it gets there within a second.
TEST(ScoreControl, ACountUpNeverShowsLessAndArrives) {
  struct Case {
    int32_t from, to;
  } cases[] = {{140, 210}, {95, 150}, {190, 1005}, {8, 13}, {0, 3000}, {999, 1000}};
  for (const Case& k : cases) {
    ScoreControl c(nullptr, Boxes(4));
    c.Advance(k.from, 16);
    // Settle on `from` first, so the count-up under test starts from a shown value equal to it.
    // The 200 cap stops a loop that never arrives.
    for (int i = 0; i < 200 && Shown(c) != k.from; ++i) c.Advance(k.from, 16);
    ASSERT_EQ(Shown(c), k.from);
    int32_t last = Shown(c), frames = 0;
    // Each frame is 16 ms. The check below allows at most 1000 ms, which is 62 frames.
    for (; frames < 200 && Shown(c) != k.to; ++frames) {
      c.Advance(k.to, 16);
      EXPECT_GE(Shown(c), last) << k.from << " to " << k.to << ", frame " << frames;
      EXPECT_LE(Shown(c), k.to);
      last = Shown(c);
    }
    EXPECT_EQ(Shown(c), k.to);
    EXPECT_LE(frames * 16, 1000) << k.from << " to " << k.to;
    // Gains of 10 or more must take more than one frame. Smaller ones, such as 8 to 13, may land
    // in one.
    if (k.to - k.from >= 10) EXPECT_GT(frames, 1) << "counted, not jumped";
  }
}

TEST(ScoreControl, ALowerScoreShowsAtOnceAndFewBoxesShowTheLowDigits) {
  ScoreControl c(nullptr, Boxes(3));
  // 100 frames of 16 ms is 1.6 s, longer than any count-up may take, so 456 is surely reached.
  for (int i = 0; i < 100; ++i) c.Advance(456, 16);
  EXPECT_EQ(Shown(c), 456);
  c.Advance(20, 16);  // the level started again
  EXPECT_EQ(Shown(c), 20);
  // A 0 ms step with the target already shown must leave it unchanged.
  c.Advance(20, 0);
  EXPECT_EQ(Shown(c), 20);

  ScoreControl small(nullptr, Boxes(2));
  // shownScore keeps the whole 12345, while two boxes show only its last two digits.
  for (int i = 0; i < 200; ++i) small.Advance(12345, 16);
  EXPECT_EQ(small.shownScore, 12345);
  EXPECT_EQ(Shown(small), 45);

  ScoreControl negative(nullptr, Boxes(2));
  for (int i = 0; i < 100; ++i) negative.Advance(35, 16);
  // A negative target clamps to 0 both in shownScore and in the boxes.
  negative.Advance(-35, 16);
  EXPECT_EQ(Shown(negative), 0);
  EXPECT_EQ(negative.shownScore, 0);
}

TEST(ScoreControl, UpdateReadsLevelScoreAndFrameStep) {
  ScoreControl c(nullptr, Boxes(2));
  CurrentLevel.score = 20;
  // frameStep and CurrentLevel are globals read by Update. The score is set back to 0 afterwards
  // so later tests start clean.
  frameStep = ScoreControl::kCatchUpMs;  // a whole step: all that is left
  c.Update();
  EXPECT_EQ(c.targetScore, 20);
  EXPECT_EQ(c.shownScore, 20);
  EXPECT_EQ(c.digits[0].value, 2);
  CurrentLevel.score = 0;
}

using ScoreControlDraw = FontTest;

// Two copies of the small font, with font 1 as the outline of font 0. FontsLoaded must be set or
// Draw has no fonts to use.
TEST_F(ScoreControlDraw, DigitsGoOutInOneBatchWithOutlineOnlyWhenWide) {
  AddFont(kSmallFont);
  AddFont(kSmallFont);
  SetOutlineFont(0, 1);
  FontsLoaded = true;
  // Digits of the test font: '0' to '9' share glyph metrics.
  for (Font* f : Fonts)
    for (char16_t d = u'0'; d <= u'9'; ++d) f->glyphs[d] = *f->GetCharInfo(u'X'), f->glyphs[d].id = d;
  // Three digits give 18 vertices: six per digit, that is two triangles each.
  ScoreControl c(nullptr, Boxes(3));
  c.outlineColor = Color(1, 0, 0);
  c.Draw();
  ASSERT_EQ(renderer->draws.size(), 1u) << "no outline at width 0, whatever its colour";
  EXPECT_EQ(renderer->draws[0].vertices.size(), 18u);

  renderer->draws.clear();
  // With width 10, three outline draws come first. Draw 3 then holds the 18 digit vertices, and
  // font 0's batch cache keeps the three quads.
  c.outlineWidth = 10;
  c.Draw();
  ASSERT_EQ(renderer->draws.size(), 4u) << "an outline per digit, then the digits in one batch";
  EXPECT_EQ(renderer->draws[3].vertices.size(), 18u);
  EXPECT_EQ(Fonts[0]->batchCache[0].quads.size(), 3u);
}

}  // namespace
