#pragma once
// Button helpers the pop-up scenes share: green (or blue) text buttons on a face piece, the
// sound and music toggles, and the log line end-to-end scripts read a button's place from.
#include <string>

#include "game/core/gui/GUIElementRef.h"

class BaseScene;
class Button;
class ButtonWithText;
class GUIElement;

struct TextButtonSpec {
  int id;
  const char* normal;       // layout rectangle of the normal state
  const char* highlighted;  // and of the highlighted state
  const char* face;         // face picture ("cmn_button_green")
  const char* faceHighlighted;
  const char* textRect;     // where the caption goes
  const char* textKey;      // localised caption
};

// Creates the button the first time, places it on every call, and refreshes its faces and its
// caption's style (the layout may have been reloaded since).
ButtonWithText* CreateOrPlaceTextButton(BaseScene& scene, GUIElementRef<ButtonWithText>& button,
                                        const TextButtonSpec& spec);

// The layout's close button ("cmn_button_close" / "cmn_button_close_hl", id 0).
Button* CreateOrPlaceCloseButton(BaseScene& scene, GUIElementRef<Button>& button);

// "<scene>: button NAME at x0,y0,x1,y1" once the scene is shown (at rest) and again when the
// place changes at rest, for scripts.
void LogButtonRect(const BaseScene& scene, const char* buttonName, const GUIElement* button);

// Pop-ups are authored on a square ("rect_scene_border"): moves every control for which
// `moves` answers true (all when null) so that the square sits in the middle of the screen.
// Moving again does nothing.
void CentreLayoutOnScreen(BaseScene& scene, bool (*moves)(const std::string& controlName) = nullptr);

// Whether the element is this exact button (null never matches). Compared as elements: buttons
// with text reach GUIElement through a virtual base, so their own address differs.
template <class T>
bool Is(const GUIElement* element, const T* button) {
  return element && button && element == static_cast<const GUIElement*>(button);
}
template <class T>
bool Is(const GUIElement* element, const GUIElementRef<T>& button) {
  return Is(element, button.Get());
}

// The sound switch: flips "Sound", saves "settings.txt", tells the sound host (off stops every
// playing sound). The music switch: flips "Music", saves, tells the sound host.
void ToggleSound();
void ToggleMusic();
