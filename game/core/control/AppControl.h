#pragma once
#include <string>

// What scenes may ask of the application without reaching into the main loop: ending the run,
// silencing sound before it ends, and window changes.

// Ends the loop after the current pass (the quit message).
void RequestQuit();
// True once a quit was asked for, or a quit signal came (Platform/QuitSignals.h).
bool QuitRequested();
void ResetQuit();
// The status the program exits with once the loop ends (0 unless something failed to start).
void SetExitStatus(int status);
int ExitStatus();
// How to make the data again, for the messages about missing or damaged data.
std::string DataRebuildAdvice();
// Stops the run over a data file the game cannot go on without: the "data is damaged" message
// (logged, and a message box) naming the problem, then quit with status 1.
// `problem` names the file: "\"default_vs.glsl\" does not compile".
void StopForDamagedData(const std::string& problem);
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
