// The numbers of the resource bar: the counters themselves are skeletons that the animation
// lists draw; the scene writes the counts on them in its draw pass.
#include <string>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Text/StringUtils.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/LivesRefillTimer.h"

namespace {
void DrawCount(SkeletalAnimation* counter, const char* slot, int64_t value) {
  if (!counter) return;
  const FloatRect back = counter->GetSlotRect(slot, counter->position);
  if (!(back.Width() > 0) || !(back.Height() > 0)) return;
  // The number takes the back piece's right part; the icon sits on its left.
  const FloatRect text(back.x0 + back.Width() * 0.35f, back.y0, back.x1 - back.Width() * 0.08f, back.y1);
  SetFont(0, Color(1, 1, 1, 1));
  gui_text::DrawInRect(Widen(std::to_string(value)), text, true);
}
}  // namespace

void BaseScene::DrawResourceCounters() {
  DrawCount(diamondsCounterAnimation, "res_diamonds_back",
            (int64_t)SettingsStore::Money[kMoneyFirst] + SettingsStore::Money[kMoneySecond]);
  DrawCount(livesCounterAnimation, "res_lives_back", Lives);
}
