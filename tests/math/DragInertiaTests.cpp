#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Math/DragInertia.h"

namespace {

TEST(DragInertia, ReleaseWithSingleSampleIsStill) {
  DragInertia d;
  d.Release({10, 50}, 16.0f);
  EXPECT_EQ(d.velocity, 0.0f);
}

TEST(DragInertia, ReleaseUsesOnlyKeptSamples) {
  DragInertia d;
  d.factor = 2.0f;
  for (int i = 0; i < 20; ++i) d.AddSample({0, (float)(i * i)});
  EXPECT_EQ(d.samples.size(), 6u);
  EXPECT_EQ(d.velocity, 0.0f);
  d.Release({0, 400}, 20.0f);
  ASSERT_EQ(d.samples.size(), 7u);
  // Oldest kept sample is 14 * 14.
  EXPECT_FLOAT_EQ(d.velocity, (400.0f - 196.0f) / 20.0f * 2.0f);
}

TEST(DragInertia, UpdateDecelerates) {
  struct Case {
    float velocity, maxSpeed, expected;
  } cases[] = {
      {100, 50, 80},       // fast fling loses a fifth
      {100, 10, 90},       // but never more than maxSpeed per frame
      {-10, 50, -5},       // slow: d = max(5, 2) = 5
      {3, 50, 0},          // smaller than the step: stops at exactly 0
      {-3, 50, 0},         // and never flips sign
      {0, 50, 0},
  };
  for (const Case& c : cases) {
    DragInertia d;
    d.maxSpeed = c.maxSpeed;
    d.velocity = c.velocity;
    d.Update();
    EXPECT_FLOAT_EQ(d.velocity, c.expected) << c.velocity << " / " << c.maxSpeed;
    EXPECT_FALSE(std::signbit(d.velocity) && d.velocity == 0.0f);
  }
}

TEST(DragInertia, UpdateTrimsSamplesToThree) {
  DragInertia d;
  for (int i = 0; i < 6; ++i) d.AddSample({0, (float)i});
  for (int i = 0; i < 5; ++i) d.Update();
  EXPECT_EQ(d.samples.size(), 3u);
  EXPECT_EQ(d.samples.front().y, 3.0f);
  EXPECT_EQ(d.velocity, 0.0f);
}

}  // namespace
