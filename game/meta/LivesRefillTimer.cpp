/*
 * Keeps the lives count as an alias of the settings' lives money entry and refills it from the
 * saved period start. Update reads the clock and calls RefillLives once a whole period has passed.
 * SpendLife starts a stopped timer and schedules the full-lives notification.
 * SecondsUntilLivesFull combines the missing lives with what is left of the running period.
 */
#include "game/meta/LivesRefillTimer.h"

#include <algorithm>
#include <climits>

#include "Platform/Clock.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/EventCodes.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/GameNotifications.h"
#include "game/online/Online.h"

int32_t& Lives = SettingsStore::Money[kMoneyLives];
LivesRefillTimer livesRefillTimer;

bool LivesRefillTimer::IsDue(int64_t start, int64_t now, int32_t period) {
  if (start <= 0 || period <= 0) return false;  // stopped, or no refill period
  return now - start >= period;
}

void LivesRefillTimer::Update() {
  now = GetTimeNow();
  if (IsDue(time, now, gameplayParams.LivesRefillTime)) RefillLives();
}

void RefillLives() {
  LivesRefillTimer& timer = livesRefillTimer;
  const int32_t period = gameplayParams.LivesRefillTime;
  // Each pass adds one life and moves the start forward one period, so leftover time carries over.
  // With period 1800, start 1000, now 5000 and 2 lives missing, lives come at 2800 and 4600, then
  // the count is full and the timer stops.
  while (Lives < gameplayParams.LivesMaxValue) {
    if (!LivesRefillTimer::IsDue(timer.time, timer.now, period)) {
      SettingsStore::Save();  // keeps running with what is left of this period
      return;
    }
    ++Lives;
    statistics.RecordMoneyEarned(kResourceLives, 1);
    LevelWithType level;
    GetLastOpenLevelKey(level);
    GameEventBus::BroadcastResourceAdded(kResourceLives, 1, kSourceTimer, level);
    timer.time += period;
  }
  timer.time = 0;
  SettingsStore::Save();
}

int32_t LivesRefillTimer::SecondsUntilLivesFull() const {
  const int64_t period = gameplayParams.LivesRefillTime;
  if (period <= 0) return 0;
  const int64_t remaining = IsRunning() ? time - now + period : 0;
  const int64_t missing = std::max<int64_t>((int64_t)gameplayParams.LivesMaxValue - Lives, 0);
  // With period 1800, 3 lives missing and 600 seconds into the running period: 2 × 1800 + 1200 =
  // 4800.
  const int64_t seconds = (missing - 1) * period + remaining;
  return (int32_t)std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX);
}

int32_t SecondsUntilLivesFull() { return livesRefillTimer.SecondsUntilLivesFull(); }

void SpendLife() {
  Lives = std::max(Lives - 1, 0);
  if (!livesRefillTimer.IsRunning()) {
    livesRefillTimer.now = GetTimeNow();
    // Starting only when stopped keeps a running period's progress.
    livesRefillTimer.time = livesRefillTimer.now;
  }
  if (gameNotifications) gameNotifications->Schedule(0, SecondsUntilLivesFull());
  SettingsStore::Save();
}
