/*
 * The diamond shop pop-up, kept as one scene instance. Each Update fetches the product list and
 * adds a row with a buy button for each product id not yet shown, up to kMaxRows. Draw shows the
 * titles at one shared scale and adds discount marks worked out from the gameplay params.
 * UpdateControls places the panel below the resource bar and creates or re-places the close,
 * refresh and row buttons. Suspend drops every button reference and row before the registry
 * deletes the scene's elements. A touch goes to a resource button, refresh, a row's Purchase or
 * close, in that order.
 */
#include "game/scenes/popups/AddMoneyScene.h"

#include <algorithm>
#include <cmath>

#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneServices.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/online/Network.h"
#include "game/online/RFMHost.h"
#include "game/scenes/SceneDirectory.h"

namespace {
constexpr const char* kShopLogName = "AddMoneyScene";
constexpr int kPurchaseKindShop = 0;

// Layout names are 1-based, so Numbered("rect_price", 3) gives "rect_price3" for the third row.
std::string Numbered(const char* name, size_t n) { return name + std::to_string(n); }
}  // namespace

AddMoneyScene::AddMoneyScene() : BaseScene(kSceneId) {
  name = "scene_shop";
  resourceNames = {"common2", "shop"};  // and "resources", see LoadLayout
  showDiamondsBar = true;
  // Registering in the kShop slot is what lets BoosterInfoScene find this scene through
  // SceneInSlot(SceneSlot::kShop) when diamonds run short.
  RegisterPopup(*this, SceneSlot::kShop, "shop");
}

AddMoneyScene& GetAddMoneyScene() {
  static AddMoneyScene scene;
  return scene;
}


// Only a scene whose parent is this one counts, so the pop-up's own opener never hides the
// controls or counters.
bool AddMoneyScene::CoveredByPopup() const { return currentScene && currentScene != this && currentScene->parent == this; }

// ---- Controls ----

FloatRect AddMoneyScene::AreaBelowResourceBar() {
  const Vec2 screen = SceneScreenSize();
  const Vec2 centre = GetAnimationPosition();
  // Mirrors the centre-to-bottom distance above the centre: with screen.y 1000 and centre.y 600
  // (bar bottom at 200), top = 600 - 400 = 200; with no bar the centre is 500 and top is 0.
  const float top = centre.y - (screen.y - centre.y);
  return FloatRect(0, std::max(top, 0.0f), screen.x, screen.y);
}

void AddMoneyScene::UpdateControls() {
  // While another pop-up sits on top, the buttons are left where they are.
  if (CoveredByPopup()) return;
  rectLog.SetAtRest(AtRest());
  placement.Place(*this, AreaBelowResourceBar());
  CreateOrPlaceButton(closeButton, kCloseButtonId, "cmn_button_close", "cmn_button_close_hl");
  CreateResourceButtons();
  CreateOrPlaceTextButton(*this, refreshButton, kRefreshButtonId, "rect_button_refresh", "rect_button_refresh_hl",
                          "cmn_button_green", "cmn_button_green_hl", GetLocalizedString("shop_refresh"),
                          "rect_button_refresh_text", "rect_button_refresh_hl_text");
  // Re-places the buttons of rows that already exist; rows added later are placed by BuildRows
  // itself.
  for (size_t i = 0; i < rows.size(); ++i) PlaceRowButton(i);
  controlsExist = true;
  if (const LayoutControl* border = FindControl("rect_scene_border")) rectLog.LogRect(kShopLogName, "border", border->rect);
  rectLog.Log(kShopLogName, "close", closeButton);
  rectLog.Log(kShopLogName, "refresh", refreshButton);
}

void AddMoneyScene::PlaceRowButton(size_t index) {
  const size_t n = index + 1;
  AMSRowData& row = rows[index];
  const std::string rect = Numbered("rect_button_buy", n), price = Numbered("rect_price", n);
  CreateOrPlaceTextButton(*this, row.buyButton, kBuyButtonId, rect, rect + "_hl", "cmn_button_green",
                          "cmn_button_green_hl", row.price, price, price + "_hl");
  rectLog.Log(kShopLogName, Numbered("buy", n), row.buyButton);
}

