/*
 * Buttons that draw their face and then each non-empty text slot, using the style and rectangle of
 * the current state, and log each label's placement to the scene. SetText stores a slot's text,
 * rectangles and styles, and resets the slot's font and colour. Before storing them, it tells the
 * subclass through ForgetLabelSize when a state's style control has changed by name.
 * ButtonWithNonUniformText fits each label into a remembered reference rectangle, then stretches
 * it per axis onto the current one.
 */
#include "game/core/gui/ButtonWithText.h"

#include <cmath>
#include <string>

#include "game/core/gui/ButtonText.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/scene/LayoutControl.h"

ButtonWithText::ButtonWithText(int32_t id_, BaseScene* scene_, Vec2 position_, Vec2 size_, Texture* texture_,
                               Vec2 highlightedPosition_, Vec2 highlightedSize_, Texture* highlightedTexture_)
    : Button(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_, highlightedTexture_) {}

void ButtonWithText::SetTextRects(int slot, const FloatRect& rect, const FloatRect& highlightedRect) {
  if (slot < 0 || slot >= kSlotCount) return;
  slots[slot].textRect = rect;
  slots[slot].highlightedTextRect = highlightedRect;
}

namespace {
// A null control reads as an empty name, so switching between null and a control named "" counts
// as no change.
const std::string& ControlName(const SceneLayoutControl* control) {
  static const std::string none;
  return control ? control->name : none;
}
}  // namespace

void ButtonWithText::SetText(const WString& text, const FloatRect& rect, const FloatRect& highlightedRect,
                             const SceneLayoutControl* style, const SceneLayoutControl* highlightedStyle, int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  TextSlot& s = slots[slot];
  const bool normalMoved = ControlName(s.style) != ControlName(style);
  const bool highlightedMoved = ControlName(s.highlightedStyle) != ControlName(highlightedStyle);
  // This runs before SetTextRects, so a forgotten reference is replaced by the new rectangle.
  if (normalMoved || highlightedMoved) ForgetLabelSize(slot, normalMoved, highlightedMoved);
  s.text = text;
  // The font and colour are used only when the slot's current state has no style (see
  // ApplyLabelStyle).
  s.font = 0;
  s.textColor = Color(1, 1, 1, 1);
  SetTextRects(slot, rect, highlightedRect);
  s.style = style;
  s.highlightedStyle = highlightedStyle;
}

void ButtonWithText::ApplySlotStyle(const TextSlot& slot) const {
  gui_text::ApplyLabelStyle(slot.font, slot.textColor, isHighlighted ? slot.highlightedStyle : slot.style);
}

void ButtonWithText::LogLabel(int slot, const FittedText& fitted, const FloatRect& rect) const {
  if (!scene) return;
  const TextSlot& s = slots[slot];
  const SceneLayoutControl* style = isHighlighted ? s.highlightedStyle : s.style;
  // A missing or unnamed style is logged as "label0" or "label1".
  LogTextPlacement(*scene, style && !style->name.empty() ? style->name : "label" + std::to_string(slot), fitted, rect);
}

void ButtonWithText::Draw() {
  DrawButton();
  for (int i = 0; i < kSlotCount; ++i) {
    const TextSlot& s = slots[i];
    if (s.text.empty()) continue;
    ApplySlotStyle(s);
    const FloatRect& r = isHighlighted ? s.highlightedTextRect : s.textRect;
    const FittedText fitted = FitTextInRect(s.text, r);
    DrawFitted(fitted);
    LogLabel(i, fitted, r);
  }
}

// Button is a virtual base, so this class's own Button initializer is the one that runs. The one
// listed inside ButtonWithText's constructor is skipped.
ButtonWithNonUniformText::ButtonWithNonUniformText(int32_t id_, BaseScene* scene_, Vec2 position_, Vec2 size_,
                                                   Texture* texture_, Vec2 highlightedPosition_,
                                                   Vec2 highlightedSize_, Texture* highlightedTexture_)
    : Button(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_, highlightedTexture_),
      ButtonWithText(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_,
                     highlightedTexture_) {}

