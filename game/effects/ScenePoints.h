#pragma once
// Points of the scene around a board that effects aim at: the goal panel's slots, the score
// stars, the tutorial's pointer. The in-game scene installs its answers while it runs; with none
// installed (between levels, headless runs) every point is the screen centre.
#include "Platform/Types.h"

class ScenePoints {
 public:
  virtual ~ScenePoints() = default;
  // Centre of the goal-panel slot of goal kind `kind` (goal code kind + 300).
  virtual Vec2 GoalTargetPoint(int32_t kind) = 0;
  // Centre of score star 1..3.
  virtual Vec2 ScoreStarPoint(int32_t star) = 0;
  // Where the continue offer's tutorial points.
  virtual Vec2 TutorialPoint() = 0;
};

ScenePoints& GetScenePoints();
// Null puts the screen centre back. The caller keeps ownership.
void SetScenePoints(ScenePoints* points);
