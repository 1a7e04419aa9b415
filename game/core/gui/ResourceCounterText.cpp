// The resource bar in a scene's draw pass: the counter skeletons and the counts on them.
#include <algorithm>
#include <string>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Text/StringUtils.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"

namespace {
void DrawCounter(SkeletalAnimation* counter, const char* slot, const std::string& value) {
  if (!counter) return;
  counter->Draw(false, Color(1, 1, 1, 1));
  const FloatRect back = counter->GetSlotRect(slot, counter->position);
  if (!(back.Width() > 0) || !(back.Height() > 0)) return;
  const float alpha = std::clamp(counter->GetSlotColor(slot).a, 0.0f, 1.0f);
  if (alpha <= 0) return;
  // The icon sits on the left of the back piece and the bar's plus button on its right end.
  const FloatRect text(back.x0 + back.Width() * 0.3f, back.y0, back.x0 + back.Width() * 0.72f, back.y1);
  SetFont(0, Color(1, 1, 1, alpha));
  gui_text::DrawInRect(Widen(value), text, true);
}
}  // namespace

std::string ResourceCountText(int64_t value, int64_t cap) {
  if (value > cap) return std::to_string(cap) + "+";
  return std::to_string(std::max<int64_t>(value, 0));
}

void BaseScene::DrawResourceCounters() {
  // What a purchase can draw on: a negative balance counts as none.
  DrawCounter(diamondsCounterAnimation, "res_diamonds_back", ResourceCountText(SpendableDiamonds(), kShownDiamondsCap));
  DrawCounter(livesCounterAnimation, "res_lives_back", ResourceCountText(SettingsStore::Money[kMoneyLives], kShownLivesCap));
}
