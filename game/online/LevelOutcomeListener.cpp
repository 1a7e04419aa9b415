/*
 * Holds the one installed level-outcome listener, which is not owned here; null means nobody
 * hears.
 */
#include "game/online/LevelOutcomeListener.h"

namespace {
LevelOutcomeListener* g_listener = nullptr;
}  // namespace

void SetLevelOutcomeListener(LevelOutcomeListener* listener) { g_listener = listener; }

LevelOutcomeListener* GetLevelOutcomeListener() { return g_listener; }
