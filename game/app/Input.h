#pragma once
// Window input to scene calls. The mapping rules are pure so they are tested without a display.
#include <vector>

union SDL_Event;

// Windows virtual-key code for an SDL keycode; 0 when the key has none.
int VirtualKeyForSdlKey(int sdlKeycode);

// One wheel notch: press at (-100, -100), vertical move by 120 per notch (positive away from the
// user), cancel. `flipped` is SDL's flipped direction flag.
struct WheelGesture {
  float pressX = -100, pressY = -100;
  float moveY = -100;
};
WheelGesture WheelGestureFor(int wheelY, bool flipped);

// Routes one SDL event to the current scene (quit and close requests end the loop).
void HandleEvent(const SDL_Event& event);

// Installs the scene switch's hook that drops the pointer's presses, releases and wheel turns still
// queued when the scene changes: they were made in the scene that is leaving.
void InstallInputSceneHook();
