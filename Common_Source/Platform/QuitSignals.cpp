/*
 * A handler notes only the first quit signal in a flag that the main loop polls through
 * QuitSignalReceived. InstallQuitSignalHandlers must run first, and ResetQuitSignal clears the
 * flag.
 */
#include "Platform/QuitSignals.h"

#include <signal.h>

#include <cstdio>

namespace {
volatile sig_atomic_t g_signal = 0;
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void NoteQuitSignal(int signal) {
  // A later signal never overwrites the first, so a SIGINT after a SIGTERM still reports SIGTERM.
  if (g_signal == 0) g_signal = signal;
}
}  // namespace

void InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t quit;
  sigemptyset(&quit);
  for (int s : kQuitSignals) {
    sigaction(s, &action, nullptr);
    sigaddset(&quit, s);
  }
  signal(SIGPIPE, SIG_IGN);
  sigprocmask(SIG_UNBLOCK, &quit, nullptr);
}

int QuitSignalReceived() { return g_signal; }

const char* QuitSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
  }
  static char text[24];
  snprintf(text, sizeof text, "signal %d", signal);
  return text;
}

void ResetQuitSignal() { g_signal = 0; }
