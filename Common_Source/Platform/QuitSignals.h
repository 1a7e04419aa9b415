#pragma once
// The signals that ask the game to end (SIGTERM, SIGINT, and SIGHUP when the terminal it was
// started from closes) are only noted here; the main loop takes the same orderly quit for each
// as for a window close, whenever the signal came. SIGPIPE is ignored: a closed output pipe must
// not end the game before its last saves.

// Installs the handlers and unblocks those signals (a parent may have left them blocked; one
// already pending is taken at once). The first thing main does.
void InstallQuitSignalHandlers();
// The first quit signal received, or 0.
int QuitSignalReceived();
// "SIGTERM", "SIGHUP", "SIGINT", else "signal N".
const char* QuitSignalName(int signal);
// Forgets a received signal (tests).
void ResetQuitSignal();
