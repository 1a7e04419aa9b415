/*
 * Fills the level snapshot from the running level's counters and clears it for a new level,
 * deriving the star count from the score and the level's thresholds.
 */
#include "game/core/events/LevelSnapshot.h"

#include "Platform/Clock.h"

// Checks from the top threshold down: with thresholds {100, 200, 300} a score of 250 misses the
// top test and gives 2.
int32_t LevelSnapshot::StarsForScore(int32_t score, const int32_t (&thresholds)[3]) {
  if (score >= thresholds[2]) return 3;
  if (score >= thresholds[1]) return 2;
  if (score >= thresholds[0]) return 1;
  return 0;
}

void LevelSnapshot::CaptureFrom(const Counters& c) {
  timeStamp = GetTimeNow();
  moves = c.moves;
  seconds = (int32_t)c.seconds;
  goalMoves = c.goalMoves;
  goalSeconds = (int32_t)c.goalSeconds;
  score = c.score;
  progressPercent = (int32_t)(c.goalFraction * 100.0f);
  stars = StarsForScore(c.score, c.starScores);
}

void LevelSnapshot::Reset() {
  timeStamp = 0;
  moves = seconds = goalMoves = goalSeconds = score = progressPercent = stars = exitReason = 0;
  actionsUsed.clear();
  // Continues count per level: left over counts would add up across the run.
  continues.assign(2, 0);
}
