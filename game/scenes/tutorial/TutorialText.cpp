#include "game/scenes/tutorial/TutorialText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Platform/Log.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {
const char* const kOverlay = "tutorial";
const char* const kOverlayAnimation = "idle";
const char* const kTextSlot = "rect_tutorial_text";
const Color kTextColour{0.18f, 0.12f, 0.06f, 1.0f};
const float kScreenMargin = 8.0f;
// How long (ms) the panel stands at one place before its place is logged.
const float kStillBeforeLog = 300.0f;

// The shift that keeps [lo, hi] inside [0, limit] with the margin (centred when wider).
float ShiftOnScreen(float lo, float hi, float limit) {
  if (hi - lo > limit - 2 * kScreenMargin) return (limit - lo - hi) / 2;
  if (lo < kScreenMargin) return kScreenMargin - lo;
  if (hi > limit - kScreenMargin) return limit - kScreenMargin - hi;
  return 0.0f;
}

Vec2 KeepOnScreen(const FloatRect& panel, Vec2 point, Vec2 screen) {
  return Vec2{point.x + ShiftOnScreen(panel.x0, panel.x1, screen.x),
              point.y + ShiftOnScreen(panel.y0, panel.y1, screen.y)};
}

// The area of the `spare` rectangles that `rect` covers.
float AreaCovered(const FloatRect& rect, const std::vector<FloatRect>& spare) {
  float area = 0;
  for (const FloatRect& s : spare) {
    const FloatRect r = Normalised(s);
    const float w = std::min(rect.x1, r.x1) - std::max(rect.x0, r.x0);
    const float h = std::min(rect.y1, r.y1) - std::max(rect.y0, r.y0);
    if (w > 0 && h > 0) area += w * h;
  }
  return area;
}
}  // namespace

Vec2 PlaceTutorialPanel(const FloatRect& panelAtPoint, Vec2 point, const std::vector<FloatRect>& targets, Vec2 screen,
                        const std::vector<FloatRect>& spare) {
  const FloatRect panel = Normalised(panelAtPoint);
  if (IsEmpty(panel)) return point;
  auto clearOf = [&](const std::vector<FloatRect>& rects, Vec2 by) {
    const FloatRect moved = Moved(panel, by);
    for (const FloatRect& t : rects)
      if (!IsEmpty(t) && RectsOverlap(moved, t)) return false;
    return true;
  };
  auto clear = [&](Vec2 by) { return clearOf(targets, by) && clearOf(spare, by); };
  // How much of the spared rectangles the panel covers when moved by `by`.
  auto covered = [&](Vec2 by) { return AreaCovered(Moved(panel, by), spare); };
  const Vec2 kept = KeepOnScreen(panel, point, screen);
  const Vec2 base{kept.x - point.x, kept.y - point.y};  // the shift that keeps it on the screen
  const FloatRect onScreen = Moved(panel, base);
  if (clear(base)) return kept;
  // Every place on the screen, in steps; straight up or down first, then anywhere.
  const float step = 16.0f;
  const float minDx = kScreenMargin - onScreen.x0, maxDx = screen.x - kScreenMargin - onScreen.x1;
  const float minDy = kScreenMargin - onScreen.y0, maxDy = screen.y - kScreenMargin - onScreen.y1;
  for (float d = step; d <= std::max(-minDy, maxDy); d += step)
    for (float dy : {-d, d})
      if (dy >= minDy && dy <= maxDy && clear({base.x, base.y + dy})) return {kept.x, kept.y + dy};
  // Anywhere: the nearest place clear of every target that covers the least of the spared ones
  // (none where it can).
  float best = -1, bestCovered = 0;
  Vec2 bestShift;
  auto consider = [&](float dx, float dy) {
    if (!clearOf(targets, {base.x + dx, base.y + dy})) return;
    const float distance = dx * dx + dy * dy, c = covered({base.x + dx, base.y + dy});
    if (best < 0 || c < bestCovered || (c == bestCovered && distance < best)) {
      best = distance;
      bestCovered = c;
      bestShift = {dx, dy};
    }
  };
  consider(0, 0);
  for (float dy = std::ceil(minDy / step) * step; dy <= maxDy; dy += step)
    for (float dx = std::ceil(minDx / step) * step; dx <= maxDx; dx += step) consider(dx, dy);
  if (best >= 0) return {kept.x + bestShift.x, kept.y + bestShift.y};
  // Nowhere clear of the targets: above or below all of them, where there is more room.
  float top = screen.y, bottom = 0;
  for (const std::vector<FloatRect>* rects : {&targets, &spare})
    for (const FloatRect& t : *rects)
      if (!IsEmpty(t)) top = std::min(top, Normalised(t).y0), bottom = std::max(bottom, Normalised(t).y1);
  const float dy = top > screen.y - bottom ? top - kScreenMargin - onScreen.y1 : bottom + kScreenMargin - onScreen.y0;
  const Vec2 moved{kept.x, kept.y + dy};
  return KeepOnScreen(Moved(onScreen, {0, dy}), moved, screen);
}