namespace {
// Only a single point counts, e.g. the default rectangle. A line-shaped rectangle counts as set.
bool Degenerate(const FloatRect& r) { return r.x0 == r.x1 && r.y0 == r.y1; }
}  // namespace

void ButtonWithNonUniformText::SetTextRects(int slot, const FloatRect& rect, const FloatRect& highlightedRect) {
  if (slot < 0 || slot >= kSlotCount) return;
  ButtonWithText::SetTextRects(slot, rect, highlightedRect);
  // Only the first rectangle after a reset becomes the reference. Later calls move textRect alone.
  if (Degenerate(referenceRect[slot])) referenceRect[slot] = rect;
  if (Degenerate(highlightedReferenceRect[slot])) highlightedReferenceRect[slot] = highlightedRect;
}

void ButtonWithNonUniformText::ForgetLabelSize(int slot, bool normal, bool highlighted) {
  if (normal) referenceRect[slot] = FloatRect();
  if (highlighted) highlightedReferenceRect[slot] = FloatRect();
}

// Reference 100x40, rect 200x40, fitScale 0.5 gives scaleX = 200 * 0.5 / 100 = 1 and scaleY = 40 *
// 0.5 / 40 = 0.5. fabs makes flipped rectangles work the same.
bool ButtonWithNonUniformText::StretchScales(const FloatRect& rect, const FloatRect& reference, float fitScale,
                                             float& scaleX, float& scaleY) {
  float refW = std::fabs(reference.Width()), refH = std::fabs(reference.Height());
  if (!(refW > 0) || !(refH > 0)) return false;
  scaleX = std::fabs(rect.Width()) * fitScale / refW;
  scaleY = std::fabs(rect.Height()) * fitScale / refH;
  return true;
}

void ButtonWithNonUniformText::Draw() {
  DrawButton();
  for (int i = 0; i < kSlotCount; ++i) {
    const TextSlot& s = slots[i];
    if (s.text.empty()) continue;
    ApplySlotStyle(s);
    const FloatRect& r = isHighlighted ? s.highlightedTextRect : s.textRect;
    const FloatRect& ref = isHighlighted ? highlightedReferenceRect[i] : referenceRect[i];
    // Fitted into the reference rectangle, then stretched with it onto the current one.
    FittedText fitted = FitTextInRect(s.text, ref);
    float sx = 0, sy = 0;
    // The slot is skipped when the reference has no area, or when the fitted scale is 0 so both
    // stretched scales come out 0.
    if (!StretchScales(r, ref, fitted.scale, sx, sy) || !(sx > 0) || !(sy > 0)) continue;
    // kx and ky are the ratios of current to reference size alone, e.g. 200 / 100 = 2 across.
    const float kx = sx / fitted.scale, ky = sy / fitted.scale;
    const Vec2 rc = r.Center(), fc = ref.Center();
    // Points keep their offset from the reference centre, scaled per axis. With centres (50, 20)
    // to (100, 20) and kx 2, the point (60, 20) goes to (120, 20).
    auto map = [&](Vec2 p) { return Vec2(rc.x + (p.x - fc.x) * kx, rc.y + (p.y - fc.y) * ky); };
    fitted.centre = map(fitted.centre);
    const Vec2 b0 = map({fitted.box.x0, fitted.box.y0}), b1 = map({fitted.box.x1, fitted.box.y1});
    fitted.box = FloatRect(b0.x, b0.y, b1.x, b1.y);
    // This is drawn with DrawCentred rather than DrawFitted so each axis gets its own scale. The
    // mapped box only feeds the log.
    gui_text::DrawCentred(fitted.text, fitted.centre, sx, sy);
    LogLabel(i, fitted, r);
  }
}
