/*
 * Buttons that highlight while a press that began inside them stays inside, and report a click
 * when such a press is released inside. OnTouchDown starts the press, OnTouchMove tracks the
 * highlight while it lasts, and OnTouchUp ends it. Hit testing uses the highlighted geometry while
 * highlighted and the normal geometry otherwise. Drawing puts the optional label first, then the
 * face of the current state.
 */
#include "game/core/gui/Button.h"

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/GameSounds.h"
#include "Engine/Sound/SoundHost.h"

namespace {
// Centre (100, 50) with size (40, 20) gives (80, 40) to (120, 60).
FloatRect CentredRect(Vec2 centre, Vec2 size) {
  return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
}
const FloatRect kFullTexture{0, 0, 1, 1};
}  // namespace

void PlayClickSound() {
  const char* click = FieldSoundNames[0];
  g_soundHost.PlayWhenReady(click);
}

Button::Button(int32_t id_, BaseScene* scene_, Vec2 position_, Vec2 size_, Texture* texture_,
               Vec2 highlightedPosition_, Vec2 highlightedSize_, Texture* highlightedTexture_)
    : position(position_),
      highlightedPosition(highlightedPosition_),
      size(size_),
      highlightedSize(highlightedSize_),
      texture(texture_),
      highlightedTexture(highlightedTexture_) {
  id = id_;
  scene = scene_;
}

FloatRect Button::NormalRect() const { return CentredRect(position, size); }

FloatRect Button::HitRect() const {
  return isHighlighted ? CentredRect(highlightedPosition, highlightedSize) : NormalRect();
}

// A press outside clears both flags, so a highlight left from before is dropped.
bool Button::OnTouchDown(float x, float y) {
  bool inside = HitTest(x, y);
  isHighlighted = isDown = inside;
  return inside;
}

// A move with no press held changes nothing and reports the current highlight.
bool Button::OnTouchMove(float x, float y) {
  if (isDown) isHighlighted = HitTest(x, y);
  return isHighlighted;
}

// The flags are cleared before the test, so the release is checked against NormalRect, not the
// highlighted rectangle.
bool Button::OnTouchUp(float x, float y) {
  bool wasDown = isDown;
  isDown = isHighlighted = false;
  if (!wasDown || !HitTest(x, y)) return false;
  PlayClickSound();
  return true;
}

// The label quad sits at depth 2 with the button's colour in every corner. A state with no face
// texture still draws the label.
void Button::DrawButton() {
  if (labelTexture) {
    SetTexture(labelTexture);
    const FloatRect& r = labelRect;
    DrawQuad({r.x0, r.y0, 2.0f}, {r.x1, r.y0, 2.0f}, {r.x0, r.y1, 2.0f}, {r.x1, r.y1, 2.0f}, kFullTexture, color,
             color, color, color);
  }
  Texture* face = isHighlighted ? highlightedTexture : texture;
  if (!face) return;
  SetTexture(face);
  if (isHighlighted)
    DrawQuadCentered(highlightedPosition, highlightedSize, kFullTexture, color);
  else
    DrawQuadCentered(position, size, kFullTexture, color);
}

void Button::Draw() { DrawButton(); }
