#pragma once
// Push buttons. A button never acts by itself: a release it takes plays the click sound and is
// returned by the registry to the scene, which looks at the button's id.
//
// Class tree (Button is a virtual base, so a ButtonWithNonUniformText holds one Button):
//   GUIElement <- Button <- ButtonWithText <- ButtonWithNonUniformText
//                 Button <- StateButton
//                 Button <- TimePartButton
#include "Platform/Types.h"
#include "game/core/gui/GUIElement.h"

struct Texture;

class Button : public GUIElement {
 public:
  Vec2 position;             // centre of the face, normal state
  Vec2 highlightedPosition;  // centre, highlighted state
  Vec2 size;
  Vec2 highlightedSize;
  Texture* texture = nullptr;             // null: nothing drawn, still clickable
  Texture* highlightedTexture = nullptr;
  Color color{1, 1, 1, 1};
  bool isDown = false;         // a press began inside and has not been released
  bool isHighlighted = false;  // StateButton: the "on" state
  Texture* labelTexture = nullptr;  // optional label image, drawn before the face
  FloatRect labelRect;

  Button(int32_t id, BaseScene* scene, Vec2 position, Vec2 size, Texture* texture, Vec2 highlightedPosition,
         Vec2 highlightedSize, Texture* highlightedTexture);
  ~Button() override = default;

  void Draw() override;
  bool OnTouchDown(float x, float y) override;
  bool OnTouchMove(float x, float y) override;
  bool OnTouchUp(float x, float y) override;

  // Centre minus half size to centre plus half size of the current state.
  FloatRect HitRect() const;
  FloatRect NormalRect() const;
  bool HitTest(float x, float y) const { return HitRect().Contains(x, y); }

 protected:
  void DrawButton();
};

// The click of every button: "click.ogg", loaded on first use.
void PlayClickSound();
