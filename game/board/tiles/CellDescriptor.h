#pragma once
// The cell descriptors of a level's "Field" rows. Characters are looked for anywhere in the text
// and tested in a fixed order:
//   "-" outside (201), "+" outside (200): nothing else is read;
//   kind: "a" wildcard, "b" empty, "d" next waiting drop, "n" diamond, else the first number:
//         n >= 1 chip colour n - 1, 0 the next colour of the level's bag; no number: outside;
//   layers: "x" 2, "y" 1;
//   obstacle: the first of "e" "f" "g" "h" "i" ("plate", "daemon1".."daemon4"), hit points
//         the number after it; moving kinds read "m" (moves) or "t" (seconds, wins) idle periods;
//   bonus bits: "j" "k" "l" "p" "q".
#include <string>
#include <vector>

class Tile;
struct Level;
struct DescObstacle;

// Clears the tile and sets it up; draws from the level's colour bag and drop list.
void ApplyCellDescriptor(Tile& tile, const std::string& text, Level& level,
                         const std::vector<DescObstacle*>& obstacles, float levelFactor);

// A "Field" row split at blanks into its descriptors.
std::vector<std::string> SplitFieldRow(const std::string& row);
// One line per row of the level's "Field" as its descriptors build it (drawing from the level's
// bag and drops): per cell the kind, layers, bonus bits and the obstacle with hit points and
// idle period. For the level tool.
std::vector<std::string> DescribeFieldCells(Level& level, const std::vector<DescObstacle*>& obstacles,
                                            float levelFactor);
