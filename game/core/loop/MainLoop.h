#pragma once
// Program entry: window, folders, the message/frame loop and the shut-down order.

int mainLoop();
// Ends the loop after the current pass (the quit message).
void RequestQuit();
bool QuitRequested();
void ResetQuit();
// Pauses all sound output (window close, quit confirmation).
void PauseSoundOutput();

void SetFullScreen(bool on);
// Brings everything that depends on the window size up to date.
void ApplyScreenSize();

// Runs one pass of the loop: one event if waiting, else a frame (or only the callback queue when
// no scene is current) and the buffer swap. Exposed for tests.
void RunLoopPass();
