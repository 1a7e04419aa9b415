#pragma once
// The first-time-user journey from the intro comics to the end of level 11, numbered as steps
// 0 to 100. Each reporting operation maps its point of the journey to a step through a fixed
// table and reports it with the player's total game time; points outside the tables report
// nothing. Stateless: a point reached again reports its step again.
#include <cstdint>

#include "game/core/model/LevelWithType.h"

enum class FunnelPoint {
  LevelStart,
  LevelEnd,
  MapClick,
  BoosterStart,
  MapState,
  TutorialStep,  // argument: tutorial step index from 0
  Move,          // argument: moves made in the level
  AlchemyMove,   // argument: reactions made in the level
};

// The step of a point, or -1 when the tables hold none. `arg` is ignored by points without one.
int32_t FunnelStepFor(FunnelPoint point, const LevelWithType& key, int32_t arg = 0);

// Reports one step with the total game time in whole seconds.
void LogFunnelStep(int32_t step);

void ReportComicsStarted();   // step 0
void ReportComicsFinished();  // step 1
void LogFunnelLevelStart(const LevelWithType& key);
void LogFunnelLevelEnd(const LevelWithType& key);
void LogFunnelMapClick(const LevelWithType& key);
void LogFunnelBoosterStart(const LevelWithType& key);
void LogFunnelMapState(const LevelWithType& key);
void LogFunnelTutorialStep(int32_t stepIndex, const LevelWithType& key);
void LogFunnelMove(int32_t moves, const LevelWithType& key);
void LogFunnelAlchemyMove(int32_t reactions, const LevelWithType& key);
