#pragma once
// skelview --fx: a scripted run of the game's effects through the effect host and its draw
// layers, over a board-sized grid and a goal panel.
#include <functional>

// Runs the script for `frames` frames of 16 ms; `present(frame)` ends each frame (draw done).
// Loads the game's animation lists and fonts from the open data folder. Diamond landings save the
// player's state: the caller points the save folder somewhere harmless first.
void RunFxShowcase(int frames, float width, float height, const std::function<bool(int frame)>& present);