void AddMoneyScene::BuildRows(const std::vector<ProductInfo>& products) {
  // Only the first kMaxRows entries are looked at, so a repeated id among them leaves one fewer
  // row instead of bringing in a sixth product.
  const size_t count = std::min(products.size(), kMaxRows);
  for (size_t i = 0; i < count; ++i) {
    const ProductInfo& p = products[i];
    // A repeated id gets no second row: one buy button per product id.
    const bool known = std::any_of(rows.begin(), rows.end(), [&](const AMSRowData& r) { return r.productId == p.id; });
    if (known) continue;
    // A null button makes PlaceRowButton create the button rather than move one.
    rows.push_back({p.id, p.title, p.price, nullptr});
    PlaceRowButton(rows.size() - 1);
  }
}

void AddMoneyScene::Suspend() {
  closeButton = nullptr;
  refreshButton = nullptr;
  // With rows empty, the next Update sees more products than rows and builds every row and buy
  // button again.
  rows.clear();
  controlsExist = false;
  rectLog.Clear();
  // The references above are cleared first because the registry deletes the elements they point
  // to.
  GUIElementRegistry::RemoveSceneElements(this);
  BaseScene::Suspend();
}

void AddMoneyScene::Update() {
  BaseScene::Update();
  std::vector<ProductInfo> products;
  GetProducts(products);
  // Rows only ever grow: a shorter list keeps the rows already made, and ids already shown are
  // skipped on each call.
  if (products.size() > rows.size()) BuildRows(products);
  for (AMSRowData& row : rows)
    if (row.buyButton) row.buyButton->visible = true;
  // The refresh button shows only while the product list is empty.
  if (refreshButton) refreshButton->visible = products.empty();
  UpdateResourceButtons();
}

// ---- Drawing ----

float AddMoneyScene::CommonTitleScale() const {
  // Starts high so that the first real fit wins the min below; with no "rect_item1" or no titles
  // it comes back unchanged.
  float scale = 10000.0f;
  const LayoutControl* item = FindControl("rect_item1");
  if (!item) return scale;
  // The text style must be set before FitTextInRect measures. ApplyTextStyle is not const, hence
  // the cast.
  const_cast<AddMoneyScene*>(this)->ApplyTextStyle("rect_item1", false, 1.0f);
  for (const AMSRowData& row : rows) {
    // Every title is measured against "rect_item1", though it is drawn in its own "rect_itemN",
    // which is what gives all rows one scale.
    const float s = FitTextInRect(row.title, item->rect).scale;
    if (s > 0) scale = std::min(scale, s);  // an empty title has no scale to give
  }
  return scale;
}

void AddMoneyScene::DrawRows() {
  const float scale = CommonTitleScale();
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t n = i + 1;
    // The diamond picture is drawn even when the row's text rect is missing.
    DrawControl(Numbered("diamonds", n));
    const std::string item = Numbered("rect_item", n);
    if (!FindControl(item)) continue;
    ApplyTextStyle(item, false, 1.0f);
    DrawTextInControl(*this, item, rows[i].title, GetControlRect(item), scale);
  }
}

bool AddMoneyScene::DiscountPercent(size_t index, const std::vector<float>& prices, const std::vector<int>& values,
                                    int& percent) {
  // An index past a list reads as 0, which for a missing first value or a missing pack value ends
  // in false.
  auto price = [&](size_t i) { return i < prices.size() ? (double)prices[i] : 0.0; };
  auto value = [&](size_t i) { return i < values.size() ? (double)values[i] : 0.0; };
  if (value(0) == 0) return false;
  const double fair = value(index) * price(0) / value(0);
  if (fair == 0) return false;
  // Example: prices {1.99, 4.99} and values {100, 300} give fair = 300 × 1.99 / 100 = 5.97, then
  // (5.97 − 4.99) / 5.97 × 100 = 16.4, cut to 16. A pack dearer than the rate gives a negative
  // percent.
  percent = (int)std::trunc((fair - price(index)) / fair * 100.0);
  return true;
}

