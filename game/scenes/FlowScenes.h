#pragma once
// Scenes of the flow reached by name (the level map, the automatic test's start) and a plain
// stand-in scene that shows it has been reached.
#include "game/core/scene/BaseScene.h"
#include "game/scenes/MapScene.h"

class PlaceholderScene : public BaseScene {
 public:
  PlaceholderScene(int id, const char* sceneName);
  void Enter() override;
  void Draw(const Color& tint) override;
  bool OnBack() override;
  void OnTouchDown(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  void OnKeyDown(int virtualKey) override;
  bool entered = false;
};

BaseScene* AutoTestStartScene();
