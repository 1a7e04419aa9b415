#include <gtest/gtest.h>

#include "../font/FontFixture.h"
#include "game/board/level/Level.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/scenes/level/ScoreControl.h"
#include "game/core/loop/Frame.h"

namespace {

std::vector<FloatRect> Boxes(int n) {
  std::vector<FloatRect> rects;
  for (int i = 0; i < n; ++i) rects.emplace_back(20.0f * i, 0, 20.0f * i + 18, 40);
  return rects;
}

// The digit a box shows after each step of `stepMs`, until it settles.
std::vector<int32_t> Roll(ScoreControl& c, size_t box, int32_t score, float stepMs) {
  std::vector<int32_t> shown;
  c.Advance(score, 0);
  for (int i = 0; i < 100 && !c.digits[box].pending.empty(); ++i) {
    shown.push_back(c.digits[box].ShownDigit());
    c.Advance(score, stepMs);
  }
  shown.push_back(c.digits[box].ShownDigit());
  return shown;
}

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
  EXPECT_FALSE(c->OnTouchDown(25, 10));
  GUIElementRegistry::DestroyAll();
}

TEST(ScoreControl, UnitsRollUpwardsThroughEveryDigit) {
  ScoreControl c(nullptr, Boxes(2));
  EXPECT_EQ(Roll(c, 1, 7, 150.0f / 7), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(c.digits[0].value, 0);

  ScoreControl down(nullptr, Boxes(2));
  down.digits[1].value = 8;
  down.shownScore = 8;
  EXPECT_EQ(Roll(down, 1, 3, 30), (std::vector<int32_t>{8, 9, 0, 1, 2, 3}));
}

TEST(ScoreControl, TargetsAndLeadingBox) {
  ScoreControl c(nullptr, Boxes(3));
  c.Advance(456, 10);
  EXPECT_EQ(c.digits[0].value, 4) << "the leading zero box switches without rolling";
  EXPECT_EQ(c.digits[1].value, 0);
  EXPECT_EQ(c.digits[1].pending, (std::deque<int32_t>{5}));
  c.Advance(457, 10);
  c.Advance(458, 10);
  c.Advance(459, 10);
  EXPECT_EQ(c.digits[2].pending, (std::deque<int32_t>{6, 9})) << "only the first and the last new digit";
  c.Advance(459, 150);
  EXPECT_EQ(c.digits[2].value, 6);
  c.Advance(459, 150);
  EXPECT_EQ(c.digits[2].value, 9);
  EXPECT_TRUE(c.digits[2].pending.empty());

  ScoreControl small(nullptr, Boxes(2));
  small.Advance(12345, 150);
  small.Advance(12345, 150);
  EXPECT_EQ(small.digits[0].value, 4);
  EXPECT_EQ(small.digits[1].value, 5);

  ScoreControl negative(nullptr, Boxes(2));
  negative.Advance(35, 150);
  negative.Advance(35, 150);
  negative.Advance(-35, 150);
  negative.Advance(-35, 150);
  EXPECT_EQ(negative.digits[0].value, 0);
  EXPECT_EQ(negative.digits[1].value, 0);
  EXPECT_EQ(negative.shownScore, -35);
}

TEST(ScoreControl, UpdateReadsLevelScoreAndFrameStep) {
  ScoreControl c(nullptr, Boxes(2));
  CurrentLevel.score = 20;
  frameStep = 66;
  c.Update();
  EXPECT_EQ(c.digits[0].value, 2);
  EXPECT_EQ(c.shownScore, 20);
  CurrentLevel.score = 0;
}

using ScoreControlDraw = FontTest;

TEST_F(ScoreControlDraw, DigitsGoOutInOneBatchWithOutlineOnlyWhenWide) {
  AddFont(kSmallFont);
  AddFont(kSmallFont);
  SetOutlineFont(0, 1);
  FontsLoaded = true;
  // Digits of the test font: '0' to '9' share glyph metrics.
  for (Font* f : Fonts)
    for (char16_t d = u'0'; d <= u'9'; ++d) f->glyphs[d] = *f->GetCharInfo(u'X'), f->glyphs[d].id = d;
  ScoreControl c(nullptr, Boxes(3));
  c.outlineColor = Color(1, 0, 0);
  c.Draw();
  ASSERT_EQ(renderer->draws.size(), 1u) << "no outline at width 0, whatever its colour";
  EXPECT_EQ(renderer->draws[0].vertices.size(), 18u);

  renderer->draws.clear();
  c.outlineWidth = 10;
  c.Draw();
  ASSERT_EQ(renderer->draws.size(), 4u) << "an outline per digit, then the digits in one batch";
  EXPECT_EQ(renderer->draws[3].vertices.size(), 18u);
  EXPECT_EQ(Fonts[0]->batchCache[0].quads.size(), 3u);
}

}  // namespace