void AddMoneyScene::DrawDiscounts() {
  // The first pack is the reference rate, so marks start at the second row.
  if (rows.size() < 2) return;
  const WString format = GetLocalizedString("shop_discount");
  for (size_t n = 2; n <= rows.size(); ++n) {
    int percent = 0;
    // Row n uses the 0-based index n − 1 into the gameplay params, not the prices shown in the
    // rows.
    if (!DiscountPercent(n - 1, gameplayParams.InAppPrice, gameplayParams.InAppValue, percent)) continue;
    const std::string rect = Numbered("rect_discount", n);
    DrawControlInRect("discount1", rect);
    DrawFittedText(*this, rect + "_text", ReplaceFirstPercentI(format, percent));
  }
}

void AddMoneyScene::Draw(const Color&) {
  std::vector<ProductInfo> products;
  GetProducts(products);
  DrawControl("cmn_mount");
  LogPanelFace(*this, "cmn_mount");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("shop_header"));
  if (!products.empty())
    DrawRows();
  else
    DrawFittedText(*this, "rect_request_message", GetLocalizedString("shop_request"));
  if (!CoveredByPopup()) DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);
  // Drawn after the registry's buttons, so the badges sit on top of them.
  DrawDiscounts();
  // The refresh sign is drawn only once the refresh button exists.
  if (products.empty() && refreshButton) DrawControl("sign_refresh");
}

// ---- Input ----

void AddMoneyScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  if (HandleResourceButton(released)) return;
  // After a refresh, the new products become rows on the next Update, when the list outgrows the
  // rows.
  if (released && released == refreshButton) {
    RefreshProducts();
    std::vector<ProductInfo> products;
    GetProducts(products);
    LogDebug("AddMoneyScene: products refreshed, %zu diamond packs\n", products.size());
  } else if (released) {
    for (const AMSRowData& row : rows)
      if (row.buyButton == released) {
        Purchase(row);
        break;
      }
  }
  // Close is tested after the other checks and returns before CloseOnTapOutside, so a close tap is
  // not also taken as a tap outside.
  if (released && released == closeButton) {
    OnBack();
    return;
  }
  CloseOnTapOutside({x, y});
}

bool AddMoneyScene::OnBack() {
  // Returns true even without a parent, so the back press is always taken.
  if (parent) SwitchScene(parent);
  return true;
}

void AddMoneyScene::Purchase(const AMSRowData& row) {
  // networkCheck, when set, replaces Network::IsAvailable; offline, nothing is reported or bought.
  const bool online = networkCheck ? networkCheck() : Network::IsAvailable();
  if (!online) return;
  LevelWithType level;
  GetCurrentLevel(level);
  // The start is reported before productHost is checked. The last argument is the number this
  // payment would have, one past the payments counted so far.
  GameEventBus::ReportPurchaseStarted(row.productId, level, kPurchaseKindShop, rfmHost.PaymentCount() + 1);
  if (!productHost) return;
  ProductInfo product;
  product.id = row.productId;
  product.title = row.title;
  product.price = row.price;
  // The product is rebuilt from the row's stored id, title and price.
  productHost->Purchase(product);
}

// ---- Placement ----

Vec2 AddMoneyScene::GetAnimationPosition() {
  const Vec2 screen = SceneScreenSize();
  float top = 0;
  if (scene_services::DiamondsCounterShown()) top = std::clamp(scene_services::ResourceBarBottom(*this), 0.0f, screen.y);
  // The centre of the area below the resource bar; the bar's bottom is clamped to the screen.
  // Example: screen.y 1000 and bar bottom 200 give y = 600.
  return {screen.x / 2, top + (screen.y - top) / 2};
}

float AddMoneyScene::GetAnimationScale() { return FitScaleForControl("rect_scene_border", true); }

void AddMoneyScene::LoadLayout(bool initial) {
  // Adds the resource bar's layout before the base load, which is why resourceNames leaves out
  // "resources".
  AddResourceBarLayoutWhenShipped(*this);
  BaseScene::LoadLayout(initial);
}
