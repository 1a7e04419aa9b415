#pragma once
// Asks whether to leave the game: yes ends the run (as the window's close button does), no or a
// tap outside goes back to the scene it covers. The opener sets `parent`.
#include "game/core/scene/BaseScene.h"

class Button;
class ButtonWithText;

class QuitGameScene : public BaseScene {
 public:
  static constexpr int kSceneId = 31;
  static constexpr int kYesId = 84;
  static constexpr int kNoId = 85;

  QuitGameScene();

  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithText> yesButton;
  GUIElementRef<ButtonWithText> noButton;

  void Suspend() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  // What a release on `element` at (x, y) does.
  void HandleRelease(GUIElement* element, Vec2 point);
};

QuitGameScene& GetQuitGameScene();
