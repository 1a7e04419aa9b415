#pragma once
// What the notifications ask of the lives refill when they are switched on: how long until the
// lives are full. The game installs the refill timer at start-up; with none, nothing is due.
#include <cstdint>

class LivesRefillSchedule {
 public:
  virtual ~LivesRefillSchedule() = default;
  // Seconds until the lives are full; 0 or below when there is nothing to wait for.
  virtual int32_t SecondsUntilLivesFull() const = 0;
};

void SetLivesRefillSchedule(const LivesRefillSchedule* schedule);
const LivesRefillSchedule* GetLivesRefillSchedule();
