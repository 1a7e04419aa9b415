/*
 * Reads and updates the running level's limits and counters for the board's state machine: whether
 * moves or time remain, whether play goes on, and whether the end bonus may take a step. CountMove
 * and RecordGoalReached change CurrentLevel's move and goal marks, and each then captures a
 * LevelSnapshot. LevelSnapshot::Capture copies the counters, star scores and goal progress from
 * CurrentLevel. UpdateLevel runs once per frame: clock, board update, goal-part rebuild, then the
 * snapshot and progress record. The setters store flags handed in from outside the board on
 * CurrentLevel.
 */
#include "game/board/running/LevelRunning.h"

#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/PlayRecords.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/events/LevelSnapshot.h"

bool IsLimitLeft(const Level& level) {
  // Timed levels ignore moves, and the amount left must be strictly positive.
  if (level.timeLimit > 0) return level.timeLimit - level.elapsedTime > 0;
  return level.moveLimit - level.movesUsed > 0;
}

bool CanPlayOn() { return IsLimitLeft(CurrentLevel) && !IsLevelGoalReached(); }

bool CanRunEndBonus() {
  const Level& level = CurrentLevel;
  // Levels with a move limit of 1001 or more never run the end bonus.
  return IsLevelGoalReached() && level.endBonusAllowed && IsLimitLeft(level) && level.moveLimit < 1001;
}

void CountMove() {
  ++CurrentLevel.movesUsed;
  CurrentLevel.snapshot.Capture();
}

void RecordGoalReached() {
  Level& level = CurrentLevel;
  // -1 means not yet recorded, so only the first move that meets the goal is kept.
  if (level.goalReachedMoves != -1 || !IsLevelGoalReached()) return;
  level.goalReachedMoves = level.movesUsed;
  level.goalReachedTime = (int32_t)level.elapsedTime;
  // Said apart from the settle's hand-over to the end, which running out of moves or time makes too.
  if (level.timeLimit > 0)
    LogDebug("Board: goal reached at %.1f s of %.0f s\n", level.elapsedTime, level.timeLimit);
  else
    LogDebug("Board: goal reached on move %d of %d\n", level.movesUsed, level.moveLimit);
  level.snapshot.Capture();
  GameEventBus::NotifyLevelGoalComplete(level.snapshot, level.payer);
}

void LevelSnapshot::Capture() {
  const Level& level = CurrentLevel;
  Counters counters;
  counters.moves = level.movesUsed;
  counters.seconds = level.elapsedTime;
  counters.goalMoves = level.goalReachedMoves;
  counters.goalSeconds = (float)level.goalReachedTime;
  counters.score = level.score;
  // The same progress value the goal panel uses, 0 to 1.
  counters.goalFraction = GetLevelGoalProgress();
  counters.starScores[0] = level.completeScore;
  counters.starScores[1] = level.silverScore;
  counters.starScores[2] = level.goldScore;
  CaptureFrom(counters);
}

void UpdateLevel(float step) {
  if (!CurrentField) return;
  // step is divided by 1000 before it is added to elapsedTime, so 16 adds 0.016.
  if (CurrentField->CanCountLevelTime()) CurrentLevel.elapsedTime += step / 1000.0f;
  CurrentField->Update(step);
  BuildLevelGoalParts();
  // Alchemy levels skip the per-frame snapshot and progress record.
  if (CurrentLevel.mode == kModeAlchemy) return;
  CurrentLevel.snapshot.Capture();
  if (PlayRecords* records = GetPlayRecords()) records->RecordLevelProgress();
}

// ---- Set from outside the board ----

void SetLevelPayer(bool payer) { CurrentLevel.payer = payer; }

void AllowEndBonus(bool allowed) { CurrentLevel.endBonusAllowed = allowed; }

void SetLevelExitReason(LevelExitReason reason) { CurrentLevel.snapshot.exitReason = (int32_t)reason; }

void RaiseScoreOfWonLevel() {
  Level& level = CurrentLevel;
  // Only raises the score, never lowers it.
  if (level.score < level.completeScore) level.score = level.completeScore;
}
