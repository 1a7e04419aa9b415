#pragma once
// Small helpers of the economy pop-ups (refill lives, continue, wheel): buttons whose place comes
// from one layout rectangle and whose face from a shared piece, captions in two label slots,
// centring of a layout authored on its own square, and the log line that end-to-end scripts
// read a button's screen rectangle from.
#include <string>

#include "Platform/Types.h"
#include "game/core/gui/GUIElementRef.h"

class BaseScene;
class Button;
class ButtonWithText;
class GUIElement;

namespace popup_controls {

struct FacedButton {
  int id;
  const char* rect;            // layout rectangle of the normal state
  const char* rectHighlighted;
  const char* face;            // picture of the normal state ("cmn_button_green")
  const char* faceHighlighted;
};

// Creates the button on the first call and places it on every call; the faces come from the
// face pieces (a missing piece leaves the face empty, the button still takes presses).
ButtonWithText* CreateOrPlace(BaseScene& scene, GUIElementRef<ButtonWithText>& button, const FacedButton& spec);

// Sets label slot `slot` (0 or 1) to `text` in the named rectangles (the normal one for both
// states when the highlighted one is missing). Nothing without the normal rectangle.
void SetCaption(BaseScene& scene, ButtonWithText* button, int slot, const WString& text, const char* rect,
                const char* rectHighlighted);

// Moves every layout control so that "rect_scene_border" sits at the screen centre.
void CentreOnScreen(BaseScene& scene);

// "<scene>: button NAME at x0,y0,x1,y1" in window pixels, logged when the rectangle changes
// (not while the button is hidden).
void LogPlacement(const BaseScene& scene, const char* buttonName, const GUIElement* button);

// "<scene>: NAME at x0,y0,x1,y1" for any rectangle, logged when it changes.
void LogRect(const BaseScene& scene, const char* name, const FloatRect& rect);

// Switches to the shop with `returnTo` under it; an empty shop slot logs a line.
void OpenShopOver(BaseScene& returnTo);

}  // namespace popup_controls
