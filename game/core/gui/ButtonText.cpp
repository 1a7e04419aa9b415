// Text drawing for labels and scene texts, on the bitmap fonts.
#include "game/core/gui/ButtonText.h"

#include "Engine/Font/Font.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/scene/LayoutControl.h"

namespace gui_text {
namespace {
// Fonts 0 and 2 are the regular and alternate faces; each is followed by its outline companion.
constexpr int kRegularFont = 0;
// Its outline companion is font 3.
constexpr int kAlternateFont = 2;
}  // namespace

float ScaleToFit(const WString& text, const FloatRect& rect) { return GetTextScaleToFit(text, rect); }

// Nothing is drawn when there is no current font.
void DrawCentred(const WString& text, Vec2 centre, float scaleX, float scaleY) {
  if (Font* f = GetCurrentFont()) f->DrawText(text, centre, scaleX, scaleY, true, true, false);
}

void ApplyLabelStyle(int font, const Color& textColor, const SceneLayoutControl* style) {
  if (!style)
    SetFont(font, textColor);
  else
    SetFontWithOutline(kRegularFont, style->textColor, style->outlineColor, style->outlineOffsetPctg);
}

void ApplyControlStyle(const SceneLayoutControl& control, bool alternateFont, float alpha) {
  int font = alternateFont ? kAlternateFont : kRegularFont;
  Color text = control.textColor, outline = control.outlineColor;
  text.a = outline.a = alpha;
  // With no outline the font is set plainly, and the outline pairing is left as it was.
  if (control.outlineOffsetPctg <= 0) {
    SetFont(font, text);
    return;
  }
  // The font is paired with its companion (font + 1) before the outline is switched on, e.g.
  // alternate font 2 with font 3.
  SetOutlineFont(font, font + 1);
  SetFontWithOutline(font, text, outline, control.outlineOffsetPctg);
}

// Without fitting, the text is drawn at scale 1 around the rectangle's centre and may spill past
// its edges.
void DrawInRect(const WString& text, const FloatRect& rect, bool fit) {
  if (fit) {
    DrawFitted(FitTextInRect(text, rect));
    return;
  }
  DrawCentred(text, rect.Center(), 1.0f, 1.0f);
}

// DrawCentred at scale 1 on `position`.
void DrawAt(const WString& text, Vec2 position) { DrawCentred(text, position, 1.0f, 1.0f); }
}  // namespace gui_text
