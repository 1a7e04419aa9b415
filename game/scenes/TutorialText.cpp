/*
 * Draws the tutorial character at the tutorial centre, then, for a current step with text, the
 * "tutorial" overlay panel. The panel is shifted to stay on screen, and the text is wrapped into
 * its text slot. The panel's placement is logged once per step.
 */
#include "game/scenes/TutorialText.h"

#include <algorithm>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Math/MathUtil.h"
#include "Platform/Log.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/scenes/TutorialHost.h"

namespace {
const char* const kOverlay = "tutorial";
const char* const kOverlayAnimation = "idle";
const char* const kTextSlot = "rect_tutorial_text";
const Color kTextColour{0.18f, 0.12f, 0.06f, 1.0f};
const float kScreenMargin = 8.0f;

// The point moved so that the panel lies on the screen (a point near an edge would cut it).
Vec2 KeepOnScreen(const SkeletalAnimation& overlay, Vec2 point) {
  const FloatRect r = overlay.GetSlotRect("panel", point);
  // Slot corners may come in either order, so they are sorted before measuring.
  const float x0 = std::min(r.x0, r.x1), x1 = std::max(r.x0, r.x1);
  const float y0 = std::min(r.y0, r.y1), y1 = std::max(r.y0, r.y1);
  auto shift = [](float lo, float hi, float limit) {
    if (hi - lo > limit - 2 * kScreenMargin) return (limit - lo - hi) / 2;  // wider than the screen: centre it
    if (lo < kScreenMargin) return kScreenMargin - lo;
    if (hi > limit - kScreenMargin) return limit - kScreenMargin - hi;
    return 0.0f;
  };
  // An empty or inverted panel rect leaves the point as it is.
  if (x1 <= x0 || y1 <= y0) return point;
  return Vec2{point.x + shift(x0, x1, ScreenWidth), point.y + shift(y0, y1, ScreenHeight)};
}

}  // namespace

void DrawTutorialCharacter() {
  // When no tutorial animation is found, nothing is drawn.
  SkeletalAnimation* character = FindTutorialAnimation();
  if (!character) return;
  character->position = TutorialHost::Center();
  character->Draw(false, Color(1, 1, 1, 1));
}

void DrawTutorialText(Vec2 point, const WString& text) {
  DrawTutorialCharacter();
  // The character is drawn even when there is no step or no text.
  if (!TutorialHost::IsStepCurrent() || text.empty()) return;
  SkeletalAnimation* overlay = FindPlayingAnimation(kOverlay, kOverlayAnimation);
  // The overlay is found if it is already playing, or started looping. Both can fail, and then
  // nothing more is drawn.
  if (!overlay) overlay = PlayAnimation(kOverlay, "", kOverlayAnimation, true);
  if (!overlay) return;
  point = KeepOnScreen(*overlay, point);
  overlay->position = point;
  overlay->Draw(false, Color(1, 1, 1, 1));
  const FloatRect rect = overlay->GetSlotRect(kTextSlot, point);
  // The static keeps its value across calls, so the line repeats only when the step index changes.
  static int loggedStep = -1;
  if (loggedStep != TutorialHost::CurrentIndex()) {  // once per step, for scripts
    loggedStep = TutorialHost::CurrentIndex();
    LogDebug("tutorial: text box at %d,%d, character at %d,%d\n", (int)rect.Center().x, (int)rect.Center().y,
             (int)TutorialHost::Center().x, (int)TutorialHost::Center().y);
  }
  // A zero-width slot, or fonts not yet loaded, leaves the panel drawn without text.
  if (rect.Width() == 0 || !FontsLoaded) return;
  gui_text::ApplyLabelStyle(0, kTextColour, nullptr);
  DrawWrappedText(text, rect);
}
