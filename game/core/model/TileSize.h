#pragma once

// The board cell size in pixels, recomputed from the window size.
extern float TileSize;
void ComputeTileSize();
// Pure rule: small/large = window sides; margin 4 below 1080 else 8; cell = floor((small - 2 margin) / 7),
// times 0.9 when small / large > 0.74, and never more than the board with its frame's band allows
// (kBoardSpanWithFrame cells across the smaller side, margins aside), nor more than fits along the
// larger side between the HUD's two bands (kBoardSpanBetweenHud cells, a margin from each band).
constexpr float kBoardSpanWithFrame = 7.5f;
// The widest row and the frame's band outside it on both ends (5/16 of a cell each).
constexpr float kBoardSpanBetweenHud = 7.625f;
// How far the in-game HUD reaches in from each end of the larger side, in layout units (the
// smaller side is 1536 of them): its columns on a wide or square window, its bars on a tall one.
constexpr float kHudBandWide = 284.0f, kHudBandTall = 334.0f, kHudLayoutSide = 1536.0f;
float ComputeTileSizeFor(int width, int height);
