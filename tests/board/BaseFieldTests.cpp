/*
 * Tests for BaseField: how one Update moves its three timers, the default bounds taken from
 * TileSize, the intro that falls back to the hold time, OnAppExit reaching OnTouchCancel, and the
 * TutorialFade curve.
 */
#include <gtest/gtest.h>

#include "game/board/BaseField.h"
#include "game/core/model/TileSize.h"

namespace {

TEST(BaseFieldTimers, ClampAtZeroAndReloadOnlyOnTheFrameHoldRunsOut) {
  BaseField field;
  field.fadeTimer = 30;
  field.reloadTimer = 10;
  field.holdTimer = 50;

  // Fade 30 and reload 10 fall below zero under 40 and clamp to 0; hold goes from 50 to 10.
  field.Update(40);  // fade and reload pass zero and clamp; hold still positive
  EXPECT_EQ(field.fadeTimer, 0.0f);
  EXPECT_EQ(field.reloadTimer, 0.0f);
  EXPECT_EQ(field.holdTimer, 10.0f);

  // Hold goes from 10 past zero under 25, and crossing zero refills reload to timerBase.
  field.Update(25);  // hold runs out (overshooting): reload refilled
  EXPECT_EQ(field.holdTimer, 0.0f);
  EXPECT_EQ(field.reloadTimer, field.timerBase);

  // The refill happens only on the step where hold reaches zero, not on every step while it stays
  // at zero.
  field.Update(16);  // hold already 0: no refill, reload runs down
  EXPECT_EQ(field.reloadTimer, field.timerBase - 16);
  field.Update(1000);
  EXPECT_EQ(field.reloadTimer, 0.0f);
  EXPECT_EQ(field.holdTimer, 0.0f);
}

TEST(BaseFieldTimers, HoldEndingExactlyOnTheStepReloads) {
  BaseField field;
  field.holdTimer = 16;
  field.Update(16);
  EXPECT_EQ(field.reloadTimer, field.timerBase);
}

TEST(BaseField, DefaultBoundsAreSevenCellsSquareAroundTheCentre) {
  float saved = TileSize;
  // TileSize is a global, so it is saved and restored around the test.
  TileSize = 80;
  BaseField field;
  field.SetCenter({400, 300});
  // Seven cells of 80 make a 560 square, 280 on each side of (400, 300): 120..680 by 20..580.
  EXPECT_EQ(field.bounds, FloatRect(120, 20, 680, 580));
  TileSize = saved;
}

TEST(BaseField, IntroWithoutSkeletonLastsTheHoldTimeAndReloads) {
  BaseField field;
  field.holdTimer = 750;
  // With no intro animation to play, the intro lasts holdTimer and reload is refilled at once.
  EXPECT_EQ(field.StartIntroAnimation(), 750.0f);
  EXPECT_EQ(field.reloadTimer, field.timerBase);
  field.StopIntroAnimation();  // nothing registered: harmless
}

TEST(BaseField, AppExitCancelsTheTouch) {
  struct Board : BaseField {
    int cancels = 0;
    void OnTouchCancel() override { ++cancels; }
  } board;
  BaseField& base = board;
  base.OnAppExit();
  EXPECT_EQ(board.cancels, 1);
}

TEST(BaseField, TutorialFadeComesInWhileFadingAndGoesOutOtherwise) {
  struct Case {
    bool fading;
    float fadeTimer;
    float want;
  } cases[] = {
      {true, 200, 0.0f},   // just started: nothing yet
      {true, 50, 0.45f},   // three quarters in
      {true, 0, 0.6f},     // fully dark
      {false, 200, 0.6f},  // fading out from dark
      {false, 100, 0.3f},
      {false, 0, 0.0f},
  };
  // While fading, the value rises as the timer falls: 0.6 * (1 - 50/200) = 0.45. Otherwise it is
  // 0.6 * timer / 200, so 100 gives 0.3.
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(TutorialFade(c.fading, c.fadeTimer, 200), c.want) << c.fading << " " << c.fadeTimer;
}

}  // namespace
