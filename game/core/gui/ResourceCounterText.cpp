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
void DrawCounter(SkeletalAnimation* counter, const char* slot, int64_t value) {
  if (!counter) return;
  counter->Draw(false, Color(1, 1, 1, 1));
  const FloatRect back = counter->GetSlotRect(slot, counter->position);
  if (!(back.Width() > 0) || !(back.Height() > 0)) return;
  const float alpha = std::clamp(counter->GetSlotColor(slot).a, 0.0f, 1.0f);
  if (alpha <= 0) return;
  // The icon sits on the left of the back piece and the bar's plus button on its right end.
  const FloatRect text(back.x0 + back.Width() * 0.3f, back.y0, back.x0 + back.Width() * 0.72f, back.y1);
  SetFont(0, Color(1, 1, 1, alpha));
  gui_text::DrawInRect(Widen(std::to_string(value)), text, true);
}
}  // namespace

void BaseScene::DrawResourceCounters() {
  DrawCounter(diamondsCounterAnimation, "res_diamonds_back",
              (int64_t)SettingsStore::Money[kMoneyFirst] + SettingsStore::Money[kMoneySecond]);
  DrawCounter(livesCounterAnimation, "res_lives_back", SettingsStore::Money[kMoneyLives]);
}
