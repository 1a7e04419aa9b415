/*
 * Holds the screen size globals and the paired sine and cosine helper.
 */
#include "Engine/Math/MathUtil.h"

#include <cmath>

float ScreenWidth = 1.0f;
float ScreenHeight = 1.0f;

void SinCos(float angle, float& sine, float& cosine) {
  sine = std::sin(angle);
  cosine = std::cos(angle);
}
