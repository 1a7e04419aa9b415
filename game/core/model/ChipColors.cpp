/*
 * Holds the chip colour tables and the level's colour subset. A chip kind maps to a colour through
 * ChipSlotOrder, then the subset, then the colour list, falling back to white (or grey for
 * outlines).
 */
#include "game/core/model/ChipColors.h"

#include "Platform/Log.h"
#include "game/core/graphics/GameTextureHost.h"

std::vector<Color> ChipColors;
std::vector<Color> ChipOutlineColors;
std::vector<int32_t> LevelChipColorSubset;

namespace {
// Index into a colour list of `size` entries, or -1.
int ColorIndex(unsigned kind, size_t size) {
  const size_t n = ChipSlotOrder.size();
  // Kind 100 takes the last slot, and any other kind past the slots takes subset entry 0. Example:
  // order {2,0,1} and subset {4,0,5}: kind 0 reads subset entry 2, giving colour 5, and kind 100
  // reads entry 1, giving colour 0.
  size_t slot = kind < n ? kind : kind == 100 ? n - 1 : n;
  // With no slots, n - 1 has wrapped, so slot is forced to 0.
  if (n == 0) slot = 0;
  size_t s = slot < n ? ChipSlotOrder[slot] : 0;
  if (s >= LevelChipColorSubset.size()) return -1;
  int32_t c = LevelChipColorSubset[s];
  return c >= 0 && (size_t)c < size ? c : -1;
}
}  // namespace

int GetChipColorIndex(unsigned kind) { return ColorIndex(kind, ChipColors.size()); }

Color GetChipColor(unsigned kind) {
  int c = ColorIndex(kind, ChipColors.size());
  return c < 0 ? Color(1, 1, 1, 1) : ChipColors[c];
}

Color GetChipOutlineColor(unsigned kind) {
  int c = ColorIndex(kind, ChipOutlineColors.size());
  return c < 0 ? Color(0.5f, 0.5f, 0.5f, 1) : ChipOutlineColors[c];
}

void SetChipColorSubset(const std::vector<std::string>& numbers) {
  LevelChipColorSubset.clear();
  for (const std::string& n : numbers) {
    if (n.empty() || n[0] < '1' || n[0] > '9') {
      // Kept out of range, so the look-up gives the default colour.
      LogDebug("Chip colour number not 1..9: '%s'\n", n.c_str());
      LevelChipColorSubset.push_back(INT32_MAX);
      continue;
    }
    // Only the first character counts: "3" and "37" both give index 2.
    LevelChipColorSubset.push_back(n[0] - '1');
  }
}

int ChipColourNumber(const std::string& name) {
  static const char* const kNames[] = {"red", "amber", "green", "blue", "violet", "pearl"};
  for (int i = 0; i < 6; ++i)
    if (name == kNames[i]) return i + 1;
  // An unlisted name counts by its first digit: "7x" gives 7, "0" gives 0.
  return !name.empty() && name[0] >= '1' && name[0] <= '9' ? name[0] - '0' : 0;
}
