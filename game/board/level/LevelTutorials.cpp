/*
 * Keeps the installed tutorial host in one file-local pointer, null until set.
 */
#include "game/board/level/LevelTutorials.h"

namespace {
LevelTutorials* g_tutorials = nullptr;
}  // namespace

void SetLevelTutorials(LevelTutorials* tutorials) { g_tutorials = tutorials; }

LevelTutorials* GetLevelTutorials() { return g_tutorials; }
