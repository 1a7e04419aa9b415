#pragma once
// The pop-up of the running special offer: its title and picture, the diamonds, the time left,
// the old price struck through, the discount badge, a buy button with the price and a close
// button. It closes by itself on the first frame in which no offer runs.
#include <string>

#include "Platform/Types.h"
#include "game/core/scene/BaseScene.h"

class SpecialOfferScene : public BaseScene {
 public:
  static constexpr int kSceneId = 24;
  static constexpr int kCloseButtonId = 0;
  static constexpr int kBuyButtonId = 62;

  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithNonUniformText> buyButton;

  SpecialOfferScene();
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  // The buy button's action: the network check first, then the purchase of the running offer.
  void Buy();

  // "hh:mm:ss" from one hour of the offer left, else "mm:ss".
  static WString TimerText();
  // The two badge texts; the discount goes into the first "%i" of the first text holding one.
  static void DiscountTexts(int discount, WString& first, WString& second);

 private:
  // True while a pop-up opened over this one (or over that one) is the current scene.
  bool CoveredByOwnPopup() const;
  bool shownLogged = false;  // the "shown" log line of this opening
  void DrawPiece(const std::string& controlName);
  // A text of the countdown in its control, moved to the panel's middle when `alone`.
  void DrawTimerText(const std::string& controlName, const WString& text, bool alone);
};

SpecialOfferScene& GetSpecialOfferScene();
