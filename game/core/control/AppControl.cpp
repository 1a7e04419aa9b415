/*
 * Holds the application's run control in file-local globals: the quit flag, the exit status and
 * the window handlers the main loop installs. A quit request and the damaged-data stop both end in
 * the flag that QuitRequested reads, and QuitRequested also counts platform quit signals. Window
 * calls go to the installed handlers, or do nothing without them.
 */
#include "game/core/control/AppControl.h"

#include "Engine/Sound/SoundHost.h"
#include "Platform/Folders.h"
#include "Platform/MessageBox.h"
#include "Platform/QuitSignals.h"

namespace {
bool g_quit = false;
ScreenHandlers g_screen;
int g_exitStatus = 0;
}  // namespace

void RequestQuit() { g_quit = true; }
void ResetQuit() {
  g_quit = false;
  // The status is cleared here too, so a reset run starts again from exit status 0.
  g_exitStatus = 0;
}
void SetExitStatus(int status) { g_exitStatus = status; }
int ExitStatus() { return g_exitStatus; }
// A quit signal counts from whenever it came, even before the loop began.
bool QuitRequested() { return g_quit || QuitSignalReceived() != 0; }
std::string DataRebuildAdvice() {
  return "Start the game with ./run from the source folder, or make the data with tools/build-data.sh build data "
         "and start build/game/pebblequest from the folder that holds data/.";
}

void StopForDamagedData(const std::string& problem) {
  ShowMessageBox("Pebblequest", "The game data in " + DataFolder() + " is damaged: " + problem + ".\n\n" +
                                    DataRebuildAdvice());
  SetExitStatus(1);
  RequestQuit();
}

void PauseSoundOutput() { g_soundHost.PauseAll(); }

void SetScreenHandlers(const ScreenHandlers& handlers) { g_screen = handlers; }
void SetFullScreen(bool on) {
  if (g_screen.setFullScreen) g_screen.setFullScreen(on);
}
void ApplyScreenSize() {
  if (g_screen.applyScreenSize) g_screen.applyScreenSize();
}
