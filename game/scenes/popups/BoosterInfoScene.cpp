/*
 * A pop-up about one booster, opened over another scene through OpenOver or a registry argument.
 * It shows the booster's name, description, picture, refill timer and packs for sale. Resume
 * rebuilds the products from the gameplay params: one early-unlock offer while the booster is
 * locked, otherwise up to BoosterOfferNumber packs. UpdateControls makes buy buttons for the first
 * two packs. Buy either opens the shop when diamonds are short or spends, unlocks, gives, reports,
 * saves and has purchase show a notice. While that notice holds, touches are ignored and Update
 * closes the pop-up when purchase reports it done; Update also closes it when a running refill
 * finishes.
 */
#include "game/scenes/popups/BoosterInfoScene.h"

#include <set>
#include <utility>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/TextureBinding.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/meta/BoosterHost.h"
#include "game/scenes/SceneDirectory.h"

namespace {
constexpr const char* kBoosterInfoLogName = "BoosterInfoScene";
constexpr int kSpendTargetBooster = 0;
constexpr int kMoneySourceBuy = 14;

// Layout names are 1-based, so Numbered("rect_number", 2) gives "rect_number2".
std::string Numbered(const char* name, size_t n) { return name + std::to_string(n); }

// Logs a short balance list once per booster and offer, so a bad data file is named but never
// fills the log.
void LogShortOfferOnce(uint32_t booster, int offer, const char* what) {
  // Keyed by booster and offer, with offer −1 for the early-unlock price; insert's second is false
  // on a repeat, so each pair is logged once.
  static std::set<std::pair<uint32_t, int>> told;
  if (told.insert({booster, offer}).second)
    LogDebug("BoosterInfoScene: booster %u has no positive %s for offer %d, not offered\n", booster, what, offer);
}

bool PositiveAt(const std::vector<int>& list, size_t i, int32_t& out) {
  // On false, out is left as it was; an index past the end counts the same as a non-positive
  // entry.
  if (i >= list.size() || list[i] <= 0) return false;
  out = list[i];
  return true;
}

bool TimedLevel() { return CurrentLevel.timeLimit > 0; }
}  // namespace

const char* BoosterInfoScene::LockedTextKey() const {
  // The boosters chosen before a level in the shop say "booster"; the others (actions and the
  // video's prizes) "action".
  const BoosterKind* kind = FindBoosterKind((int)booster);
  // A booster with no kind entry also gets "action_locked".
  return kind && kind->use == BoosterUse::kBeforeLevel && !kind->videoOffer ? "booster_locked" : "action_locked";
}

BoosterInfoScene::BoosterInfoScene() : BaseScene(kSceneId) {
  name = "scene_boosterinfo";
  resourceNames = {"common2", "boosterinfo"};  // and "resources", see LoadLayout
  showDiamondsBar = true;
  RegisterPopup(*this, SceneSlot::kBoosterInfo, "boosterinfo", [this](const std::string& arg, BaseScene&) {
    // Only one or two decimal digits pass, so stoi cannot throw or overflow; "07" gives 7, and an
    // id that is not a booster is refused.
    if (arg.empty() || arg.find_first_not_of("0123456789") != std::string::npos || arg.size() > 2) return false;
    const int id = std::stoi(arg);
    if (!IsBooster(id)) return false;
    booster = (uint32_t)id;
    return true;
  });
}

BoosterInfoScene& GetBoosterInfoScene() {
  static BoosterInfoScene scene;
  return scene;
}

void BoosterInfoScene::OpenOver(BaseScene* opener, uint32_t boosterId) {
  // The id is set before opening, so the Resume that follows builds products for it.
  booster = boosterId;
  OpenSceneOver(*this, opener);
}

bool BoosterInfoScene::BoosterRefillRunning() const {
  return ValidBooster() && boosterHost.boosters[booster].IsTimerRunning();
}

// ---- Products ----

void BoosterInfoScene::BuildProducts() {
  products.clear();
  // Every later step indexes per-booster tables, so an invalid id leaves the list empty.
  if (!ValidBooster()) return;
  const GameplayParams& g = gameplayParams;
  // A locked booster offers only the unlock, one booster at the early price, and no packs.
  if (!boosterHost.IsUnlocked((int)booster)) {
    BISProduct unlock;
    unlock.count = 1;
    if (PositiveAt(g.BoosterEarlyUnlockPrice, booster, unlock.price))
      products.push_back(unlock);
    else
      LogShortOfferOnce(booster, -1, "early-unlock price");
    return;
  }
  for (int k = 0; k < g.BoosterOfferNumber; ++k) {
    // Tables are flat, offers grouped per booster: with 3 offers, booster 2's offer 1 is at 2 × 3
    // + 1 = 7.
    const size_t i = (size_t)booster * (size_t)g.BoosterOfferNumber + (size_t)k;
    BISProduct pack;
    if (!PositiveAt(g.BoosterPrice, i, pack.price)) {
      LogShortOfferOnce(booster, k, "price");
      continue;
    }
    // A pack needs both a positive price and a positive count; a gap is logged once and skipped,
    // so the list can be shorter than BoosterOfferNumber.
    if (!PositiveAt(g.BoosterNumberToBuy, i, pack.count)) {
      LogShortOfferOnce(booster, k, "count");
      continue;
    }
    products.push_back(pack);
  }
}

