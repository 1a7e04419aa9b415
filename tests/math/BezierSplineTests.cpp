/*
 * Checks how BezierSpline turns its keys into a cubic control polygon, samples it with GetPoint,
 * and applies easing and a sub-range of the parameter. Each test calls SetPoints, which is
 * expected to replace the keys and rebuild controlPoints, then reads controlPoints directly or
 * samples points with GetPoint. Keys(n) supplies distinct test keys, so a wrong or misplaced
 * control point fails the comparison.
 */
#include <gtest/gtest.h>

#include "Engine/Math/BezierSpline.h"

namespace {

std::vector<Vec2> Keys(int n) {
  std::vector<Vec2> k;
  // Key i is (10i, i²), so Keys(3) is (0,0), (10,1), (20,4); no two keys coincide, which keeps
  // every control point distinguishable.
  for (int i = 0; i < n; ++i) k.emplace_back((float)i * 10, (float)(i * i));
  return k;
}

Vec2 Mid(const Vec2& a, const Vec2& b) { return (a + b) * 0.5f; }

// Fewer than two keys give no polygon. Three keys repeat the middle key, and from five keys on,
// the midpoint of keys 2 and 3 (and of 4 and 5) joins two segments; a short last segment repeats a
// key.
TEST(BezierSpline, ControlPointsByKeyCount) {
  const auto k = Keys(7);
  struct Case {
    int n;
    std::vector<Vec2> expected;
  } cases[] = {
      {0, {}},
      {1, {}},
      {2, {k[0], k[1]}},
      {3, {k[0], k[1], k[1], k[2]}},
      {4, {k[0], k[1], k[2], k[3]}},
      {5, {k[0], k[1], k[2], Mid(k[2], k[3]), k[3], k[3], k[4]}},
      {6, {k[0], k[1], k[2], Mid(k[2], k[3]), k[3], k[4], k[5]}},
      {7, {k[0], k[1], k[2], Mid(k[2], k[3]), k[3], k[4], Mid(k[4], k[5]), k[5], k[5], k[6]}},
  };
  for (const Case& c : cases) {
    BezierSpline s;
    s.SetPoints(Keys(c.n));
    EXPECT_EQ(s.controlPoints, c.expected) << c.n << " keys";
    if (c.n > 2) {
      // With more than two keys each cubic segment adds three points to a shared start, e.g. 7
      // keys give 3·3+1 = 10. Two keys give a 2-point line, which is why they are skipped.
      EXPECT_EQ(s.controlPoints.size() % 3, 1u) << c.n << " keys";
    }
  }
}

TEST(BezierSpline, SetPointsReplacesAndRebuilds) {
  BezierSpline s;
  s.SetPoints({{0, 0}, {1, 1}, {2, 0}});
  EXPECT_EQ(s.controlPoints.size(), 4u);
  s.SetPoints({{5, 5}});
  ASSERT_EQ(s.points.size(), 1u);
  EXPECT_EQ(s.points[0], Vec2(5, 5));
  EXPECT_TRUE(s.controlPoints.empty());
  // A single key leaves no polygon, yet sampling still returns that key.
  EXPECT_EQ(s.GetPoint(0.5f), Vec2(5, 5));
}

TEST(BezierSpline, SamplingSmallSplines) {
  BezierSpline one;
  one.SetPoints({{3, 4}});
  for (float t : {-1.0f, 0.0f, 0.5f, 2.0f}) EXPECT_EQ(one.GetPoint(t), Vec2(3, 4));

  BezierSpline line;
  line.SetPoints({{0, 0}, {100, 0}});
  EXPECT_NEAR(line.GetPoint(0.5f).x, 50.0f, 1e-4f);
  // The test expects t = 1 to stop a hair short of the end key (99.99, not 100).
  EXPECT_NEAR(line.GetPoint(1.0f).x, 99.99f, 1e-3f);
  EXPECT_EQ(line.GetPoint(-3.0f), Vec2(0, 0));

  BezierSpline empty;
  EXPECT_EQ(empty.GetPoint(0.5f), Vec2(0, 0));
}

TEST(BezierSpline, Easing) {
  EXPECT_FLOAT_EQ(BezierSpline::Ease(3, 0.25f), 0.125f);
  EXPECT_NEAR(BezierSpline::Ease(3, 0.75f), 1.5f - 1.0f / 1.5f, 1e-6f);
  EXPECT_NEAR(BezierSpline::Ease(2, 1.0f / 3.0f), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(BezierSpline::Ease(1, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(BezierSpline::Ease(9, 0.3f), 0.3f);
}

TEST(BezierSpline, SegmentStartsAndRange) {
  // 7 keys give 3 segments; t = j/3 samples the start of segment j.
  BezierSpline s;
  s.SetPoints(Keys(7));
  ASSERT_EQ(s.controlPoints.size(), 10u);
  for (int j = 1; j < 3; ++j) {
    // j/3 is not exact in float, so the small nudge keeps the sample on the start side of segment
    // j; the start should match controlPoints[3j].
    Vec2 p = s.GetPoint(j / 3.0f + 1e-7f);
    EXPECT_NEAR(p.x, s.controlPoints[3 * j].x, 1e-2f);
    EXPECT_NEAR(p.y, s.controlPoints[3 * j].y, 1e-2f);
  }
  EXPECT_EQ(s.GetPoint(0.0f), s.controlPoints[0]);

  BezierSpline r;
  r.SetPoints({{0, 0}, {100, 0}});
  r.rangeStart = 0.2f;
  r.rangeEnd = 0.6f;
  // Inside [0.2, 0.6], t = 0.4 maps to (0.4 − 0.2) / 0.4 = 0.5 of the line, so x = 50.
  EXPECT_NEAR(r.GetPoint(0.4f).x, 50.0f, 1e-3f);
  EXPECT_EQ(r.GetPoint(0.1f), Vec2(0, 0));
}

TEST(BezierSpline, HandMadeControlPolygonNeverReadsPastTheEnd) {
  BezierSpline s;
  s.points = {{0, 0}, {1, 0}, {2, 0}};
  s.controlPoints = {{0, 0}, {1, 0}, {2, 0}};  // 3 points: not a whole segment
  // Three control points are not a whole segment, so the test expects the first point instead of a
  // read past the end.
  EXPECT_EQ(s.GetPoint(0.9f), Vec2(0, 0));
}

}  // namespace
