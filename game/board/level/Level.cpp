/*
 * Defines the global CurrentLevel and the steps that prepare a level before play. PrepareLevelData
 * pads task codes and field rows and builds the colour bag. BuildColourBag turns the "Random"
 * shares into cumulative thresholds through ColourBagThresholds, fills 49 slots, shuffles them and
 * picks a random start, and NextBagColour then walks the bag cyclically. Drops are marked in place
 * by adding 100, and BuildLevelBoosterList picks the HUD boosters from unlock levels and stock.
 */
#include "game/board/level/Level.h"

#include <algorithm>

#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "Platform/Random.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/BoosterStock.h"
#include "game/board/level/LevelPack.h"

Level CurrentLevel;

// Resets only part of the running state. taskCollected, ColourBag, the start counts, expert, payer
// and levelBoosters are left as they are.
void Level::ResetRunning() {
  elapsedTime = 0.0f;
  movesUsed = 0;
  score = 0;
  lastScoreAdded = 0;
  goalReachedMoves = -1;
  goalReachedTime = -1;
  for (int32_t& m : starMoves) m = -1;
  for (int32_t& n : destroyedObstacleCounts) n = 0;
  endBonusAllowed = true;
  snapshot.Reset();
  goal.Reset();
}

int32_t Level::NextBagColour() {
  if (ColourBag.empty()) return 0;
  // A negative position counts as 0 before advancing. With 49 slots, position 48 moves to 0 and
  // position -1 moves to 1.
  ColourBagPosition = (int32_t)(((size_t)std::max(ColourBagPosition, 0) + 1) % ColourBag.size());
  return ColourBag[ColourBagPosition];
}

int32_t Level::TakeNextDrop() {
  // Kinds 0..99 are waiting, and the first of them in list order is released. A drop of 3 returns
  // 3 and is stored as 103; negative entries and those already at 100 or above are skipped.
  for (int32_t& drop : drops)
    if (drop >= 0 && drop < 100) {
      const int32_t item = drop;
      drop += 100;
      return item;
    }
  return 0;
}

bool Level::HasDropsToRelease() const {
  for (int32_t drop : drops)
    if (drop >= 0 && drop < 100) return true;
  return false;
}

// Truncates and may clear level.colourShares in place. Shares summing to exactly 100 become
// cumulative thresholds, so {50,30,20} gives {50,80,100}. Any other sum gives equal thresholds.
std::vector<float> ColourBagThresholds(Level& level) {
  const std::string& name = level.snapshot.levelKey;
  size_t n = level.chipColourNames.size();
  if (n == 0) {
    LogDebug("Level %s has no \"Subset\": one chip colour\n", name.c_str());
    n = 1;
  }
  std::vector<int32_t>& shares = level.colourShares;
  if (shares.size() > n) {
    LogDebug("Level %s: \"Random\" has %zu shares for %zu colours; the extra ones are dropped\n", name.c_str(),
             shares.size(), n);
    shares.resize(n);
  }
  std::vector<float> thresholds;
  if (!shares.empty()) {
    int64_t sum = 0;
    for (int32_t s : shares) sum += s;
    if (sum == 100) {
      float running = 0.0f;
      for (int32_t s : shares) thresholds.push_back(running += (float)s);
      return thresholds;
    }
    LogDebug("Level %s: chip shares sum to %lld, not 100; equal shares used\n", name.c_str(), (long long)sum);
    ShowMessageBox("Level load warning", "Sum of randoms should be 100!\nRandom reset to all equal!");
    shares.clear();
  }
  // For 3 colours this gives {33.3, 66.7, 100}. The last threshold is pinned to exactly 100 rather
  // than computed.
  for (size_t k = 1; k < n; ++k) thresholds.push_back((float)k * 100.0f / (float)n);
  thresholds.push_back(100.0f);
  return thresholds;
}

void BuildColourBag(Level& level) {
  const std::vector<float> thresholds = ColourBagThresholds(level);
  level.ColourBag.assign(kColourBagSize, 0);
  size_t j = 0;
  for (int i = 0; i < kColourBagSize; ++i) {
    while (j + 1 < thresholds.size() && (float)i * 100.0f / (float)kColourBagSize >= thresholds[j]) ++j;
    level.ColourBag[i] = (int32_t)j;
  }
  ShuffleWith(level.ColourBag.begin(), level.ColourBag.end(), GameplayRandom());
  // The start is drawn from 0 to the number of thresholds minus one. Since NextBagColour advances
  // first, the first draw comes from slot 1..n.
  level.ColourBagPosition = GameRand() % (int)thresholds.size();
}

void PrepareLevelData(Level& level) {
  // Zeroes the chip task tallies and gives every task count a code, padding missing codes with 1.
  if (level.mode == kModeChipTasks) {
    level.taskCollected.assign(level.chipTaskCounts.size(), 0);
    while (level.taskCodes.size() < level.chipTaskCounts.size()) level.taskCodes.push_back(1);
  }
  if (level.mode == kModeChainTasks)
    while (level.taskCodes.size() < level.chainTaskCounts.size()) level.taskCodes.push_back(1);
  // Alchemy levels return before the colour bag and field rows; other levels get empty rows until
  // there are 7.
  if (level.mode == kModeAlchemy) return;
  BuildColourBag(level);
  while (level.fieldRows.size() < 7) level.fieldRows.emplace_back();
}

void BuildLevelBoosterList(Level& level) {
  level.levelBoosters.clear();
  const bool alchemy = level.mode == kModeAlchemy;
  const int32_t lastOpen = GetLastOpenLevel(0);
  const std::vector<int>& unlockLevels = gameplayParams.BoosterUnlockLevel;
  const BoosterStock* stock = GetBoosterStock();
  // Kinds 8 and 9 are listed only for alchemy and kinds 3..7 only for the other modes. A kind is
  // listed when the last open level reaches its BoosterUnlockLevel entry or when the stock says it
  // is unlocked; kinds past the end of the unlock list depend on the stock alone.
  for (int kind = 3; kind <= 9; ++kind) {
    if ((kind >= 8) != alchemy) continue;
    const bool reached = (size_t)kind < unlockLevels.size() && lastOpen >= unlockLevels[kind];
    if (reached || (stock && stock->IsUnlocked(kind))) level.levelBoosters.push_back(kind);
  }
}
