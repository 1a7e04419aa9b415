/*
 * Base answers that ignore their argument and return the centre of SceneScreenSize. GetScenePoints
 * forwards to the object SetScenePoints last stored, or to a file-static default.
 */
#include "game/effects/ScenePoints.h"

#include "game/core/scene/BaseScene.h"

namespace {
ScenePoints defaultPoints;
ScenePoints* installed = nullptr;

Vec2 ScreenCentre() {
  Vec2 size = SceneScreenSize();
  return {size.x * 0.5f, size.y * 0.5f};
}
}  // namespace

Vec2 ScenePoints::GoalTargetPoint(int32_t kind) {
  (void)kind;
  return ScreenCentre();
}
Vec2 ScenePoints::ScoreStarPoint(int32_t star) {
  (void)star;
  return ScreenCentre();
}
Vec2 ScenePoints::TutorialPoint() { return ScreenCentre(); }

ScenePoints& GetScenePoints() { return installed ? *installed : defaultPoints; }
void SetScenePoints(ScenePoints* points) { installed = points; }
