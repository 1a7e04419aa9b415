#include "game/core/model/TileSize.h"

#include <algorithm>
#include <cmath>

#include "Platform/Window.h"

float TileSize = 0.0f;

float ComputeTileSizeFor(int width, int height) {
  int small = std::min(width, height), large = std::max(width, height);
  if (small <= 0 || large <= 0) return 0.0f;
  int margin = small < 1080 ? 4 : 8;
  float cell = std::floor((small - 2.0f * margin) / 7.0f);
  if ((float)small / (float)large > 0.74f) cell *= 0.9f;
  // The frame's band stands a quarter cell and more outside the seven rows: on a wide screen,
  // where the cells alone fill the height, the board shrinks until it fits with its frame.
  cell = std::min(cell, std::floor((small - 2.0f * margin) / kBoardSpanWithFrame));
  // Along the larger side the HUD takes a band at each end; on a window near square the board
  // would reach under them.
  const float band = (height > width ? kHudBandTall : kHudBandWide) * (float)small / kHudLayoutSide;
  return std::min(cell, std::floor(((float)large - 2.0f * band - 2.0f * margin) / kBoardSpanBetweenHud));
}

void ComputeTileSize() {
  if (g_mainWindow) TileSize = ComputeTileSizeFor(g_mainWindow->width, g_mainWindow->height);
}
