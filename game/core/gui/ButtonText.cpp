// Text drawing for labels and scene texts.
//
// STAND-IN: the bitmap fonts are not in the tree yet, so every text measures as unfittable
// (scale 0) and draws nothing. Once Engine/Font lands these bodies call GetTextScaleToFit,
// CurrentFont / SetFontWithOutline and Font::DrawText.
#include "game/core/gui/ButtonText.h"

#include "game/core/scene/LayoutControl.h"

namespace gui_text {
float ScaleToFit(const WString&, const FloatRect&) { return 0.0f; }
void DrawCentred(const WString&, Vec2, float, float) {}
void ApplyLabelStyle(int, const Color&, const SceneLayoutControl*) {}
void ApplyControlStyle(const SceneLayoutControl&, bool, float) {}
void DrawInRect(const WString&, const FloatRect&, bool) {}
void DrawAt(const WString&, Vec2) {}
}  // namespace gui_text
