/*
 * Holds the one installed lives refill schedule, which is not owned here; it is null until the
 * game sets one.
 */
#include "game/online/LivesRefillSchedule.h"

namespace {
const LivesRefillSchedule* g_schedule = nullptr;
}  // namespace

void SetLivesRefillSchedule(const LivesRefillSchedule* schedule) { g_schedule = schedule; }

const LivesRefillSchedule* GetLivesRefillSchedule() { return g_schedule; }
