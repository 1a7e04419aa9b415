#pragma once
// Level decorations and the background gradient, kept in the level's companion file
// (level file name + "_d", scrambled like the level):
//
//   Gradient = {sky.png}
//   <Decal>
//   {
//      Name = {flower1}
//      Pos = {-3.8, 0.5}      // centre, in cells from the board centre
//      Scale = {2, 2}         // size, in cells
//      FlipX = {0}
//   }
#include <string>
#include <vector>

#include "Platform/Types.h"

class ScriptReader;
struct Texture;

struct LevelDecal {
  std::string name;        // decal texture, matched without extension
  Vec2 pos{0, 0};
  Vec2 scale{1, 1};
  bool flipX = false;
  Texture* texture = nullptr;
  FloatRect rect{0, 0, 0, 0};  // screen rectangle, set by LayoutLevelDecals

  void Read(const ScriptReader& body);
};

struct Level;

// Parses a companion text into the level: gradient (the "_h" variant on a screen not taller than
// wide) and the decals in file order. Textures are looked up and loaded on the way.
void ParseLevelDecals(const std::string& text, bool landscape, Level& level);
// Reads fileName + "_d" through the store into CurrentLevel (no file: no decals).
void LoadLevelDecals(const std::string& fileName);
// The gradient texture name used for a screen shape.
std::string GradientNameFor(const std::string& name, bool landscape);
// Screen rectangles from the board centre on the screen and the cell size.
void LayoutLevelDecals(const Vec2& origin);
void LayoutLevelDecals(std::vector<LevelDecal>& decals, const Vec2& origin, float cellSize);
// Draws the decals in list order, one batch per run of one texture; decals without a texture
// are skipped.
void DrawLevelDecals();
void DrawLevelDecals(const std::vector<LevelDecal>& decals);
