/*
 * Lays reward lists onto the eight sectors, grants the life and diamond prizes, and keeps the
 * drawn prize in one file-scope value. SaveWheelOfFortune, LoadWheelOfFortune and
 * SettleWheelPrizeAfterLoad all share that value. After a load, SettleWheelPrizeAfterLoad grants
 * or drops the prize and clears it, so a prize read back is handled once. Counters grow with
 * saturation rather than wrapping.
 */
#include "game/meta/WheelOfFortune.h"

#include <algorithm>
#include <climits>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/online/Statistics.h"

namespace {
// Positions of the settings' "Money" list that total what the wheel gave.
constexpr int kMoneyWheelLives = 3;
constexpr int kMoneyWheelDiamonds = 4;

// Holds the drawn prize until it is given; kPrizeNone means none.
int32_t pendingPrize = 0;

void AddSaturating(int32_t& value, int32_t amount) {
  // The sum is taken in 64 bits and capped, so adding 2 to INT32_MAX - 1 gives INT32_MAX instead
  // of wrapping.
  value = (int32_t)std::min<int64_t>((int64_t)value + amount, INT32_MAX);
}
}  // namespace

WheelSectors FillWheelSectors(const std::vector<int>& rewards, int start, bool lightningBoosterUnlocked) {
  WheelSectors sectors{};
  // Adding the count after the first modulo maps a negative start into range: -1 gives -1, then 7,
  // so sectors[0] shows rewards[7].
  const int first = ((start % kWheelSectorCount) + kWheelSectorCount) % kWheelSectorCount;
  for (int i = 0; i < kWheelSectorCount; ++i) {
    const size_t at = (size_t)((first + i) % kWheelSectorCount);
    int32_t kind = at < rewards.size() ? rewards[at] : kPrizeNone;
    if (kind == kPrizeMove1Booster1 && !lightningBoosterUnlocked) kind = kPrizeMove1;
    sectors[(size_t)i] = kind;
  }
  return sectors;
}

bool IsResourceWheelPrize(int32_t kind) { return kind >= kPrizeLife && kind <= kPrizeDiamond2; }
bool IsLevelWheelPrize(int32_t kind) { return kind >= kPrizeMove1 && kind <= kPrizeMove1Booster1; }

int32_t WheelPrizeMoves(int32_t kind) {
  switch (kind) {
    case kPrizeMove1: return 1;
    case kPrizeMove2: return 2;
    case kPrizeMove1Booster1: return 1;
    default: return 0;
  }
}

bool GrantWheelResourcePrize(int32_t kind, const LevelWithType& level) {
  if (kind == kPrizeLife) {
    AddSaturating(Lives, 1);
    statistics.RecordMoneyEarned(kResourceLives, 1);
    // The money record's slots 3 and 4 hold the running totals of lives and diamonds the wheel
    // gave.
    AddSaturating(SettingsStore::Money[kMoneyWheelLives], 1);
    GameEventBus::NotifyResourceAdded(kResourceLives, 1, kSourceWheel, level);
    return true;
  }
  if (kind == kPrizeDiamond1 || kind == kPrizeDiamond2) {
    const int32_t amount = kind == kPrizeDiamond1 ? 1 : 2;
    AddMoney(amount);
    AddSaturating(SettingsStore::Money[kMoneyWheelDiamonds], amount);
    GameEventBus::NotifyResourceAdded(kResourceDiamonds, amount, kSourceWheel, level);
    return true;
  }
  return false;
}

int32_t& WheelPendingPrize() { return pendingPrize; }

void SaveWheelOfFortune(ScriptWriter& writer, const char* tag) {
  // Nothing is written without a pending prize, so a missing block reads back as none.
  if (pendingPrize == kPrizeNone) return;
  ScriptWriter block = writer.BeginBlock(tag);
  block.WriteEntry("PendingPrize", pendingPrize);
  writer.EndBlock(block);
}

void LoadWheelOfFortune(const ScriptReader& block) {
  int32_t prize = kPrizeNone;
  block.GetInt("PendingPrize", prize);
  // Every load overwrites the pending prize, so a prize left from before does not survive a
  // reload.
  pendingPrize = prize;
}

bool SettleWheelPrizeAfterLoad() {
  const int32_t prize = pendingPrize;
  if (prize == kPrizeNone) return false;
  // The prize is cleared before it is granted or dropped, so it is handled only once.
  pendingPrize = kPrizeNone;
  LevelWithType level;
  // The level only tags the resource event.
  GetLastOpenLevelKey(level);
  if (GrantWheelResourcePrize(prize, level)) {
    LogDebug("WheelOfFortune: prize %d of an unfinished spin given\n", prize);
  } else {
    LogDebug("WheelOfFortune: prize %d of an unfinished spin dropped: its level is no longer played\n", prize);
  }
  // True even when the prize was dropped, since clearing the pending value already changed the
  // settings.
  return true;
}
