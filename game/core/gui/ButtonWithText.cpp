#include "game/core/gui/ButtonWithText.h"

#include <cmath>

#include "game/core/gui/ButtonText.h"

ButtonWithText::ButtonWithText(int32_t id_, BaseScene* scene_, Vec2 position_, Vec2 size_, Texture* texture_,
                               Vec2 highlightedPosition_, Vec2 highlightedSize_, Texture* highlightedTexture_)
    : Button(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_, highlightedTexture_) {}

void ButtonWithText::SetTextRects(int slot, const FloatRect& rect, const FloatRect& highlightedRect) {
  if (slot < 0 || slot >= kSlotCount) return;
  slots[slot].textRect = rect;
  slots[slot].highlightedTextRect = highlightedRect;
}

void ButtonWithText::SetText(const WString& text, const FloatRect& rect, const FloatRect& highlightedRect,
                             const SceneLayoutControl* style, const SceneLayoutControl* highlightedStyle, int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  TextSlot& s = slots[slot];
  s.text = text;
  s.font = 0;
  s.textColor = Color(1, 1, 1, 1);
  SetTextRects(slot, rect, highlightedRect);
  s.style = style;
  s.highlightedStyle = highlightedStyle;
}

void ButtonWithText::ApplySlotStyle(const TextSlot& slot) const {
  gui_text::ApplyLabelStyle(slot.font, slot.textColor, isHighlighted ? slot.highlightedStyle : slot.style);
}

void ButtonWithText::Draw() {
  DrawButton();
  for (const TextSlot& s : slots) {
    if (s.text.empty()) continue;
    ApplySlotStyle(s);
    const FloatRect& r = isHighlighted ? s.highlightedTextRect : s.textRect;
    float scale = gui_text::ScaleToFit(s.text, r);
    if (scale > 0) gui_text::DrawCentred(s.text, r.Center(), scale, scale);
  }
}

ButtonWithNonUniformText::ButtonWithNonUniformText(int32_t id_, BaseScene* scene_, Vec2 position_, Vec2 size_,
                                                   Texture* texture_, Vec2 highlightedPosition_,
                                                   Vec2 highlightedSize_, Texture* highlightedTexture_)
    : Button(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_, highlightedTexture_),
      ButtonWithText(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_,
                     highlightedTexture_) {}

namespace {
bool Degenerate(const FloatRect& r) { return r.x0 == r.x1 && r.y0 == r.y1; }
}  // namespace

void ButtonWithNonUniformText::SetTextRects(int slot, const FloatRect& rect, const FloatRect& highlightedRect) {
  if (slot < 0 || slot >= kSlotCount) return;
  ButtonWithText::SetTextRects(slot, rect, highlightedRect);
  if (Degenerate(referenceRect[slot])) referenceRect[slot] = rect;
  if (Degenerate(highlightedReferenceRect[slot])) highlightedReferenceRect[slot] = highlightedRect;
}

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
    float sx = 0, sy = 0;
    if (!StretchScales(r, ref, gui_text::ScaleToFit(s.text, ref), sx, sy)) continue;
    if (sx > 0 && sy > 0) gui_text::DrawCentred(s.text, r.Center(), sx, sy);
  }
}
