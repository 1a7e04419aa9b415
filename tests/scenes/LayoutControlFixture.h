#pragma once
// A layout control with only a name and a rectangle, for scenes built without their layout file.
#include <string>

#include "game/core/scene/BaseScene.h"

inline BaseScene::LayoutControl Control(const std::string& name, FloatRect r) {
  BaseScene::LayoutControl c;
  c.name = name;
  c.rect = r;
  return c;
}
