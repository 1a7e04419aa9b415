#include "game/scenes/level/ScoreControl.h"

#include <cmath>
#include <string>

#include "Engine/Font/Font.h"
#include "game/board/level/Level.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"

void ScoreControl::Digit::SetTarget(int32_t d) {
  if (pending.empty()) {
    if (d != value) pending.push_back(d);
  } else if (pending.size() == 1) {
    if (d != pending.front()) pending.push_back(d);
  } else {
    pending.back() = d;
  }
}

int32_t ScoreControl::Digit::ShownDigit() const {
  if (pending.empty() || pending.front() == value) return value;
  int32_t t = pending.front();
  if (t <= value) t += 10;  // always count upwards, through 9 and 0
  return (int32_t)std::trunc((float)(t - value) * timer / kStepMs + (float)value) % 10;
}

void ScoreControl::Digit::Draw() const {
  const WChar text[2] = {(WChar)(u'0' + ShownDigit()), 0};
  // Every digit at the size and place a "0" gets fitted into the rectangle.
  const FittedText zero = FitTextInRect(u"0", rect);
  Font* font = GetCurrentFont();
  if (zero.scale > 0 && font) font->DrawText(text, zero.centre, zero.scale, zero.scale, true, true, true);
}

ScoreControl::ScoreControl(BaseScene* owner, const std::vector<FloatRect>& rects) {
  id = kId;
  scene = owner;
  for (const FloatRect& r : rects) {
    Digit d;
    d.rect = r;
    digits.push_back(d);
  }
}

void ScoreControl::Advance(int32_t score, float stepMs) {
  if (score != shownScore) {
    int32_t s = score < 0 ? 0 : score;  // a negative score shows as zeros
    for (size_t i = digits.size(); i-- > 0;) {
      digits[i].SetTarget(s % 10);
      s /= 10;
    }
    shownScore = score;
  }
  for (size_t i = 0; i < digits.size(); ++i) {
    Digit& d = digits[i];
    if (d.pending.empty()) continue;
    d.timer += stepMs;
    // A leading zero box takes its first digit at once instead of rolling up from 0.
    if (d.timer >= kStepMs || (i == 0 && d.value == 0)) {
      d.timer = 0;
      d.value = d.pending.front();
      d.pending.pop_front();
    }
  }
}

void ScoreControl::Update() { Advance(CurrentLevel.score, frameStep); }

void ScoreControl::Draw() {
  // The digits are batched into font 0, so that is the cache to empty first.
  SetFont(0, color);
  if (FontsLoaded)
    if (Font* font = GetCurrentFont()) font->ClearCache(false);
  for (size_t i = 0; i < digits.size(); ++i) {
    const Digit& d = digits[i];
    if (outlineWidth > 0)
      SetFontWithOutline(0, color, outlineColor, outlineWidth);
    else
      SetFont(0, color);
    d.Draw();
    // Each digit's box is that of a "0" in its place.
    if (scene && FontsLoaded) LogTextPlacement(*scene, "score_digit" + std::to_string(i), FitTextInRect(u"0", d.rect), d.rect);
  }
  if (FontsLoaded)
    if (Font* font = GetCurrentFont()) font->DrawCache(false);
}

ScoreControl* CreateScoreControl(void*, BaseScene* owner, const std::vector<FloatRect>& rects) {
  return GUIElementRegistry::Add(new ScoreControl(owner, rects));
}
