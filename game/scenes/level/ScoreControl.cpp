#include "game/scenes/level/ScoreControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Font/Font.h"
#include "game/board/level/Level.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"

void ScoreControl::Digit::Draw() const {
  const WChar text[2] = {(WChar)(u'0' + value), 0};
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

void ScoreControl::Show(int32_t score) {
  shownScore = std::max(score, 0);  // a negative score shows as zeros
  int32_t s = shownScore;
  for (size_t i = digits.size(); i-- > 0; s /= 10) digits[i].value = s % 10;
}

void ScoreControl::Advance(int32_t score, float stepMs) {
  targetScore = std::max(score, 0);
  if (targetScore < shownScore) {
    Show(targetScore);
    return;
  }
  if (targetScore == shownScore || !(stepMs > 0)) return;
  // A large gain rolls fast, the last points one by one.
  const double gap = (double)targetScore - (double)shownScore;
  const double share = std::min(1.0, (double)stepMs / kCatchUpMs);
  const int32_t up = (int32_t)std::min(gap, std::max(1.0, std::ceil(gap * share)));
  Show(shownScore + up);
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
