#pragma once
// Who hears of each finished level after the analytics and the funnel (the special offers, which
// count failed levels). The game installs its listener at start-up; with none, nobody hears.
#include "game/core/model/LevelWithType.h"

class LevelOutcomeListener {
 public:
  virtual ~LevelOutcomeListener() = default;
  virtual void LevelWon(const LevelWithType& level) = 0;
  virtual void LevelFailed(const LevelWithType& level) = 0;
};

void SetLevelOutcomeListener(LevelOutcomeListener* listener);
LevelOutcomeListener* GetLevelOutcomeListener();
