#pragma once
// The per-booster balance values the booster table reads, by booster id, and the level query
// behind the free refill. A list shorter than the id reads as "none".
#include <cstdint>
#include <vector>

struct BoosterBalance {
  std::vector<int> unlockLevel;    // "BoosterUnlockLevel": main level that unlocks the booster
  std::vector<int> refillLevel;    // "BoosterRefillLevel": level whose completion enables the refill
  std::vector<int> refillMinutes;  // "BoosterRefillTime"

  // -1 when the list has no entry: never unlocks by level.
  int UnlockLevel(int id) const;
  // -1 when the list has no entry: no refill.
  int RefillLevel(int id) const;
  // The refill period in seconds; 0 (no refill) for a missing or non-positive entry.
  int64_t RefillSeconds(int id) const;
};
extern BoosterBalance boosterBalance;

// Progress of a main-list level (0 locked, 1 open, 2-4 completed); -1 when no pack holds it.
int MainLevelProgress(int level);
