#pragma once
// The one start of a level's board, shared by the level loader and the headless runs.

// Shuffles the chip colour order when the level asks for it, starts the current board, resets
// the running level and, on the match-3 board, records the start tallies the goals count against.
void StartLevelField();
