#pragma once
// Balance values from "gameplay.desc" (built-in defaults until the file is read).
#include <string>
#include <vector>

#include "game/board/LevelWithType.h"

struct GameplayParams {
  int LivesMaxValue = 5;
  int LivesRefillTime = 3600;  // seconds per life
  std::vector<int> TotalPlayingTimeForAnalyticsEvent;  // minutes, ascending
  LevelWithType RateGameStartLevel{-1, 0};
  LevelWithType SurveyGameStartLevel{-1, 0};
  int RateGameFrequency = 0;
  int SurveyGameFrequency = 0;
  int DiamondsUnlockLevel = 0;
  int LivesUnlockLevel = 0;
};
extern GameplayParams gameplayParams;
