// The map's cross-promotion buttons: none while cross promotion is off; one per picked item
// (at most three) while it is on; a release reports its item.
#include "game/scenes/map/MapCrossPromo.h"
#include "LayoutControlFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "Platform/Random.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/BaseScene.h"
#include "game/online/CrossPromo.h"

namespace {

// Appends each reported app id, so the test can see which item a release reports.
struct ClickRecorder : AnalyticsSystem {
  std::vector<int32_t> clicked;
  void OnCrossPromoClicked(int32_t appId) override { clicked.push_back(appId); }
};

TEST(MapCrossPromo, ButtonsOnlyWhileEnabledAndAReleaseReportsItsItem) {
  // Cross-promo and event state left by earlier tests is cleared first.
  ReleaseCrossPromo();
  GameEventBus::ResetState();
  ClickRecorder events;
  StatListeners::Get()->push_back(&events);
  // Nine slots are asked for but only four items exist, each with chance 1.
  std::string desc = "ItemOnScreenNum = 9\n";
  for (int i = 1; i <= 4; ++i)
    desc += "<Item>\n{\n AppId = " + std::to_string(i) + "\n Chance = 1\n URL = example.org/" + std::to_string(i) + "\n}\n";
  LoadCrossPromoDesc(ScriptReader(desc));
  // A fixed seed makes the pick repeatable.
  GameSrand(4);
  PickCrossPromoItems();
  ASSERT_EQ(CrossPromoItemCount(), 4u);

  BaseScene map(14);
  map.layoutControls = {Control("button_dailybonus", {0, 0, 10, 10}), Control("button_dailybonus_hl", {0, 0, 10, 10}),
                        Control("button_rvcards", {20, 0, 30, 10}), Control("button_rvcards_hl", {20, 0, 30, 10}),
                        Control("button_quest", {40, 0, 50, 10}), Control("button_quest_hl", {40, 0, 50, 10})};
  std::vector<GUIElementRef<Button>> buttons;
  // Cross promotion is still off here, so no buttons are made.
  UpdateCrossPromoButtons(map, buttons, 83);
  EXPECT_TRUE(buttons.empty());

  crossPromo.crossPromoEnabled = true;
  UpdateCrossPromoButtons(map, buttons, 83);
  ASSERT_EQ(buttons.size(), 3u);
  // The third button sits at the centre of the "button_quest" rectangle {40, 0, 50, 10}, that is
  // (45, 5).
  EXPECT_EQ(buttons[2]->position, Vec2(45, 5));
  UpdateCrossPromoButtons(map, buttons, 83);  // more items than buttons: left as they are
  EXPECT_EQ(buttons.size(), 3u);

  // A null release belongs to no button and is not handled.
  EXPECT_FALSE(OnCrossPromoButtonReleased(buttons, nullptr));
  EXPECT_TRUE(OnCrossPromoButtonReleased(buttons, buttons[1]));
  EXPECT_EQ(events.clicked, std::vector<int32_t>{CrossPromoItemOnScreen(1)->AppId});
  EXPECT_EQ(CrossPromoItemAddress(*CrossPromoItemOnScreen(1)),
            "http://example.org/" + std::to_string(CrossPromoItemOnScreen(1)->AppId));

  // Buttons, events and cross-promo state are torn down so later tests start empty.
  GUIElementRegistry::DestroyAll();
  GameEventBus::ResetState();
  ReleaseCrossPromo();
}

}  // namespace
