#pragma once
// The scenes the title hands over to. The map, the comics and the automatic test come with the
// flow; until then each of these shows that it has been reached.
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

BaseScene* ComicsScene();
BaseScene* AutoTestStartScene();
BaseScene* LoadingScene();
// Prepares the map loader that the loading scene runs.
void CreateMapLoader();
