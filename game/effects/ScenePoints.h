#pragma once
// Points of the scene around a board that effects aim at: the goal panel's slots, the score
// stars, the tutorial's pointer. The in-game scene installs its answers; until one does (and in
// headless runs) every point is the screen centre.
#include "Platform/Types.h"

class ScenePoints {
 public:
  virtual ~ScenePoints() = default;
  // Centre of the goal-panel slot of goal kind `kind` (goal code kind + 300).
  virtual Vec2 GoalTargetPoint(int32_t kind);
  // Centre of score star 1..3.
  virtual Vec2 ScoreStarPoint(int32_t star);
  // Where the continue offer's tutorial points.
  virtual Vec2 TutorialPoint();
};

ScenePoints& GetScenePoints();
// Null puts the default back. The caller keeps ownership.
void SetScenePoints(ScenePoints* points);
