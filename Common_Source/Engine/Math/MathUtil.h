#pragma once
// Small numeric helpers shared by drawing, effects, the board and the map.

// Sine and cosine of one angle (radians), computed together.
void SinCos(float angle, float& sine, float& cosine);

// Size of the drawing surface in pixels (1 x 1 until the renderer sets the screen projection).
// Kept here rather than with the drawing helpers so the camera math needs no GL.
extern float ScreenWidth;
extern float ScreenHeight;
