#include "game/core/gui/TimePartButton.h"

#include <cmath>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/Texture.h"

TimePartButton::TimePartButton(int32_t id_, BaseScene* scene_, Vec2 position_, Vec2 size_, Texture* texture_,
                               Vec2 highlightedPosition_, Vec2 highlightedSize_, Texture* highlightedTexture_)
    : Button(id_, scene_, position_, size_, texture_, highlightedPosition_, highlightedSize_, highlightedTexture_) {}

void TimePartButton::Draw() {
  if (!(progress > 0.0f && progress < 1.0f)) {
    DrawButton();
    return;
  }
  // The fill is always drawn in the normal state.
  bool wasHighlighted = isHighlighted;
  isHighlighted = false;
  SetTexture(clockTexture);
  DrawQuadCentered(position, size, {0, 0, 1, 1}, color);
  SetTexture(texture);
  FloatRect tex{0, 0, 1, 1};
  if (texture) {
    tex = {texture->uvOffset.x, texture->uvOffset.y, texture->uvOffset.x + texture->uvScale.x,
           texture->uvOffset.y + texture->uvScale.y};
  }
  // A fill a few pixels wide at the face's edge reads as a stray line from the centre to 12 o'clock,
  // not as a share: the face stays grey until the wedge can be seen.
  const float edge = 2.0f * (std::fabs(size.x) + std::fabs(size.y));
  if (progress * edge >= kLeastFillEdgePx) DrawRadialFill(NormalRect(), true, tex, color, progress);
  isHighlighted = wasHighlighted;
}
