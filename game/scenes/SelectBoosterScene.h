#pragma once
// The booster choice before a level. For now it offers no choice: on its first frame it starts
// the current level the way level 1 starts, through the loading scene.
#include "game/core/scene/BaseScene.h"

class SelectBoosterScene : public BaseScene {
 public:
  static constexpr int kSceneId = 22;

  SelectBoosterScene();
  void Enter() override;
  void Update() override;
  bool OnBack() override;

  bool started = false;  // this visit has handed the level to the loading scene
};

SelectBoosterScene& GetSelectBoosterScene();
