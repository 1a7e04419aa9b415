/*
 * Checks TileIdx neighbourhood, validity and row-major ordering. It also checks how the squared
 * and linear interpolations turn time into progress and walk a fraction of a polyline's whole
 * length, including spans of zero and paths with no length or no points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/board/tiles/Interpolation.h"
#include "game/core/model/TileIdx.h"

namespace {

TEST(TileIdx, NeighboursIncludeDiagonalsAndTheCellItself) {
  TileIdx centre(3, 3);
  EXPECT_TRUE(TileIdx::IsNeighbour(centre, centre));
  EXPECT_TRUE(TileIdx::IsNeighbour(centre, {2, 4}));
  EXPECT_FALSE(TileIdx::IsNeighbour(centre, {3, 5}));
  EXPECT_TRUE(TileIdx::IsNeighbour({0, 0}, {1, 1}));
  EXPECT_FALSE(TileIdx::IsNeighbour({0, 0}, {-1, -1}));  // no cell is nobody's neighbour
  EXPECT_FALSE(TileIdx::IsNeighbour({6, 6}, {7, 7}));
}

TEST(TileIdx, ValidityAndRowMajorOrder) {
  // A default index is invalid, and on these tests each coordinate is valid only from 0 to 6.
  EXPECT_FALSE(TileIdx().IsValid());
  EXPECT_TRUE(TileIdx(6, 0).IsValid());
  EXPECT_FALSE(TileIdx(0, 7).IsValid());
  EXPECT_LT(TileIdx(0, 6), TileIdx(1, 0));
  EXPECT_LT(TileIdx(2, 1), TileIdx(2, 2));
  EXPECT_NE(TileIdx(1, 2), TileIdx(2, 1));
}

// An L: 30 along x, then 10 along y; 40 long.
SquareInterpolation LPath(float span) {
  // The legs are 30 and 10 long, so Length is 40. A span of 1 makes progress the square of the
  // time.
  SquareInterpolation path;
  path.points = {{0, 0}, {30, 0}, {30, 10}};
  path.span = span;
  return path;
}

TEST(Interpolation, ProgressIsSquaredOrLinearAndStopsAtOne) {
  // With span 0.5 at time 0.25 the ratio is 0.5: squared it gives 0.25 and linear it gives 0.5.
  // Both stop at 1 past the span.
  SquareInterpolation square = LPath(0.5f);
  LinearInterpolation linear;
  linear.span = 0.5f;
  EXPECT_FLOAT_EQ(square.GetProgress(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(linear.GetProgress(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(square.GetProgress(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(linear.GetProgress(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(square.GetProgress(-0.1f), 0.0f);  // before the start: not squared back up
}

TEST(Interpolation, ValueWalksTheFractionOfTheWholeLength) {
  SquareInterpolation path = LPath(1.0f);
  EXPECT_FLOAT_EQ(path.Length(), 40.0f);
  Vec2 half = path.GetValue(std::sqrt(0.5f));  // progress 0.5: 20 along the first leg
  EXPECT_FLOAT_EQ(half.x, 20.0f);
  EXPECT_FLOAT_EQ(half.y, 0.0f);
  Vec2 late = path.GetValue(std::sqrt(0.875f));  // 35 along: 5 into the second leg
  EXPECT_NEAR(late.x, 30.0f, 1e-4);
  EXPECT_NEAR(late.y, 5.0f, 1e-4);
  EXPECT_EQ(path.GetValue(1.0f), Vec2(30, 10));
}

TEST(Interpolation, DegenerateInputsGiveTheFirstPointOrCompletion) {
  SquareInterpolation zeroTime = LPath(0.0f);
  // A zero span counts as complete at once, so the value is the last point.
  EXPECT_EQ(zeroTime.GetProgress(0.0f), 1.0f);
  EXPECT_EQ(zeroTime.GetValue(0.0f), Vec2(30, 10));

  SquareInterpolation still;
  // A path of length zero returns its first point. A single point returns itself, and no points
  // gives the origin.
  still.points = {{5, 5}, {5, 5}};
  EXPECT_EQ(still.Length(), 0.0f);
  EXPECT_EQ(still.GetValue(0.7f), Vec2(5, 5));

  LinearInterpolation one;
  one.points = {{2, 3}};
  EXPECT_EQ(one.GetValue(0.5f), Vec2(2, 3));
  EXPECT_EQ(LinearInterpolation().GetValue(0.5f), Vec2(0, 0));
}

}  // namespace
