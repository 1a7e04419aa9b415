#pragma once
#include "game/core/control/AppControl.h"
// Program entry: window, folders, the message/frame loop and the shut-down order.

int mainLoop();

// Makes SetFullScreen and ApplyScreenSize (AppControl.h) act on the main window; mainLoop does it
// when it starts.
void InstallScreenHandlers();

// Runs one pass of the loop: one event if waiting, else a frame (or only the callback queue when
// no scene is current) and the buffer swap. Exposed for tests.
void RunLoopPass();