Vec2 PlaceTutorialCharacter(const FloatRect& bodyAtPoint, Vec2 point, const FloatRect& panelRect,
                            const std::vector<FloatRect>& avoid, Vec2 screen, const std::vector<FloatRect>& spare) {
  const Vec2 placed = PlaceTutorialPanel(bodyAtPoint, point, avoid, screen, spare);
  const FloatRect body = Normalised(bodyAtPoint), panel = Normalised(panelRect);
  if (IsEmpty(body) || IsEmpty(panel)) return placed;
  // The pixels between the body moved by `by` and the panel, along the axis that parts them.
  auto gap = [&](Vec2 by) {
    const FloatRect b = Moved(body, by);
    return std::max({panel.x0 - b.x1, b.x0 - panel.x1, panel.y0 - b.y1, b.y0 - panel.y1});
  };
  const float reach = body.Height();
  if (gap({placed.x - point.x, placed.y - point.y}) <= reach) return placed;
  // Straight up or down it stands off its panel (what the step points at lies between): the
  // nearest place by the panel clear of `avoid`, sparing the most of `spare`.
  const float step = 16.0f;
  const float minDx = kScreenMargin - body.x0, maxDx = screen.x - kScreenMargin - body.x1;
  const float minDy = kScreenMargin - body.y0, maxDy = screen.y - kScreenMargin - body.y1;
  float best = -1, bestCovered = 0;
  Vec2 bestShift;
  for (float dy = std::ceil(minDy / step) * step; dy <= maxDy; dy += step)
    for (float dx = std::ceil(minDx / step) * step; dx <= maxDx; dx += step) {
      if (gap({dx, dy}) > reach) continue;
      const FloatRect moved = Moved(body, {dx, dy});
      if (std::any_of(avoid.begin(), avoid.end(),
                      [&](const FloatRect& a) { return !IsEmpty(a) && RectsOverlap(moved, a); }))
        continue;
      const float distance = dx * dx + dy * dy, c = AreaCovered(moved, spare);
      if (best < 0 || c < bestCovered || (c == bestCovered && distance < best)) {
        best = distance;
        bestCovered = c;
        bestShift = {dx, dy};
      }
    }
  // Nowhere by the panel: where the panel's rule puts it.
  return best < 0 ? placed : Vec2{point.x + bestShift.x, point.y + bestShift.y};
}

namespace {
// A slot of an animation in its skeleton's setup pose (a stand-in of the skeleton at the same
// scale), so a place taken from it does not change while the animation grows or pulses.
FloatRect SetupSlotRect(const SkeletalAnimation& animation, const char* slot, Vec2 point) {
  SkeletalAnimation* standIn = AcquireAnimation(animation.name);
  if (!standIn) return animation.GetSlotRect(slot, point);
  standIn->SetScale(animation.scaleX, animation.scaleY);
  standIn->AdvanceAndApply(0);
  const FloatRect rect = standIn->GetSlotRect(slot, point);
  FreeAnimation(standIn);
  return rect;
}

// The character's body at its full size (it grows in and shrinks out).
FloatRect FullBodyRect(const SkeletalAnimation& character, Vec2 point) { return SetupSlotRect(character, "body", point); }
}  // namespace

namespace {
// The character at `point` unless it would cover what the step points at (or the panel): then it
// moves by the panel's rule, and stays by the `panel` it speaks (when given).
Vec2 DrawCharacterAt(Vec2 point, const std::vector<FloatRect>& avoid, const std::vector<FloatRect>& spare,
                     const FloatRect& panel = {}) {
  SkeletalAnimation* character = FindTutorialAnimation();
  if (!character) return point;
  character->position = PlaceTutorialCharacter(FullBodyRect(*character, point), point, panel, avoid,
                                               Vec2{ScreenWidth, ScreenHeight}, spare);
  character->Draw(false, Color(1, 1, 1, 1));
  return character->position;
}
}  // namespace