void BoosterInfoScene::GetBoosterTexts(WString& nameText, WString& descText) const {
  nameText.clear();
  descText.clear();
  if (!ValidBooster()) return;
  const BoosterKind& kind = kBoosterKinds[booster];
  std::string nameKey = kind.nameKey, descKey = kind.descKey;
  // On a level with a time limit, the extra-moves booster reads the keys with "_time" added, for
  // example "name" becomes "name_time".
  if (kind.rule == BoosterRule::kExtraMovesAtStart && TimedLevel()) {
    nameKey += "_time";
    descKey += "_time";
  }
  nameText = GetLocalizedString(nameKey);
  descText = GetLocalizedString(descKey);
}

// ---- Protocol ----

void BoosterInfoScene::Resume() {
  products.clear();
  BuildProducts();
  BaseScene::Resume();
  // Taken after the base Resume as the baseline that Update compares against to see a refill end.
  refillRunning = BoosterRefillRunning();
}

void BoosterInfoScene::Suspend() {
  closeButton = nullptr;
  // Products are kept; only their button references are cleared, since the registry deletes the
  // buttons.
  for (BISProduct& p : products) p.button = nullptr;
  purchase.Clear();
  buttonsMade = false;
  rectLog.Clear();
  GUIElementRegistry::RemoveSceneElements(this);
  BaseScene::Suspend();
}

void BoosterInfoScene::Update() {
  BaseScene::Update();
  if (purchase.Holding()) {
    // Update returns true when the notice is done, which closes the pop-up.
    if (purchase.Update(*this, frameStep)) OnBack();
    // Kept current during the notice, so a refill that ends meanwhile does not close the pop-up a
    // second time later.
    refillRunning = BoosterRefillRunning();
    UpdateResourceButtons();
    return;
  }
  const bool running = BoosterRefillRunning();
  // The refill has just given the booster back: nothing left to wait for here.
  if (refillRunning && !running) OnBack();
  refillRunning = running;
  UpdateResourceButtons();
}

bool BoosterInfoScene::OnBack() {
  // Returns true even without a parent, so the back press is always taken.
  if (parent) SwitchScene(parent);
  return true;
}

void BoosterInfoScene::UpdateControls() {
  rectLog.SetAtRest(AtRest());
  placement.Place(*this, AreaBelowDiamondsCounter(*this));
  CreateOrPlaceButton(closeButton, kCloseButtonId, "cmn_button_close", "cmn_button_close_hl");
  CreateResourceButtons();
  if (const LayoutControl* border = FindControl("rect_scene_border")) rectLog.LogRect(kBoosterInfoLogName, "border", border->rect);
  rectLog.Log(kBoosterInfoLogName, "close", closeButton);
  if (ValidBooster() && boosterHost.IsUnlocked((int)booster))
    for (size_t p = 0; p < 2 && p < products.size(); ++p) CreateProductButton(p);
  buttonsMade = true;
}

void BoosterInfoScene::CreateProductButton(size_t position) {
  if (position >= products.size()) return;
  BISProduct& product = products[position];
  // The first pack's rect is "button_buy1", the others "rect_button_buyN", and every button uses
  // the "button_buy1" images.
  const std::string rect = position == 0 ? std::string("button_buy1") : Numbered("rect_button_buy", position + 1);
  const std::string price = Numbered("rect_buy_price", position + 1);
  CreateOrPlaceTextButton(*this, product.button, kBuyButtonId, rect, rect + "_hl", "button_buy1", "button_buy1_hl",
                          Widen(std::to_string(product.price)), price, price + "_hl");
  rectLog.Log(kBoosterInfoLogName, Numbered("buy", position + 1), product.button);
}

// ---- Input ----

void BoosterInfoScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  if (purchase.Holding()) return;  // bought: the notice says so, then the pop-up closes
  if (HandleResourceButton(released)) return;
  if (released) {
    for (const BISProduct& p : products)
      if (p.button == released) {
        const BISProduct product = p;  // the purchase may rebuild the list
        Buy(product);
        return;
      }
    // Close is checked only after the product buttons; the base handler below still gets the
    // touch.
    if (released == closeButton) OnBack();
  }
  BaseScene::OnTouchUp(x, y);
}

