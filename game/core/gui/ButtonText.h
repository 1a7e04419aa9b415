#pragma once
// The bridge from button labels and scene texts to the bitmap fonts.
#include "Platform/Types.h"

struct SceneLayoutControl;

namespace gui_text {
// Scale at which the text fits the rectangle (0 when it cannot fit or nothing is drawable).
float ScaleToFit(const WString& text, const FloatRect& rect);
// Draws the text centred on `centre`, not batched, with the current font.
void DrawCentred(const WString& text, Vec2 centre, float scaleX, float scaleY);
// Without a style: font `font` with `textColor`, outline off. With one: font 0 with the style's
// colour, outline colour and outline width.
void ApplyLabelStyle(int font, const Color& textColor, const SceneLayoutControl* style);
// Regular font 0 (outline companion 1) or alternate font 2 (companion 3), with the colours'
// alpha replaced by `alpha`; outline off for an offset of 0 or less.
void ApplyControlStyle(const SceneLayoutControl& control, bool alternateFont, float alpha);
// Draws the text inside the rectangle at scale 1 (centred), or fitted (FitTextInRect) when `fit` is set.
void DrawInRect(const WString& text, const FloatRect& rect, bool fit);
void DrawAt(const WString& text, Vec2 position);
}  // namespace gui_text
