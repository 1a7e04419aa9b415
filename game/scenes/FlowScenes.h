#pragma once
// Scenes of the flow that are still stand-ins: the map and the automatic test. Each shows that
// it has been reached.
#include "game/core/scene/BaseScene.h"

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

// The level map until it lands: it keeps what the loading scene tells it.
class MapPlaceholderScene : public PlaceholderScene {
 public:
  MapPlaceholderScene() : PlaceholderScene(14, "mapscene") {}
  bool cameFromAlchemy = false;  // the last board was the alchemy board
};

MapPlaceholderScene* MapScene();
BaseScene* AutoTestStartScene();
