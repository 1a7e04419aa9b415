#pragma once
// What scenes may ask of the application without reaching into the main loop: ending the run,
// silencing sound before it ends, and window changes.

// Ends the loop after the current pass (the quit message).
void RequestQuit();
bool QuitRequested();
void ResetQuit();
// The status the program exits with once the loop ends (0 unless something failed to start).
void SetExitStatus(int status);
int ExitStatus();
// Pauses all sound output (window close, quit confirmation).
void PauseSoundOutput();

// Window changes are carried out by whoever owns the window (the main loop installs its handlers
// when it starts); without handlers they do nothing.
void SetFullScreen(bool on);
// Brings everything that depends on the window size up to date.
void ApplyScreenSize();
struct ScreenHandlers {
  void (*setFullScreen)(bool on) = nullptr;
  void (*applyScreenSize)() = nullptr;
};
void SetScreenHandlers(const ScreenHandlers& handlers);
