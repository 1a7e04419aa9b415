/*
 * Keeps the map's cross-promotion buttons in step with the items picked for the screen, and turns
 * a release on one of them into a click report. UpdateCrossPromoButtons owns the button list the
 * caller passes in. It drops and remakes the whole list when any reference has gone stale. It only
 * re-places the list when its size matches the item count. Otherwise it creates one button per
 * item on the fixed slots. OnCrossPromoButtonReleased maps a button's index back to the item shown
 * at that index, so both functions depend on button i standing for item i.
 */
#include "game/scenes/map/MapCrossPromo.h"

#include <algorithm>

#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/BaseScene.h"
#include "game/online/CrossPromo.h"

namespace {
// Each row holds a slot's normal and highlighted layout names; the number of rows caps how many
// buttons are ever made.
const char* const kSlots[][2] = {
    {"button_dailybonus", "button_dailybonus_hl"}, {"button_rvcards", "button_rvcards_hl"}, {"button_quest", "button_quest_hl"}};
constexpr size_t kSlotCount = sizeof(kSlots) / sizeof(kSlots[0]);
}  // namespace

void UpdateCrossPromoButtons(BaseScene& map, std::vector<GUIElementRef<Button>>& buttons, int buttonId) {
  if (!crossPromo.crossPromoEnabled) return;
  const size_t count = std::min(CrossPromoItemCount(), kSlotCount);
  // A single stale reference clears the whole list, so the rebuilt buttons line up with item
  // indexes again.
  if (std::any_of(buttons.begin(), buttons.end(), [](const GUIElementRef<Button>& b) { return !b; })) {
    for (Button* b : buttons) GUIElementRegistry::QueueDeletion(b);
    buttons.clear();
  }
  if (!buttons.empty()) {
    if (buttons.size() != CrossPromoItemCount()) return;
    for (size_t i = 0; i < buttons.size() && i < kSlotCount; ++i) map.PlaceButton(buttons[i], kSlots[i][0], kSlots[i][1]);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const CrossPromoItem* item = CrossPromoItemOnScreen(i);
    Button* b = map.CreateButton(buttonId, kSlots[i][0], kSlots[i][1], "");
    b->texture = FindTexture(item->Icon);
    b->highlightedTexture = FindTexture(item->IconHL);
    buttons.push_back(b);
  }
}

bool OnCrossPromoButtonReleased(const std::vector<GUIElementRef<Button>>& buttons, const GUIElement* element) {
  if (!element) return false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] != element) continue;
    const CrossPromoItem* item = CrossPromoItemOnScreen(i);
    if (!item) return true;
    GameEventBus::NotifyCrossPromoClicked(item->AppId);
    LogDebug("MapScene: cross promotion %s (nothing opens it)\n", CrossPromoItemAddress(*item).c_str());
    return true;
  }
  return false;
}

std::string CrossPromoItemAddress(const CrossPromoItem& item) { return "http://" + item.URL; }
