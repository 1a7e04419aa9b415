/*
 * A toggle button: a press records whether it landed on the button, and a release on the button
 * after such a press flips isHighlighted and plays the click sound. The factory registers each new
 * button with GUIElementRegistry and returns it.
 */
#include "game/core/gui/StateButton.h"

#include "game/core/gui/GUIElementRegistry.h"

StateButton::StateButton(int32_t id_, BaseScene* scene_, Vec2 position_, Vec2 size_, Texture* texture_,
                         Vec2 highlightedPosition_, Vec2 highlightedSize_, Texture* highlightedTexture_)
    : Button(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_, highlightedTexture_) {}

bool StateButton::OnTouchDown(float x, float y) {
  isDown = HitTest(x, y);
  return false;
}

bool StateButton::OnTouchMove(float, float) { return false; }

bool StateButton::OnTouchUp(float x, float y) {
  // isDown stays set: the next press that reaches the button sets it afresh.
  if (!isDown || !HitTest(x, y)) return false;
  // Both the press and the release must hit the button, so a drag that starts off the button and
  // ends on it leaves the state unchanged.
  isHighlighted = !isHighlighted;
  PlayClickSound();
  return true;
}

StateButton* NewStateButton(int32_t id, BaseScene* scene, Vec2 position, Vec2 size, Texture* texture,
                            Vec2 highlightedPosition, Vec2 highlightedSize, Texture* highlightedTexture) {
  return GUIElementRegistry::Add(
      new StateButton(id, scene, position, size, texture, highlightedPosition, highlightedSize, highlightedTexture));
}
