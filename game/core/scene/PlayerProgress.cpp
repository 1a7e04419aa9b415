/*
 * Holds the installed PlayerProgress as a raw pointer that SetPlayerProgress replaces and
 * GetPlayerProgress returns.
 */
#include "game/core/scene/PlayerProgress.h"

namespace {
const PlayerProgress* g_progress = nullptr;
}  // namespace

void SetPlayerProgress(const PlayerProgress* progress) { g_progress = progress; }

const PlayerProgress* GetPlayerProgress() { return g_progress; }
