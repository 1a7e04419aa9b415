/*
 * Reads per-booster entries of the gameplay lists by id, falling back to a fixed value for
 * negative or out-of-range ids.
 */
#include "game/meta/BoosterBalance.h"

#include <vector>

#include "game/core/model/GameplayParams.h"
#include "game/board/level/LevelPack.h"

namespace {
// Testing for a negative id before the cast matters: the cast would turn -1 into a huge index.
int Entry(const std::vector<int>& list, int id, int missing) {
  return id >= 0 && (size_t)id < list.size() ? list[(size_t)id] : missing;
}
}  // namespace

int BoosterUnlockLevel(int id) { return Entry(gameplayParams.BoosterUnlockLevel, id, -1); }

int BoosterRefillLevel(int id) { return Entry(gameplayParams.BoosterRefillLevel, id, -1); }

int64_t BoosterRefillSeconds(int id) {
  const int minutes = Entry(gameplayParams.BoosterRefillTime, id, 0);
  // Example: 5 minutes gives 300 s; the 64-bit multiply keeps large entries from overflowing.
  return minutes > 0 ? (int64_t)minutes * 60 : 0;
}

int MainLevelProgress(int level) {
  if (!FindLevelPackOfLevel(level)) return -1;
  // Progress is read for the level of type 0.
  return GetLevelProgress(LevelWithType(level, 0));
}