Vec2 DrawTutorialCharacter(const std::vector<FloatRect>& avoid, const std::vector<FloatRect>& spare) {
  return DrawCharacterAt(TutorialHost::Center(), avoid, spare);
}

namespace {
SkeletalAnimation* Overlay() {
  SkeletalAnimation* overlay = FindPlayingAnimation(kOverlay, kOverlayAnimation);
  if (overlay) return overlay;
  overlay = PlayAnimation(kOverlay, "", kOverlayAnimation, true);
  if (overlay) overlay->AdvanceAndApply(0);  // posed, so the panel can be placed before its first frame
  return overlay;
}

// What the panel keeps clear of: what the step points at, and the characters drawn over the scene
// (a task's start, a level's end), which would hide its lines.
std::vector<FloatRect> PanelClearOf(const std::vector<FloatRect>& targets) {
  std::vector<FloatRect> clearOf = targets;
  const std::vector<FloatRect> others = CharacterBodiesOverScenes();
  clearOf.insert(clearOf.end(), others.begin(), others.end());
  return clearOf;
}

// The panel is placed from the overlay's setup pose, as the character is: its pulse does not move it.
Vec2 PanelPoint(const SkeletalAnimation& overlay, Vec2 point, const std::vector<FloatRect>& targets,
                const std::vector<FloatRect>& spare) {
  return PlaceTutorialPanel(SetupSlotRect(overlay, "panel", point), point, PanelClearOf(targets),
                            Vec2{ScreenWidth, ScreenHeight}, spare);
}
}  // namespace

FloatRect PanelTextArea(const FloatRect& panel) {
  // The panel picture's border ends 8 of its 256 x 96 pixels in, its corners round with a radius
  // of 24 inside it: 20 and 14 pixels in, the text keeps a few pixels from both.
  const float dx = panel.Width() * 20.0f / 256.0f, dy = panel.Height() * 14.0f / 96.0f;
  return FloatRect(panel.x0 + dx, panel.y0 + dy, panel.x1 - dx, panel.y1 - dy);
}

FloatRect TutorialPanelRect(Vec2 point, const std::vector<FloatRect>& targets, const std::vector<FloatRect>& spare) {
  SkeletalAnimation* overlay = Overlay();
  if (!overlay) return {};
  return Normalised(SetupSlotRect(*overlay, "panel", PanelPoint(*overlay, point, targets, spare)));
}

float TutorialTextScale(const WString& text, const std::vector<WString>& together, const FloatRect& area) {
  // Kept for the texts and the area it was measured for: the panel does not change between steps.
  static std::vector<WString> texts;
  static FloatRect measuredIn;
  static float scale = 0;
  std::vector<WString> all = together;
  if (std::find(all.begin(), all.end(), text) == all.end()) all.push_back(text);
  // Only the area's size counts: the panel moves between steps.
  const FloatRect a = Normalised(area);
  if (all != texts || a.Width() != measuredIn.Width() || a.Height() != measuredIn.Height()) {
    texts = all;
    measuredIn = a;
    scale = FitTextInRect(u"0\n0\n0", a).scale;
    for (const WString& t : all)
      if (!t.empty()) scale = std::min(scale, FitTextLargest(t, a, scale).scale);
  }
  return scale;
}

