#pragma once
// An on/off toggle: isHighlighted is the "on" state, drawn with the highlighted face.
#include "game/core/gui/Button.h"

class StateButton : public virtual Button {
 public:
  StateButton(int32_t id, BaseScene* scene, Vec2 position, Vec2 size, Texture* texture, Vec2 highlightedPosition,
              Vec2 highlightedSize, Texture* highlightedTexture);

  // The press is never taken, so it goes on to elements registered earlier.
  bool OnTouchDown(float x, float y) override;
  bool OnTouchMove(float x, float y) override;
  bool OnTouchUp(float x, float y) override;
  bool IsOn() const { return isHighlighted; }
};

// Constructs a StateButton and registers it with the GUI element registry.
StateButton* NewStateButton(int32_t id, BaseScene* scene, Vec2 position, Vec2 size, Texture* texture,
                            Vec2 highlightedPosition, Vec2 highlightedSize, Texture* highlightedTexture);
