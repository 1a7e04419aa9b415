#pragma once
// How far the player has come and where, as the resource bar (which counters are unlocked or new)
// and the diamond flights (the level their events name) ask for it. The level packs answer; they
// install themselves when the board is part of the program.
#include <cstdint>

#include "game/core/model/LevelWithType.h"

class PlayerProgress {
 public:
  virtual ~PlayerProgress() = default;
  // The furthest completed level of any kind; {-1, 0} when none is.
  virtual LevelWithType LastCompletedLevel() const = 0;
  // The furthest completed alchemy level; 0 when none is.
  virtual int32_t LastCompletedAlchemyLevel() const = 0;
  // The level the player is on: the stored current level, else the furthest open one.
  virtual LevelWithType CurrentLevel() const = 0;
};

void SetPlayerProgress(const PlayerProgress* progress);
// Null until the level packs install themselves: nothing then counts as completed.
const PlayerProgress* GetPlayerProgress();
