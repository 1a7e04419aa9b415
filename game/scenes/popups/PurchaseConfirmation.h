#pragma once
// What a pop-up does between a purchase and its closing: the notice says what was bought, and the
// pop-up stays, taking no taps, until the notice has stood on the screen for a moment. Then the
// pop-up closes and the notice fades over the scene beneath.
#include <string>

#include "Platform/Types.h"

class BaseScene;

class PurchaseConfirmation {
 public:
  // How long the notice stands over the pop-up before it closes.
  static constexpr float kHoldMs = 1200.0f;

  // Shows the notice ("purchase_header" over `text`) and starts the hold; logs
  // "<scene>: purchase told: TEXT".
  void Tell(const BaseScene& scene, const WString& text);
  // Counts the hold down while the notice is on the screen; true on the one update that ends it
  // (logged "<scene>: closing after the purchase notice"), when the pop-up closes.
  bool Update(const BaseScene& scene, float stepMs);
  bool Holding() const { return holding_; }
  void Clear() { holding_ = false; }

 private:
  bool holding_ = false;
  float msLeft_ = 0;
};

// The localised text of `key` with its "%s" replaced by `name` and its first "%i" by `number`.
WString PurchaseText(const char* key, const WString& name, int number);
