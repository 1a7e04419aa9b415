#pragma once
// The diamond shop: a pop-up over the scene that opened it, listing up to five diamond packs of
// the product registry with their prices and discount marks. A buy button starts a purchase
// after the network check; without products it shows its request message and a refresh button.
#include <functional>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/scene/BaseScene.h"
#include "game/meta/Products.h"
#include "game/scenes/popups/PopupLayout.h"

class AddMoneyScene : public BaseScene {
 public:
  static constexpr int kSceneId = 1;
  static constexpr size_t kMaxRows = 5;
  static constexpr int kCloseButtonId = 0;
  static constexpr int kRefreshButtonId = 8;
  static constexpr int kBuyButtonId = 62;

  struct AMSRowData {
    std::string productId;
    WString title;
    WString price;
    GUIElementRef<ButtonWithText> buyButton;
  };

  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithText> refreshButton;
  bool controlsExist = false;
  std::vector<AMSRowData> rows;
  // The network check of a purchase; tests replace it.
  std::function<bool()> networkCheck;

  AddMoneyScene();
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;
  void LoadLayout(bool initial) override;
  Vec2 GetAnimationPosition() override;
  float GetAnimationScale() override;

  // Adds a row (and its buy button) for each of the first five products whose id has none.
  void BuildRows(const std::vector<ProductInfo>& products);
  // The one scale of every title: the smallest at which each fits "rect_item1".
  float CommonTitleScale() const;
  void Purchase(const AMSRowData& row);
  // The screen below the resource bar (the whole screen without one).
  FloatRect AreaBelowResourceBar();

  // Percent off of pack `index` (from 1) against the first pack's rate, cut toward zero.
  // False (no mark) when the first pack's value or the fair price is zero.
  static bool DiscountPercent(size_t index, const std::vector<float>& prices, const std::vector<int>& values,
                              int& percent);

 private:
  bool CoveredByPopup() const;
  void PlaceRowButton(size_t index);
  void DrawRows();
  void DrawDiscounts();

  PopupPlacement placement;
  ButtonRectLog rectLog;
};

AddMoneyScene& GetAddMoneyScene();
