#pragma once
// The level map's cross-promotion buttons: one per picked item (at most three) on the map's
// promotion slots, shown only while cross promotion is enabled.
#include <string>
#include <vector>

#include "game/core/gui/GUIElementRef.h"

class BaseScene;
class Button;
class GUIElement;
struct CrossPromoItem;

// Creates the buttons, or re-places them while their number equals the number of picked items.
// Without cross promotion enabled nothing is made.
// Buttons the registry deleted meanwhile are made again, all of them.
void UpdateCrossPromoButtons(BaseScene& map, std::vector<GUIElementRef<Button>>& buttons, int buttonId);
// A release on button i reports item i; the item's address is built, and nothing opens it.
// False when the element is none of the buttons.
bool OnCrossPromoButtonReleased(const std::vector<GUIElementRef<Button>>& buttons, const GUIElement* element);
std::string CrossPromoItemAddress(const CrossPromoItem& item);
