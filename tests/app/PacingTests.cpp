// Frame pacing, the frame-count option, and the audio shut-down at the end of a run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Engine/Sound/SoundHost.h"
#include "game/app/FrameLoop.h"
#include "game/app/FramePacer.h"
#include "game/app/CommandLine.h"

TEST(FramePacer, SleepsOnlyWhatIsLeftOfTheRefreshPeriod) {
  FramePacer pacer(50);  // 20 ms
  EXPECT_DOUBLE_EQ(pacer.DelayAfterFrame(1000), 0.0);  // the first frame sets the schedule
  // Swaps that do not wait: 2 ms frames sleep the rest of their period, on a steady schedule.
  EXPECT_DOUBLE_EQ(pacer.DelayAfterFrame(1002), 18.0);
  EXPECT_DOUBLE_EQ(pacer.DelayAfterFrame(1020.5), 19.5);
  // A frame that took its whole period (a swap that waits, or a slow frame): no sleep, and the
  // schedule starts again from it instead of catching up with a burst.
  EXPECT_DOUBLE_EQ(pacer.DelayAfterFrame(1100), 0.0);
  EXPECT_DOUBLE_EQ(pacer.DelayAfterFrame(1101), 19.0);
  EXPECT_DOUBLE_EQ(pacer.DelayAfterFrame(1140), 0.0);
}

TEST(FramePacer, UnknownRefreshRatesCountAsSixtyHertz) {
  for (int hz : {0, -1, 60}) EXPECT_NEAR(FramePacer(hz).PeriodMs(), 16.667, 0.001) << hz;
  EXPECT_NEAR(FramePacer(144).PeriodMs(), 6.944, 0.001);
  // At most one frame per period, over any stretch of fast frames.
  FramePacer pacer(60);
  double now = 0;
  for (int frame = 0; frame < 600; ++frame) now += 1.0 + pacer.DelayAfterFrame(now);
  EXPECT_GE(now, 599 * pacer.PeriodMs());
}

TEST(FramePacer, CapHoldsFramesBelowTheDisplaysRate) {
  struct Case {
    int refresh, cap;
    double periodMs;
  } cases[] = {{60, 30, 33.333}, {0, 30, 33.333}, {60, 0, 16.667}, {60, 120, 16.667}, {144, 60, 16.667}};
  for (const Case& c : cases) {
    FramePacer pacer;
    pacer.SetRefreshRate(c.refresh, c.cap);
    EXPECT_NEAR(pacer.PeriodMs(), c.periodMs, 0.001) << c.refresh << " " << c.cap;
  }
  EXPECT_EQ(ParseMaxFrameRate("30"), 30);
  for (const char* bad : {(const char*)nullptr, "", "0", "-5", "30fps", "1001", "3.5"})
    EXPECT_EQ(ParseMaxFrameRate(bad), 0) << (bad ? bad : "null");
}

// The pause before the next frame: slept whole unless a pop-up waits for its pictures; then taken
// in slices, the pictures taken in after each, and over as soon as none is left to wait for.
TEST(FramePacer, APopUpsWaitTakesInPicturesAndEndsWhenTheyAreIn) {
  struct Case {
    int picturesAfter;  // take-ins until the last picture is in; -1: none waited for
    double delayMs;
    std::vector<double> sleeps;
    int takeIns;
  } cases[] = {
      {-1, 12.0, {12.0}, 0},                       // nothing to wait for: one sleep
      {3, 12.0, {1.0, 1.0, 1.0}, 3},               // in after the third slice: the frame comes now
      {100, 3.5, {1.0, 1.0, 1.0, 0.5}, 4},         // never in: the pause is kept, in slices
  };
  for (const Case& c : cases) {
    double now = 1000.0;
    int left = c.picturesAfter;
    std::vector<double> sleeps;
    int takeIns = 0;
    const FrameWait wait{[&] { return now; },
                         [&](double ms) {
                           sleeps.push_back(ms);
                           now += ms;
                         },
                         [&] { return left > 0; },
                         [&] {
                           ++takeIns;
                           if (left > 0) --left;
                         }};
    WaitBeforeNextFrame(c.delayMs, wait);
    EXPECT_EQ(sleeps, c.sleeps) << c.picturesAfter;
    EXPECT_EQ(takeIns, c.takeIns) << c.picturesAfter;
  }
}

TEST(CommandLine, FramesCountOrUnknown) {
  struct Case {
    std::vector<std::string> args;
    int frames;
    std::vector<std::string> unknown;
  } cases[] = {
      {{}, 0, {}},
      {{"--frames", "300"}, 300, {}},
      {{"--log-events", "--frames", "2"}, 2, {}},
      {{"--frames"}, 0, {"--frames"}},
      {{"--frames", "0"}, 0, {"--frames 0"}},
      {{"--frames", "12x", "--log-events"}, 0, {"--frames 12x"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> unknown;
    EXPECT_EQ(ParseCommandLine(c.args, unknown).quitAfterFrames, c.frames) << c.args.size();
    EXPECT_EQ(unknown, c.unknown);
  }
}

TEST(ReleaseHosts, ShutsTheAudioDeviceDown) {
  // SDL's dummy audio driver stands in for a device (set for every test).
  ASSERT_EQ(SDL_Init(0), 0);
  g_soundHost.CreateBackend();
  ASSERT_NE(g_soundHost.Backend(), nullptr);
  ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  ReleaseHosts();
  EXPECT_EQ(g_soundHost.Backend(), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // the device is closed while SDL is still up
  SDL_Quit();
}
