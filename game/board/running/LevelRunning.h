#pragma once
// The running level's limits and moves, as the board's state machine reads them.
#include "game/board/level/Level.h"

// Time levels (timeLimit > 0) run while time is left, others while moves are left.
bool IsLimitLeft(const Level& level);
// The level's goal is met (per mode; with scoreRequired also the score target).
bool IsLevelGoalReached();
// Limit left and the goal not yet met.
bool CanPlayOn();
// The end-of-level bonus may take another step.
bool CanRunEndBonus();
// One move: movesUsed + 1 and a snapshot of the level.
void CountMove();
// Notes the first move at which the goal was met.
void RecordGoalReached();
// Per frame from the in-game scene: the level clock, the board, the goal parts and the level's
// progress record.
void UpdateLevel(float step);

// ---- Set from outside the board ----
// The player has paid before (the analytics events' flag); the loader hands it in at the start.
void SetLevelPayer(bool payer);
// Whether the end-of-level bonus runs; the automatic test runs choose.
void AllowEndBonus(bool allowed);
// Why the level ends, for its record.
void SetLevelExitReason(LevelExitReason reason);
// A won level scores at least its complete score.
void RaiseScoreOfWonLevel();
