#pragma once
// Buttons with up to two text labels.
#include "Platform/Types.h"
#include "game/core/gui/Button.h"

struct SceneLayoutControl;
struct FittedText;

class ButtonWithText : public virtual Button {
 public:
  struct TextSlot {
    WString text;  // empty: not drawn
    int32_t font = 0;
    Color textColor{1, 1, 1, 1};
    FloatRect textRect;
    FloatRect highlightedTextRect;
    const SceneLayoutControl* style = nullptr;  // colours and outline, normal state
    const SceneLayoutControl* highlightedStyle = nullptr;
  };
  static constexpr int kSlotCount = 2;
  TextSlot slots[kSlotCount];

  ButtonWithText(int32_t id, BaseScene* scene, Vec2 position, Vec2 size, Texture* texture, Vec2 highlightedPosition,
                 Vec2 highlightedSize, Texture* highlightedTexture);

  virtual void SetTextRects(int slot, const FloatRect& rect, const FloatRect& highlightedRect);
  // Slots outside 0..1 are ignored.
  void SetText(const WString& text, const FloatRect& rect, const FloatRect& highlightedRect,
               const SceneLayoutControl* style, const SceneLayoutControl* highlightedStyle, int slot = 0);
  void Draw() override;

 protected:
  // The slot now shows the label of another layout control (a caption that changes with the
  // button's state): a label keeping its first size forgets it here.
  virtual void ForgetLabelSize(int /*slot*/, bool /*normal*/, bool /*highlighted*/) {}
  void ApplySlotStyle(const TextSlot& slot) const;
  // Logs where slot `slot`'s label went, under its style control's name.
  void LogLabel(int slot, const FittedText& fitted, const FloatRect& rect) const;
};

// A label that keeps the size it had in its first rectangle and stretches per axis as the
// button's rectangle changes; a label of another control starts again from that control's rectangle.
class ButtonWithNonUniformText : public ButtonWithText {
 public:
  FloatRect referenceRect[kSlotCount];
  FloatRect highlightedReferenceRect[kSlotCount];

  ButtonWithNonUniformText(int32_t id, BaseScene* scene, Vec2 position, Vec2 size, Texture* texture,
                           Vec2 highlightedPosition, Vec2 highlightedSize, Texture* highlightedTexture);

  void SetTextRects(int slot, const FloatRect& rect, const FloatRect& highlightedRect) override;
  void Draw() override;

  // Per-axis label scales for a label fitted at `fitScale` into `reference` and shown in `rect`;
  // false when the reference has no area.
  static bool StretchScales(const FloatRect& rect, const FloatRect& reference, float fitScale, float& scaleX,
                            float& scaleY);

 protected:
  void ForgetLabelSize(int slot, bool normal, bool highlighted) override;
};
