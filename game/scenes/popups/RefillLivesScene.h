#pragma once
// The lives pop-up, opened from the lives button of a resource bar while lives are missing: the
// lives, the time to the next one, a full refill for diamonds and asking friends for lives. It
// also takes the reward of the "AddLife" video.
#include <cstdint>
#include <string>

#include "game/core/scene/BaseScene.h"
#include "game/scenes/popups/PurchaseConfirmation.h"

class ButtonWithText;

class RefillLivesScene : public BaseScene {
 public:
  static constexpr int kSceneId = 20;
  static constexpr int kRefillButtonId = 51;
  static constexpr int kAskFriendsButtonId = 3;
  static constexpr int kCloseButtonId = 0;

  RefillLivesScene();
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;
  void UpdateSocialButton() override;

  // What a press of the refill button did. A refill is told on a notice; the pop-up closes after it.
  enum class RefillResult { kRefilled, kNothingMissing, kShopOpened };
  RefillResult Refill();
  bool TellingPurchase() const { return purchase_.Holding(); }
  void AskFriends();
  // The video button's action. The scene has no video control of its own (no layout names one);
  // this is what a press on one would do.
  void RequestVideo();
  // The "AddLife" answers of the ad host.
  void OnVideoCompleted();
  void OnVideoFailed();

  // "refill_header_refilllives" with lives left, else "refill_header_outoflives".
  static const char* HeaderKey();
  // Seconds left of the running refill period; 0 while the timer is stopped.
  static int32_t SecondsToNextLife();
  // The countdown to the next life; empty with the lives full, when no life is on its way.
  static WString CountdownText();

  GUIElementRef<ButtonWithText> refillButton;
  GUIElementRef<Button> videoButton;  // none is made: see RequestVideo
  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithText> askButton;  // the base's social button

 private:
  void ReturnToParent();

  PurchaseConfirmation purchase_;
  WString loggedCountdown_;  // the countdown's text last logged on screen
  bool placesLogged_ = false;  // its buttons and timer logged at rest (the countdown's line follows)
};

RefillLivesScene& GetRefillLivesScene();
