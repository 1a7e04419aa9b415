/*
 * Keeps the quit request as one file-local flag and pauses sound through the global sound host.
 */
#include "game/core/app/AppControl.h"

#include "Engine/Sound/SoundHost.h"

namespace {
bool g_quit = false;
}  // namespace

void RequestQuit() { g_quit = true; }
void ResetQuit() { g_quit = false; }
bool QuitRequested() { return g_quit; }
void PauseSoundOutput() { g_soundHost.PauseAll(); }
