#pragma once
// A lives refill that answers the seconds it is given.
#include <cstdint>

#include "game/online/LivesRefillSchedule.h"

struct FixedLivesRefillSchedule : LivesRefillSchedule {
  int32_t seconds = 0;
  int32_t SecondsUntilLivesFull() const override { return seconds; }
};
