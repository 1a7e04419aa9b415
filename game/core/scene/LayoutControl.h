#pragma once
#include <string>

#include "Platform/Types.h"

struct Texture;

// A named, scaled rectangle of a scene layout with its texture and text colours.
struct SceneLayoutControl {
  std::string name;
  Texture* texture = nullptr;
  Texture* textureHr = nullptr;
  FloatRect rect;
  Color textColor{1, 1, 1, 1};
  Color outlineColor{0, 0, 0, 1};
  float outlineOffsetPctg = 0.0f;
};
