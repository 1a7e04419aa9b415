#pragma once
// The player's stock of every booster of the booster table (ids 0 to 12), kept as the
// "<BoosterHost>" block of "settings.txt" and ticked by the frame.
#include <cstdint>

#include "game/core/model/BoosterKinds.h"
#include "game/meta/BoosterState.h"

class ScriptWriter;

class BoosterHost {
 public:
  static constexpr int kBoosterCount = kBoosterKindCount;

  BoosterHost();

  // Numbers that are no booster are ignored. Adds, marks owned, stops the refill. The caller saves.
  void Give(int id, uint32_t amount);
  // Per frame: fires due refills, one broadcast per fired id, one save when any fired.
  void Update();
  // Seconds left of a running refill; 0 for a stopped timer, an unknown id or no refill period.
  uint32_t GetTimeLeft(int id) const;
  // A refill runs: the timer is started and the booster has a refill period.
  bool IsCountingDown(int id) const;
  // 0..1 of a running refill; 0 for a stopped timer, an unknown id or no refill period.
  float GetTimerProgress(int id) const;
  bool IsAnyStartBoosterUnlocked() const;
  // A booster is usable from its unlock level on, or earlier when unlocked early.
  bool IsUnlocked(int id) const;
  // Starts the refills that the completed levels enable, stops those they do not.
  void RefreshAvailability();
  // One unlocked in-game booster of the match-3 board, drawn from the gameplay stream; false when none is unlocked.
  bool GiveRandom();
  // Writes one line a booster into the open "<BoosterHost>" block and closes it.
  void Save(ScriptWriter& writer, const char* tag) const;

  BoosterState boosters[kBoosterCount];
};
extern BoosterHost boosterHost;

// Refill enabled: the booster's refill level is a completed main level.
bool IsBoosterRefillEnabled(int id);
