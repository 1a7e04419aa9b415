#pragma once
// The lives and the clock that gives them back: one life per "LivesRefillTime" seconds up to
// "LivesMaxValue", counted from the saved start time, so time spent with the game closed counts.
#include <cstdint>

#include "game/core/settings/GameTimer.h"
#include "game/online/LivesRefillSchedule.h"

// The lives count: the lives entry of the settings' "Money" list (there is no second copy).
extern int32_t& Lives;

// `time` is the start of the running period (0 or below: stopped); `now` the last clock reading.
// The timer is also what the notifications ask when the lives will be full.
class LivesRefillTimer : public GameTimer, public LivesRefillSchedule {
 public:
  bool IsRunning() const { return time > 0; }
  // The one due rule: running and a whole period has passed since the start.
  static bool IsDue(int64_t start, int64_t now, int32_t period);
  // Reads the clock and refills when due (the frame calls this every frame).
  void Update() override;
  // Seconds until the lives are full: whole missing periods plus what is left of the running one.
  // Minus one period with the lives full and the timer stopped (callers ask only while lives miss).
  int32_t SecondsUntilLivesFull() const override;
};
extern LivesRefillTimer livesRefillTimer;

// Adds the lives the whole periods since the start have earned, carries the rest of a period
// over, drops what lies beyond the maximum, and saves the settings.
void RefillLives();
// The running timer's seconds until the lives are full.
int32_t SecondsUntilLivesFull();
// Takes one life (not below 0), starts the timer when it was stopped, schedules "lives_full"
// and saves the settings.
void SpendLife();
