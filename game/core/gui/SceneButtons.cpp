// The scenes' button factories and placers: buttons built from layout controls.
#include <cmath>

#include "Engine/Math/RectUtil.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/StateButton.h"
#include "game/core/gui/TimePartButton.h"
#include "game/core/scene/BaseScene.h"

namespace {
struct Face {
  Vec2 centre, size;
  Texture* texture = nullptr;
};

// A control's face: its rectangle (the layout animation's slot when the scene has one) moved
// by the offset, and its texture. A missing control is logged and gives an empty face. A pop-up's
// close button keeps its centre (the panel's corner) and takes the one size of the screen.
Face FaceOf(BaseScene& scene, const std::string& name, Vec2 offset) {
  Face f;
  const BaseScene::LayoutControl* c = scene.GetControl(name);
  if (!c) return f;
  FloatRect r = Moved(scene.GetControlRect(name), offset);
  f.centre = r.Center();
  f.size = {std::fabs(r.Width()), std::fabs(r.Height())};
  const float side = CloseButtonSide(name, SceneScreenSize());
  if (side > 0) f.size = {side, side};
  f.texture = c->texture;
  return f;
}

// The highlighted control defaults to the normal one when not named.
const std::string& Highlighted(const std::string& normal, const std::string& highlighted) {
  return highlighted.empty() ? normal : highlighted;
}

// The text rectangle as it sits on the highlighted face: scaled about the face centre by the
// size ratio (axes without a size keep their extent) and moved with the centre.
FloatRect OnHighlightedFace(const FloatRect& r, const Face& n, const Face& h) {
  float sx = n.size.x > 0 ? h.size.x / n.size.x : 1.0f;
  float sy = n.size.y > 0 ? h.size.y / n.size.y : 1.0f;
  return {h.centre.x + (r.x0 - n.centre.x) * sx, h.centre.y + (r.y0 - n.centre.y) * sy,
          h.centre.x + (r.x1 - n.centre.x) * sx, h.centre.y + (r.y1 - n.centre.y) * sy};
}

void ApplyFaces(Button& b, const Face& n, const Face& h) {
  b.position = n.centre;
  b.size = n.size;
  b.texture = n.texture;
  b.highlightedPosition = h.centre;
  b.highlightedSize = h.size;
  b.highlightedTexture = h.texture;
}

void ApplyLabel(BaseScene& scene, Button& b, const std::string& text, Vec2 offset) {
  if (text.empty()) return;
  const BaseScene::LayoutControl* c = scene.GetControl(text);
  if (!c) return;
  b.labelRect = Moved(scene.GetControlRect(text), offset);
  b.labelTexture = c->texture;
}

void ApplyTextRects(BaseScene& scene, ButtonWithText& b, const std::string& text, const Face& n, const Face& h,
                    Vec2 offset) {
  if (text.empty() || !scene.GetControl(text)) return;
  FloatRect r = Moved(scene.GetControlRect(text), offset);
  b.SetTextRects(0, r, OnHighlightedFace(r, n, h));
}

template <class T>
T* NewButton(BaseScene& scene, int id, const Face& n, const Face& h) {
  return GUIElementRegistry::Add(new T(id, &scene, n.centre, n.size, n.texture, h.centre, h.size, h.texture));
}
}  // namespace

float CloseButtonSide(const std::string& control, Vec2 screen) {
  // The shared layout's sizes at its reference side: every pop-up places its panel at a scale of
  // its own, and the close buttons would differ with it.
  constexpr float kNormal = 112.0f, kHighlighted = 128.0f;
  if (control == kCloseButtonControl) return kNormal * LayoutScale(screen);
  if (control == kCloseButtonHighlightedControl) return kHighlighted * LayoutScale(screen);
  return 0.0f;
}

Button* BaseScene::CreateButton(int id, const std::string& normal, const std::string& highlighted,
                                const std::string& text, Vec2 offset) {
  Face n = FaceOf(*this, normal, offset), h = FaceOf(*this, Highlighted(normal, highlighted), offset);
  Button* b = NewButton<Button>(*this, id, n, h);
  ApplyLabel(*this, *b, text, offset);
  return b;
}

ButtonWithNonUniformText* BaseScene::CreateButtonWithNonUniformText(int id, const std::string& normal,
                                                                    const std::string& highlighted,
                                                                    const std::string& text, Vec2 offset) {
  Face n = FaceOf(*this, normal, offset), h = FaceOf(*this, Highlighted(normal, highlighted), offset);
  auto* b = NewButton<ButtonWithNonUniformText>(*this, id, n, h);
  ApplyTextRects(*this, *b, text, n, h, offset);
  return b;
}

TimePartButton* BaseScene::CreateTimePartButton(int id, const std::string& normal, const std::string& highlighted,
                                                Vec2 offset) {
  Face n = FaceOf(*this, normal, offset), h = FaceOf(*this, Highlighted(normal, highlighted), offset);
  return NewButton<TimePartButton>(*this, id, n, h);
}

StateButton* BaseScene::CreateStateButton(int id, const std::string& off, const std::string& on, Vec2 offset) {
  Face n = FaceOf(*this, off, offset), h = FaceOf(*this, Highlighted(off, on), offset);
  return NewStateButton(id, this, n.centre, n.size, n.texture, h.centre, h.size, h.texture);
}

void BaseScene::PlaceButton(Button* button, const std::string& normal, const std::string& highlighted, Vec2 offset) {
  if (!button) return;
  ApplyFaces(*button, FaceOf(*this, normal, offset), FaceOf(*this, Highlighted(normal, highlighted), offset));
}

void BaseScene::PlaceButtonWithText(ButtonWithText* button, const std::string& normal, const std::string& highlighted,
                                    const std::string& text, Vec2 offset) {
  if (!button) return;
  Face n = FaceOf(*this, normal, offset), h = FaceOf(*this, Highlighted(normal, highlighted), offset);
  ApplyFaces(*button, n, h);
  ApplyTextRects(*this, *button, text, n, h, offset);
}

Button* BaseScene::CreateOrPlaceButton(GUIElementRef<Button>& button, int id, const std::string& normal,
                                       const std::string& highlighted, const std::string& text, Vec2 offset) {
  // Buttons are created once; a scene coming back after a size change only moves them.
  if (!button) return button = CreateButton(id, normal, highlighted, text, offset);
  PlaceButton(button, normal, highlighted, offset);
  ApplyLabel(*this, *button, text, offset);
  return button;
}
