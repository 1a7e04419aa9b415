/*
 * Tests LevelSnapshot::Reset, which clears the per-play counters but keeps what the level file
 * set, and CaptureFrom, which copies counters with truncation and derives stars from the star
 * scores.
 */
#include "game/core/events/LevelSnapshot.h"

#include <gtest/gtest.h>

#include "Platform/Clock.h"

namespace {

// A fresh snapshot already has two zero continues.
TEST(LevelSnapshotTest, ResetZeroesCountersAndBothContinues) {
  LevelSnapshot s;
  EXPECT_EQ(s.continues, (std::vector<int>{0, 0}));
  s.timeStamp = 99;
  s.moves = 4, s.seconds = 5, s.goalMoves = 6, s.goalSeconds = 7, s.score = 8;
  s.progressPercent = 50, s.stars = 2;
  s.actionsUsed = {3, 5};
  s.continues = {2, 1};
  s.exitReason = (int32_t)LevelExitReason::ExitToMap;
  s.levelKey = "level003";
  s.startBoosters = {1};

  s.Reset();
  EXPECT_EQ(s.timeStamp, 0);
  EXPECT_EQ(s.moves + s.seconds + s.goalMoves + s.goalSeconds + s.score + s.progressPercent + s.stars, 0);
  EXPECT_TRUE(s.actionsUsed.empty());
  EXPECT_EQ(s.continues, (std::vector<int>{0, 0}));
  EXPECT_EQ(s.exitReason, 0);  // a reason never rides on the next level's events
  // What the level file set stays.
  EXPECT_EQ(s.levelKey, "level003");
  EXPECT_EQ(s.startBoosters, (std::vector<int>{1}));

  // Even an emptied continues list comes back as two zeros.
  s.continues.clear();  // a damaged record gets its two entries back
  s.Reset();
  EXPECT_EQ(s.continues, (std::vector<int>{0, 0}));
}

TEST(LevelSnapshotTest, CaptureTruncatesAndRanksStars) {
  // A fixed clock makes timeStamp checkable; it is restored at the end.
  SetClockSource([] { return TimeOfDay{1700000000, 500}; });
  LevelSnapshot::Counters c;
  c.moves = 11;
  c.seconds = 42.9f;
  c.goalMoves = -1;
  c.goalSeconds = 0;
  // 0.999 truncates to 99 percent, as 42.9 seconds truncates to 42.
  c.goalFraction = 0.999f;
  c.starScores[0] = 100, c.starScores[1] = 200, c.starScores[2] = 300;

  struct Case { int32_t score, stars; };
  // Stars count the star scores reached: 99 gives 0, 100 gives 1, 199 still 1, and anything from
  // 300 up gives 3.
  for (Case k : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{199, 1}, Case{200, 2}, Case{300, 3},
                 Case{5000, 3}}) {
    c.score = k.score;
    LevelSnapshot s;
    s.exitReason = (int32_t)LevelExitReason::RestartLevel;
    s.CaptureFrom(c);
    EXPECT_EQ(s.exitReason, (int32_t)LevelExitReason::RestartLevel);  // left as it was
    EXPECT_EQ(s.stars, k.stars) << k.score;
    EXPECT_EQ(s.timeStamp, 1700000000);
    EXPECT_EQ(s.seconds, 42);
    EXPECT_EQ(s.moves, 11);
    EXPECT_EQ(s.goalMoves, -1);
    EXPECT_EQ(s.progressPercent, 99);
  }
  SetClockSource(nullptr);
}

}  // namespace
