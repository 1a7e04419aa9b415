#pragma once
// What the boards tell the player's statistics and the first-time funnel as a level is played.
// Every operation is pure: the game installs its version at start-up; with none installed
// nothing is recorded (tools and tests that play boards alone).
#include <cstdint>

#include "game/core/model/LevelWithType.h"

class PlayRecords {
 public:
  virtual ~PlayRecords() = default;
  // A resolved chain of `length` cells; counts [1..5] its bonuses by kind, [6] its wildcards.
  virtual void RecordChain(int32_t length, const int32_t counts[7]) = 0;
  // An in-game booster was used (kinds 3 to 9 are counted).
  virtual void RecordInGameAction(int32_t kind) = 0;
  // Points of a turn: its histogram bucket and the total score.
  virtual void RecordTurnScore(int32_t points) = 0;
  // Points outside a turn: the total score alone.
  virtual void RecordTotalScore(int32_t points) = 0;
  virtual void RecordObstacleDestroyed(int32_t type) = 0;
  // A won level with its score (the best level score, then the level's end).
  virtual void RecordLevelWon(int32_t score) = 0;
  virtual void RecordLevelLost() = 0;
  // A frame of the running match-3 level (the progress thresholds).
  virtual void RecordLevelProgress() = 0;
  // The funnel's moves: moves made on the match-3 board, reactions on the alchemy board.
  virtual void RecordMove(int32_t moves, const LevelWithType& key) = 0;
  virtual void RecordAlchemyMove(int32_t reactions, const LevelWithType& key) = 0;
};

// Null puts none back. The caller keeps ownership.
void SetPlayRecords(PlayRecords* records);
// Null when none is installed.
PlayRecords* GetPlayRecords();