void DrawTutorialText(Vec2 point, const WString& text, const std::vector<FloatRect>& targets,
                      const std::vector<WString>& together, const std::vector<FloatRect>& spare) {
  SkeletalAnimation* overlay = TutorialHost::IsStepCurrent() && !text.empty() ? Overlay() : nullptr;
  static std::vector<FloatRect> loggedBodies;
  if (!overlay) {
    // Nothing to read (no text, or no panel to show it in): the step takes its press at once.
    TutorialHost::MarkTextOnScreen();
    loggedBodies.clear();
    DrawTutorialCharacter(targets, spare);
    return;
  }
  point = PanelPoint(*overlay, point, targets, spare);
  // The character speaks the panel's text: it stands where the panel was drawn from (under it, as
  // the overlay is drawn), wherever the panel moved to, and keeps clear of the same and of the
  // panel, by the panel.
  const std::vector<FloatRect> others = CharacterBodiesOverScenes();
  std::vector<FloatRect> avoid = PanelClearOf(targets);
  const FloatRect panelAtRest = Normalised(SetupSlotRect(*overlay, "panel", point));
  avoid.push_back(panelAtRest);
  const Vec2 character = DrawCharacterAt(point, avoid, spare, panelAtRest);
  overlay->position = point;
  overlay->Draw(false, Color(1, 1, 1, 1));
  const FloatRect rect = overlay->GetSlotRect(kTextSlot, point);
  // Once per step and again when the box has moved away from what it points at, for scripts:
  // while the panel slides to its new place nothing is logged, once it has stood still for a
  // moment one line.
  static int loggedStep = -1;
  static Vec2 loggedAt{-1, -1}, lastAt{-1, -1};
  static float stillFor = 0;
  const FloatRect rest = SetupSlotRect(*overlay, kTextSlot, point);
  const Vec2 at{std::round(rest.Center().x), std::round(rest.Center().y)};
  stillFor = std::fabs(lastAt.x - at.x) < 1 && std::fabs(lastAt.y - at.y) < 1 ? stillFor + frameStep : 0;
  lastAt = at;
  const bool still = stillFor >= kStillBeforeLog;
  // Where the characters stand whole (their bodies at full size), for the layout check to hold the
  // text clear of them; again when one has moved.
  std::vector<FloatRect> bodies;
  if (SkeletalAnimation* figure = FindTutorialAnimation())
    bodies.push_back(Normalised(FullBodyRect(*figure, figure->position)));
  for (const FloatRect& other : others) bodies.push_back(Normalised(other));
  auto moved = [](const FloatRect& a, const FloatRect& b) {
    return std::fabs(a.x0 - b.x0) > 2.5f || std::fabs(a.y0 - b.y0) > 2.5f || std::fabs(a.x1 - b.x1) > 2.5f ||
           std::fabs(a.y1 - b.y1) > 2.5f;
  };
  if (still && (bodies.size() != loggedBodies.size() ||
                !std::equal(bodies.begin(), bodies.end(), loggedBodies.begin(),
                            [&](const FloatRect& a, const FloatRect& b) { return !moved(a, b); }))) {
    loggedBodies = bodies;
    for (const FloatRect& body : bodies)
      LogDebug("tutorial: character body at %.0f,%.0f,%.0f,%.0f\n", body.x0, body.y0, body.x1, body.y1);
  }
  if (still && (loggedStep != TutorialHost::CurrentIndex() || std::fabs(loggedAt.x - at.x) > 4 ||
                std::fabs(loggedAt.y - at.y) > 4)) {
    loggedStep = TutorialHost::CurrentIndex();
    loggedAt = at;
    LogDebug("tutorial: text box at %d,%d, character at %d,%d, %zu targets\n", (int)at.x, (int)at.y,
             (int)std::round(character.x), (int)std::round(character.y), targets.size());
    const FloatRect panel = Normalised(SetupSlotRect(*overlay, "panel", point));
    LogDebug("tutorial: panel at %.0f,%.0f,%.0f,%.0f\n", panel.x0, panel.y0, panel.x1, panel.y1);
  }
  // The step's panel standing still and its character grown in (past its coming-in animation):
  // the text is read from the next press on. Logged once the frame that shows them is on the
  // screen; once per step.
  if (still && !TutorialHost::IsTextOnScreen() && TutorialCharacterAtRest()) {
    TutorialHost::MarkTextOnScreen();
    LogWhenPresented("tutorial: step " + std::to_string(TutorialHost::CurrentIndex()) + " at rest on screen");
  }
  if (rect.Width() == 0 || !FontsLoaded) return;
  // The text stays inside the panel's border and clear of its rounded corners, placed in the panel
  // at rest: the panel's pulse does not change its size from frame to frame.
  const FloatRect panel = Normalised(SetupSlotRect(*overlay, "panel", point));
  const FloatRect inner = panel.Width() > 0 ? PanelTextArea(panel) : Normalised(rect);
  gui_text::ApplyLabelStyle(0, kTextColour, nullptr);
  // The steps of one tutorial read at one size: the largest at which each of them fits, no larger
  // than one of three lines that fill the panel.
  const FittedText fitted = FitTextLargest(text, inner, TutorialTextScale(text, together, inner));
  DrawFitted(fitted);
  if (still) LogTextPlacement("tutorial", "panel", fitted, inner);
}
