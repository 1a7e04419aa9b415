#pragma once
// What scenes may ask of the application without reaching into the main loop: ending the run and
// silencing sound before it ends.

// Ends the loop after the current pass (the quit message).
void RequestQuit();
bool QuitRequested();
void ResetQuit();
// Pauses all sound output (window close, quit confirmation).
void PauseSoundOutput();
