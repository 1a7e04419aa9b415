#include "game/meta/BoosterBalance.h"

#include "game/board/Board.h"

BoosterBalance boosterBalance;

namespace {
int Entry(const std::vector<int>& list, int id, int missing) {
  return id >= 0 && (size_t)id < list.size() ? list[(size_t)id] : missing;
}
}  // namespace

int BoosterBalance::UnlockLevel(int id) const { return Entry(unlockLevel, id, -1); }

int BoosterBalance::RefillLevel(int id) const { return Entry(refillLevel, id, -1); }

int64_t BoosterBalance::RefillSeconds(int id) const {
  const int minutes = Entry(refillMinutes, id, 0);
  return minutes > 0 ? (int64_t)minutes * 60 : 0;
}

// Until the level packs answer per level: everything up to the last completed main level counts
// as completed, the level after it as open.
int MainLevelProgress(int level) {
  if (level < 1) return -1;
  int last = -1, type = 0;
  GetLastCompletedLevelKey(last, type);
  if (level <= last) return 2;
  return level == last + 1 ? 1 : 0;
}
