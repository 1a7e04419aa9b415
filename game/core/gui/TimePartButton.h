#pragma once
// An in-game action button that shows a clock-like partial fill while 0 < progress < 1.
#include "game/core/gui/Button.h"

class TimePartButton : public virtual Button {
 public:
  // The width the fill's wedge takes along the face's edge before it is drawn: narrower, it reads
  // as a hairline from the centre to 12 o'clock; at this width it is a wedge some 10 pixels wide
  // at the round face's rim, whatever the button's size.
  static constexpr float kLeastFillEdgePx = 12.0f;
  float progress = 0.0f;
  Texture* clockTexture = nullptr;

  TimePartButton(int32_t id, BaseScene* scene, Vec2 position, Vec2 size, Texture* texture, Vec2 highlightedPosition,
                 Vec2 highlightedSize, Texture* highlightedTexture);
  void Draw() override;
};
