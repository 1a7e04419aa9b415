#pragma once
// The game's own versions of what the boards ask of the layers above them: the play records,
// the booster stock and the level tutorials.

// Installs them; main's start-up, and tools and tests that play or read levels as the game does.
void InstallBoardSeams();
// Leaves none installed.
void RemoveBoardSeams();
