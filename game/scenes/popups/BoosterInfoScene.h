#pragma once
// The pop-up that describes one booster: name, description, picture, the countdown of its free
// refill, and the packs of it that can be bought for diamonds. The opener sets the booster id
// and the scene to return to.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/BoosterKinds.h"
#include "game/core/scene/BaseScene.h"
#include "game/scenes/popups/PopupLayout.h"
#include "game/scenes/popups/PurchaseConfirmation.h"

class BoosterInfoScene : public BaseScene {
 public:
  static constexpr int kSceneId = 3;
  static constexpr int kCloseButtonId = 0;
  static constexpr int kBuyButtonId = 9;
  static constexpr uint32_t kNoBooster = 0xFFFFFFFFu;

  struct BISProduct {
    int32_t price = 0;
    int32_t count = 0;
    GUIElementRef<ButtonWithText> button;
  };

  uint32_t booster = kNoBooster;
  bool buttonsMade = false;
  bool refillRunning = true;  // the booster's refill timer ran at the last update
  std::vector<BISProduct> products;
  GUIElementRef<Button> closeButton;

  BoosterInfoScene();
  void Resume() override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;
  void LoadLayout(bool initial) override;

  // Shows `boosterId` over `opener`, which it returns to.
  void OpenOver(BaseScene* opener, uint32_t boosterId);
  // Packs of an unlocked booster from the balance values; one early-unlock pack of a locked one.
  // An offer without a positive price and count is left out (logged once).
  void BuildProducts();
  void CreateProductButton(size_t position);
  // The localised name and description; "_time" keys for the extra moves on a timed level. Empty
  // for a number that is no booster.
  void GetBoosterTexts(WString& nameText, WString& descText) const;
  // A pack's button released: the shop when the diamonds do not cover it, else the purchase, told
  // on a notice before the pop-up closes.
  void Buy(const BISProduct& product);
  // Between a purchase and the closing that follows it.
  bool TellingPurchase() const { return purchase.Holding(); }

 private:
  bool ValidBooster() const { return IsBooster((int)booster); }
  // "booster_locked" or "action_locked", by kind.
  const char* LockedTextKey() const;
  bool BoosterRefillRunning() const;
  void DrawBooster();
  void DrawProducts();

  PopupPlacement placement;
  ButtonRectLog rectLog;
  PurchaseConfirmation purchase;
};

BoosterInfoScene& GetBoosterInfoScene();
