#pragma once
// Text for the pictures: FreeType glyphs turned into a coverage mask, with an optional outline
// (the mask grown by a disc) and a soft drop shadow.
#include <string>
#include <vector>

#include "Canvas.h"

struct TextStyle {
  std::string fontFile;
  float size = 32;          // pixel size of the em, recipe units
  Paint fill;
  bool outline = false;
  RGBA outlineColor;
  float outlineWidth = 0;   // recipe units
  bool shadow = false;
  RGBA shadowColor;
  float shadowDx = 0, shadowDy = 0, shadowBlur = 0;  // recipe units
  int align = 0;            // -1 left, 0 centre, 1 right of x
  bool centreVertically = false;  // y is the middle of the capital letters, not the baseline
  float tracking = 0;       // extra advance per letter, recipe units
};

// Draws UTF-8 text at (x, y) in recipe units. False (with a message) when the font cannot be read.
bool DrawText(Canvas& canvas, const std::string& utf8, float x, float y, const TextStyle& style, std::string& error);
// Releases the cached FreeType faces.
void ShutdownLettering();
