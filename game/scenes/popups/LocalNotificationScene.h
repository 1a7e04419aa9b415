#pragma once
// Asks the player to allow notifications: the green button flips "PushNotifications", switches
// the notification host, saves the settings and closes; the close button and Escape only close.
// Shares the social connect pop-up's layout and characters. Nothing in the game opens it yet
// (--popup notifications does).
#include "game/core/scene/BaseScene.h"

class Button;
class ButtonWithText;
class SkeletalAnimation;

class LocalNotificationScene : public BaseScene {
 public:
  static constexpr int kSceneId = 30;
  static constexpr int kYesId = 84;  // "Yes"

  LocalNotificationScene();

  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithText> yesButton;
  SkeletalAnimation* waterCharacter = nullptr;
  SkeletalAnimation* airCharacter = nullptr;

  void Enter() override;
  void Leave(bool returningToParent) override;
  void Suspend() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  void HandleRelease(GUIElement* element);
  void OnYes();
};

LocalNotificationScene& GetLocalNotificationScene();
