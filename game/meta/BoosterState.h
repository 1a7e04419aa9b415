#pragma once
// One booster of the player's stock: how many are held, whether it was ever given or unlocked
// early, and the refill timer that gives one back some time after the stock ran out.
#include <cstdint>

#include "game/core/settings/GameTimer.h"

class ScriptReader;

class BoosterState {
 public:
  uint32_t id = 0;
  uint32_t count = 0;
  bool owned = false;     // set whenever the booster is given
  bool unlocked = false;  // unlocked early: usable before its unlock level
  GameTimer timer;        // `time` is the refill start; 0 or below means stopped

  bool IsTimerRunning() const { return timer.time > 0; }
  void StopTimer() { timer.time = 0; }
  // Seconds since the refill started (by the last clock reading).
  int64_t Elapsed() const { return timer.now - timer.time; }

  // One used: below 0 never. At 0 the refill timer starts; otherwise it stops.
  void UseOne();
  // Starts the refill timer unless it runs, and schedules the ready notification.
  void StartTimer();
  // Reads the clock; true when the refill has come round (one booster back, timer stopped).
  bool UpdateTimer();
  // Adds to the count, saturating.
  void Add(uint32_t amount);
  // Cancels the ready notification of a booster that has one (the match-3 actions).
  void CancelReadyNotification() const;

  // "Booster<id>" = { count, owned, unlocked, start } of the settings block. Reads the values
  // present; an absent or empty entry leaves the record as it was.
  static void Load(BoosterState& record, const ScriptReader& reader, int id);
};
