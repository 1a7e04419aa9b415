#pragma once
// The readable recipe of the data set's fonts: one font per line, in the order the game numbers
// them.
//
//   # name       face file                                        size  outline
//   pq_regular   /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf  34    0
//   pq_regular_o /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf  34    3
//
// `size` is the pixel height of the em; `outline` > 0 makes an outline font whose glyphs are the
// shapes grown by that many pixels (drawn under the plain font of the same face and size).
#include <string>
#include <vector>

struct FontRecipe {
  std::string name;  // output base name: <name>.fnt and <name>_<page>.png
  std::string face;  // TrueType file
  int size = 0;
  float outline = 0;
};

// False with a message naming the line on a malformed line.
bool ParseFontRecipes(const std::string& text, std::vector<FontRecipe>& out, std::string& error);
