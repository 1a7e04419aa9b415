#include "game/effects/ScenePoints.h"

#include "game/core/scene/BaseScene.h"

namespace {
// No scene to aim at: everything goes to the middle of the screen.
class ScreenCentrePoints final : public ScenePoints {
 public:
  Vec2 GoalTargetPoint(int32_t) override { return Centre(); }
  Vec2 ScoreStarPoint(int32_t) override { return Centre(); }
  Vec2 TutorialPoint() override { return Centre(); }

 private:
  static Vec2 Centre() {
    const Vec2 size = SceneScreenSize();
    return {size.x * 0.5f, size.y * 0.5f};
  }
};

ScreenCentrePoints centrePoints;
ScenePoints* installed = nullptr;
}  // namespace

ScenePoints& GetScenePoints() { return installed ? *installed : centrePoints; }
void SetScenePoints(ScenePoints* points) { installed = points; }
