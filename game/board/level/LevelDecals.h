#pragma once
// Level decorations and the background gradient, kept in the level's companion file
// (level file name + "_d", scrambled like the level):
//
//   Gradient=grad1.png        // as written; a landscape screen uses grad1_h.png
//   <Decal>
//   {
//      Name=decal_flower1
//      Pos={ -3.80, 0.50 }
//      Scale={ 2, 2 }
//      FlipX=0
//   }
//
// The decal editor saves the file into the save folder ("levels/" + name), where the store finds
// it ahead of the shipped one.
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/board/level/LevelDecal.h"

struct Level;

// Parses a companion text into the level: the gradient name as written and its texture (the
// "_h" variant on a screen not taller than wide), and the decals in file order. A decal that
// cannot be used is skipped and every fault is logged with `source` and the block number.
void ParseLevelDecals(const std::string& text, bool landscape, Level& level, const std::string& source = "decals");
// Reads fileName + "_d" through the store into CurrentLevel (no file: no decals).
void LoadLevelDecals(const std::string& fileName);
// The companion text of a level: "Gradient" when it has one, then one "<Decal>" block per
// decal. Never empty (a level without either is a single line break), so a save always
// replaces the older file.
std::string BuildLevelDecalsText(const Level& level);
// Writes CurrentLevel's companion file, scrambled, as "levels/" + fileName + "_d" in the save
// folder. Logs the result; false when the store could not write it.
bool SaveLevelDecals(const std::string& fileName);
// Erases CurrentLevel's (or the level's) decal `index`; nothing for an index outside the list.
void RemoveLevelDecal(size_t index);
void RemoveLevelDecal(Level& level, size_t index);
// The gradient texture name used for a screen shape.
std::string GradientNameFor(const std::string& name, bool landscape);
// Screen rectangles from the board centre on the screen and the cell size.
void LayoutLevelDecals(const Vec2& origin);
void LayoutLevelDecals(std::vector<LevelDecal>& decals, const Vec2& origin, float cellSize);
// CurrentLevel's gradient stretched over the screen (drawn over the background, under the decals);
// nothing without one.
void DrawLevelGradient();
// Draws the decals in list order, one batch per run of one texture; decals without a texture
// are skipped.
void DrawLevelDecals();
void DrawLevelDecals(const std::vector<LevelDecal>& decals);
