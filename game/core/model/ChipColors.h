#pragma once
// The chip colours read from "animations.desc" and the current level's colour subset, with the
// look-ups from a chip kind to its colour.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"

extern std::vector<Color> ChipColors;
extern std::vector<Color> ChipOutlineColors;
extern std::vector<int32_t> LevelChipColorSubset;

// Index into ChipColors of a chip kind (slot order, then the level's subset); -1 when the kind
// has no colour.
int GetChipColorIndex(unsigned kind);
Color GetChipColor(unsigned kind);
Color GetChipOutlineColor(unsigned kind);
// The level's colour digits, 1-based ("1" is ChipColors entry 0).
void SetChipColorSubset(const std::vector<std::string>& numbers);
// The number of a level colour's name in the colour tables, which the chips' art takes ("chip3"
// is green): "red", "amber", "green", "blue", "violet", "pearl" are 1..6; a name written as a
// number is its first digit (1..9); any other name 0.
int ChipColourNumber(const std::string& name);
