/*
 * Holds the global stock of every booster and runs their refill timers. Update ticks each
 * BoosterState, broadcasts one addition per refill that came round, and saves once. Give and
 * GiveRandom add stock and stop any running refill, while RefreshAvailability starts or stops
 * timers by IsBoosterRefillEnabled. Unlock and refill questions read the balance lists and level
 * progress; Save writes counts, flags and timer starts into the settings block.
 */
#include "game/meta/BoosterHost.h"

#include <algorithm>
#include <string>

#include "Engine/Text/ScriptWriter.h"
#include "Platform/Random.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/EventCodes.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterBalance.h"

BoosterHost boosterHost;

namespace {

bool ValidId(int id) { return IsBooster(id); }

LevelWithType LastOpenLevel() {
  LevelWithType level;
  GetLastOpenLevelKey(level);
  return level;
}

}  // namespace

BoosterHost::BoosterHost() {
  // Each id equals its array index, which Save uses for the "Booster<id>" key and Update reports
  // in its broadcast.
  for (int i = 0; i < kBoosterCount; ++i) boosters[i].id = (uint32_t)i;
}

void BoosterHost::Give(int id, uint32_t amount) {
  if (!ValidId(id)) return;
  BoosterState& b = boosters[id];
  b.Add(amount);
  b.owned = true;
  // Stock is held again, so no refill may come due: both the timer and its ready notice stop.
  b.StopTimer();
  b.CancelReadyNotification();
}

void BoosterHost::Update() {
  bool fired = false;
  for (BoosterState& b : boosters) {
    if (!b.UpdateTimer()) continue;
    GameEventBus::BroadcastBoosterAdded((int32_t)b.id, 1, kSourceTimer, LastOpenLevel());
    fired = true;
  }
  // A single save covers every refill fired this frame.
  if (fired) SettingsStore::Save();
}

uint32_t BoosterHost::GetTimeLeft(int id) const {
  if (!ValidId(id) || !boosters[id].IsTimerRunning()) return 0;
  const int64_t period = BoosterRefillSeconds(id);
  if (period <= 0) return 0;
  // Example: a period of 1800 s with 600 s elapsed gives 1200; past the period the clamp gives 0
  // and keeps the cast in range.
  return (uint32_t)std::clamp<int64_t>(period - boosters[id].Elapsed(), 0, UINT32_MAX);
}

bool BoosterHost::IsCountingDown(int id) const {
  return ValidId(id) && boosters[id].IsTimerRunning() && BoosterRefillSeconds(id) > 0;
}

float BoosterHost::GetTimerProgress(int id) const {
  if (!ValidId(id) || !boosters[id].IsTimerRunning()) return 0.0f;
  const int64_t period = BoosterRefillSeconds(id);
  if (period <= 0) return 0.0f;
  // Elapsed over period, e.g. 900 of 1800 s gives 0.5.
  return (float)((double)boosters[id].Elapsed() / (double)period);
}

bool BoosterHost::IsAnyStartBoosterUnlocked() const {
  for (int n = 0; n < CountVideoOfferBoosters(); ++n)
    if (IsUnlocked(VideoOfferBooster(n))) return true;
  return false;
}

bool BoosterHost::IsUnlocked(int id) const {
  if (!ValidId(id)) return false;
  if (boosters[id].unlocked) return true;
  const int level = BoosterUnlockLevel(id);
  // A missing entry (-1) never unlocks by level; otherwise, e.g. unlock level 10 counts once the
  // last open level is 10 or more.
  return level >= 0 && GetLastOpenLevel(0) >= level;
}

bool IsBoosterRefillEnabled(int id) {
  const int level = BoosterRefillLevel(id);
  // Progress 2 and above means completed, so a locked or merely open level, or one no pack holds
  // (-1), enables nothing.
  return level >= 0 && BoosterRefillSeconds(id) > 0 && MainLevelProgress(level) >= 2;
}

void BoosterHost::RefreshAvailability() {
  for (BoosterState& b : boosters) {
    const bool enabled = IsBoosterRefillEnabled((int)b.id);
    // Only an empty stock starts a refill; a running timer is not restarted, so its elapsed time
    // is kept.
    if (b.count == 0 && !b.IsTimerRunning() && enabled) {
      b.StartTimer();
    } else if (b.IsTimerRunning() && !enabled) {
      b.StopTimer();
      b.CancelReadyNotification();
    }
  }
}

bool BoosterHost::GiveRandom() {
  int unlocked[kBoosterKindCount];
  int n = 0;
  for (int id = 0; id < kBoosterKindCount; ++id)
    if (IsBoardAction(id, false) && IsUnlocked(id)) unlocked[n++] = id;
  if (n == 0) return false;
  // Example: three candidates take index 0, 1 or 2 by GameRand() % 3.
  BoosterState& b = boosters[unlocked[GameRand() % n]];
  b.Add(1);
  b.StopTimer();
  b.CancelReadyNotification();
  GameEventBus::BroadcastBoosterAdded((int32_t)b.id, 1, kSourceRVCards, LastOpenLevel());
  return true;
}

void BoosterHost::Save(ScriptWriter& writer, const char* tag) const {
  ScriptWriter block = writer.BeginBlock(tag);
  for (const BoosterState& b : boosters) {
    const uint32_t start = (uint32_t)(uint64_t)b.timer.time;  // the format keeps 32 bits
    block.Key("Booster" + std::to_string(b.id))
        << "{ " << b.count << ", " << (b.owned ? 1 : 0) << ", " << (b.unlocked ? 1 : 0) << ", " << start << " }\n";
  }
  writer.EndBlock(block);
}