void BoosterInfoScene::Buy(const BISProduct& product) {
  if (!ValidBooster()) return;
  // The two money slots are summed in 64 bits, so a large total cannot overflow.
  const int64_t balance = (int64_t)SettingsStore::Money[kMoneyFirst] + SettingsStore::Money[kMoneySecond];
  if (product.price > balance) {
    // Short of diamonds: the shop opens over this pop-up, and nothing is spent.
    BaseScene* shop = SceneInSlot(SceneSlot::kShop);
    if (!shop) {
      LogDebug("BoosterInfoScene: %d diamonds needed, no shop to open\n", product.price);
      return;
    }
    OpenSceneOver(*shop, this);
    return;
  }
  // Spend first: a refused spend must not unlock or give anything.
  int32_t first = 0, second = 0;
  // SpendMoney reports how the price splits over the two money slots; that split is passed to the
  // event bus below.
  if (!SpendMoney(product.price, first, second)) {
    LogDebug("BoosterInfoScene: spending %d diamonds refused, booster %u not bought\n", product.price, booster);
    return;
  }
  BoosterState& record = boosterHost.boosters[booster];
  // Buying while locked is the early unlock, so it also unlocks the booster.
  if (!boosterHost.IsUnlocked((int)booster)) record.unlocked = true;
  LevelWithType level;
  GetLastOpenLevelKey(level);
  GameEventBus::NotifyResourceSpent(first, second, kSpendTargetBooster, (int32_t)booster, level);
  boosterHost.Give((int)booster, (uint32_t)product.count);
  GameEventBus::NotifyBoosterAdded((int32_t)booster, product.count, kMoneySourceBuy, level);
  // Saved only after the money, unlock and count have all changed.
  SettingsStore::Save();
  LogDebug("BoosterInfoScene: bought %d of booster %u for %d diamonds (%d + %d)\n", product.count, booster,
           product.price, first, second);
  WString nameText, descText;
  GetBoosterTexts(nameText, descText);
  // The notice makes purchase hold, and Update closes the pop-up once it is done.
  purchase.Tell(*this, PurchaseText("purchase_booster", nameText, product.count));
}

// ---- Drawing ----

void BoosterInfoScene::DrawBooster() {
  const FloatRect rect = GetControlRect("rect_booster");
  DrawControlInRect("booster_glow", "rect_booster");
  const bool unlocked = boosterHost.IsUnlocked((int)booster);
  // The picture's variant follows the unlock state.
  if (Texture* picture = gameTextureHost.GetBoosterTexture((int)booster, unlocked, false)) {
    SetTexture(picture);
    DrawQuadCentered(rect.Center(), {rect.Width(), rect.Height()}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
  }
  if (BoosterRefillRunning())
    if (Texture* timed = gameTextureHost.GetBoosterTexture((int)booster, true, true)) {
      SetTexture(timed);
      DrawRadialFill(rect, true, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1),
                     boosterHost.GetTimerProgress((int)booster));
    }
  // The time left is shown only for an unlocked booster whose refill is running.
  if (unlocked && BoosterRefillRunning())
    DrawFittedText(*this, "rect_refill",
                   FormatTimeIn(GetLocalizedString("booster_free_in_time"), (int32_t)boosterHost.GetTimeLeft((int)booster)));
  if (!unlocked) DrawFittedText(*this, "rect_text_unlock", GetLocalizedString(LockedTextKey()));
}

void BoosterInfoScene::DrawProducts() {
  // Packs always use the unlocked picture.
  Texture* picture = gameTextureHost.GetBoosterTexture((int)booster, true, false);
  for (size_t p = 0; p < products.size(); ++p) {
    // Only products with a buy button are drawn, so at most two.
    if (!products[p].button) continue;
    const size_t n = p + 1;
    const std::string rect = Numbered("rect_booster", n);
    if (FindControl(rect)) {
      DrawControlInRect("booster_glow", rect + "_glow");
      if (picture) {
        const FloatRect r = GetControlRect(rect);
        SetTexture(picture);
        DrawQuadCentered(r.Center(), {r.Width(), r.Height()}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
      }
    }
    DrawFittedText(*this, Numbered("rect_number", n), Widen(std::to_string(products[p].count)));
    // Past the second pack the diamond pieces repeat.
    const std::string diamond = Numbered("rect_diamond", p % 2 + 1);
    DrawControlInRect("cmn_diamond", diamond);
    if (FindControl(diamond)) rectLog.LogRect(kBoosterInfoLogName, Numbered("piece diamond", n), GetControlRect(diamond));
  }
}

void BoosterInfoScene::Draw(const Color&) {
  DrawControl("cmn_mount_medium");
  LogPanelFace(*this, "cmn_mount_medium");
  DrawControl("cmn_mount_ribbon");
  if (ValidBooster()) {
    WString nameText, descText;
    GetBoosterTexts(nameText, descText);
    DrawPopupTitle(*this, nameText);
    DrawControlInRect("cmn_character_field", "rect_character_field");
    DrawFittedText(*this, "rect_desc", descText);
    DrawBooster();
    DrawProducts();
  }
  // Counters and the registry's buttons are drawn after the booster content, so they sit on top of
  // it.
  DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);
}

void BoosterInfoScene::LoadLayout(bool initial) {
  // Adds the resource bar's layout before the base load, which is why resourceNames leaves out
  // "resources".
  AddResourceBarLayoutWhenShipped(*this);
  BaseScene::LoadLayout(initial);
}
