#pragma once

// The board cell size in pixels, recomputed from the window size.
extern float TileSize;
void ComputeTileSize();
// Pure rule: small/large = window sides; margin 4 below 1080 else 8; cell = floor((small - 2 margin) / 7),
// times 0.9 when small / large > 0.74, and never more than the board with its frame's band allows
// (kBoardSpanWithFrame cells across the smaller side, margins aside).
constexpr float kBoardSpanWithFrame = 7.5f;
float ComputeTileSizeFor(int width, int height);
