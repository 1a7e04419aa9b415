/*
 * Runs the special-offer pop-up as one shared scene. The constructor registers it for the
 * kSpecialOffer slot, UpdateControls centres the layout and creates or re-places the close and buy
 * buttons, Update closes the pop-up once no offer runs, and Draw paints the panel, the offer
 * details, the buttons and then the discount badge. Touch releases go first to the resource
 * buttons, then to buy or close. Suspend drops the scene's registered GUI elements and clears both
 * button references, so the next UpdateControls builds new buttons and the next opening logs its
 * buttons and its "shown" line again.
 */
#include "game/scenes/popups/OfferPopupScene.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/meta/Offers.h"
#include "game/online/Network.h"
#include "game/scenes/SceneDirectory.h"

namespace {

// Animation slot names drawn on every frame in this order, each through DrawAnimationSlotTextured
// with a null texture.
const char* const kLightSlots[] = {"magic_light_crop", "circle_white7", "circle_white6", "circle_white5",
                                   "circle_white4",    "circle_white3", "circle_white2", "circle_white"};

// Moves every layout control so that "rect_scene_border" sits at the screen centre (the layout
// is drawn on its own square). Moving an already centred layout changes nothing.
void CentreLayout(BaseScene& scene) {
  const BaseScene::LayoutControl* border = scene.FindControl("rect_scene_border");
  if (!border) return;
  const Vec2 screen = SceneScreenSize();
  // Offset that brings the border's centre to the screen's centre, e.g. a 1080x1920 screen and a
  // border centred at (500,900) give d = (40,60).
  const Vec2 d = Vec2(screen.x / 2, screen.y / 2) - border->rect.Center();
  // A zero offset means the layout is already centred, which makes repeated calls cheap and
  // harmless.
  if (d.x == 0 && d.y == 0) return;
  for (BaseScene::LayoutControl& c : scene.layoutControls)
    c.rect = FloatRect(c.rect.x0 + d.x, c.rect.y0 + d.y, c.rect.x1 + d.x, c.rect.y1 + d.y);
}

void LogButton(const char* what, const Button* b) {
  if (!b) return;
  const FloatRect r = b->NormalRect();
  LogDebug("SpecialOfferScene: button %s at %d,%d,%d,%d\n", what, (int)r.x0, (int)r.y0, (int)r.x1, (int)r.y1);
}

}  // namespace

SpecialOfferScene::SpecialOfferScene() : BaseScene(kSceneId) {
  name = "scene_specialoffer";
  resourceNames = {"common2", "resources", "offerpopup"};
  showDiamondsBar = true;
  // The callback returns true in every case; when no offer runs it only logs, and Update sends the
  // pop-up back to its parent on its first frame.
  RegisterPopup(*this, SceneSlot::kSpecialOffer, "specialoffer", [](const std::string&, BaseScene&) {
    if (GetCurrentOfferName().empty()) LogDebug("SpecialOfferScene: no offer runs; the pop-up closes again\n");
    return true;
  });
}

SpecialOfferScene& GetSpecialOfferScene() {
  // Function-local static: built on the first call, which is also when the constructor registers
  // the pop-up.
  static SpecialOfferScene scene;
  return scene;
}

// ---- Controls ----

bool SpecialOfferScene::CoveredByOwnPopup() const {
  // Not covered when no scene is current or this scene is itself current. Covered when the current
  // scene's parent or grandparent is this one, so a pop-up opened two levels deep still counts.
  if (!currentScene || currentScene == this) return false;
  const BaseScene* p = currentScene->parent;
  return p == this || (p && p->parent == this);
}

void SpecialOfferScene::UpdateControls() {
  // While a pop-up of its own is on top, the layout and buttons are left as they are.
  if (CoveredByOwnPopup()) return;
  CentreLayout(*this);
  CreateResourceButtons();
  // Worked out before any creation, so it is true on the first call after construction or Suspend
  // and decides whether the button rectangles are logged below.
  const bool first = !controlsCreated || !closeButton || !buyButton;
  // The close button is created with an empty text rectangle; once it exists it is only placed
  // again.
  if (!closeButton)
    closeButton = CreateButton(kCloseButtonId, "cmn_button_close", "cmn_button_close_hl", "");
  else
    PlaceButton(closeButton, "cmn_button_close", "cmn_button_close_hl");
  if (!buyButton)
    buyButton = CreateButtonWithNonUniformText(kBuyButtonId, "rect_button_buy", "rect_button_buy_hl", "");
  // Placed on every call, also right after creation, so its rectangles always follow the current
  // layout.
  PlaceButtonWithText(buyButton, "rect_button_buy", "rect_button_buy_hl", "");
  const LayoutControl* face = FindControl("cmn_button_green");
  const LayoutControl* faceHl = FindControl("cmn_button_green_hl");
  // The faces are replaced on each call; a piece missing from the layout leaves that face null.
  buyButton->texture = face ? face->texture : nullptr;
  buyButton->highlightedTexture = faceHl ? faceHl->texture : nullptr;
  const LayoutControl* text = FindControl("rect_button_buy_text");
  const LayoutControl* textHl = FindControl("rect_button_buy_hl_text");
  // Without a store product there is no price: the button says the offer cannot be bought here.
  const WString price = GetCurrentOfferPriceText();
  // An empty price text switches the caption to the localised "unavailable" string; Buy checks the
  // same price text.
  const WString label = price.empty() ? GetLocalizedString("specialoffer_unavailable") : price;
  // The caption is set only when the text control exists; the highlighted rectangle and style fall
  // back to the normal ones.
  if (text)
    buyButton->SetText(label, text->rect, textHl ? textHl->rect : text->rect, text, textHl ? textHl : text, 0);
  if (first) {
    LogButton("close", closeButton);
    LogButton("buy", buyButton);
  }
}

void SpecialOfferScene::Suspend() {
  // Unregisters this scene's GUI elements; the references are nulled so nothing keeps pointing at
  // the removed buttons.
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = nullptr;
  buyButton = nullptr;
  controlsCreated = false;
  // Cleared so the next opening writes its "shown" line again.
  shownLogged = false;
  BaseScene::Suspend();
}

// ---- Frame ----

void SpecialOfferScene::Update() {
  BaseScene::Update();
  const Offer* offer = GetCurrentOffer();
  // Checked every frame after the base update. Without a parent, OnBack does nothing and the same
  // check runs again on the next frame.
  if (!offer) {
    OnBack();
    return;
  }
  // Logged once per opening, and only after the scene has reached kShown.
  if (state == kShown && !shownLogged) {
    shownLogged = true;
    LogDebug("SpecialOfferScene: shown %s, %d diamonds, %s left, %d%% off\n", offer->name.c_str(), offer->diamonds,
             ToUtf8(TimerText()).c_str(), offer->discount);
  }
}

bool SpecialOfferScene::OnBack() {
  // Returns false when there is no parent to return to; the pop-up then stays.
  if (!parent) return false;
  SwitchScene(parent);
  return true;
}

void SpecialOfferScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  // Resource buttons take precedence; a release they handle goes no further.
  if (HandleResourceButton(released)) return;
  if (released && released == buyButton)
    Buy();
  else if (released && released == closeButton)
    OnBack();
  // Reached on every release not handled by a resource button, including ones that hit buy or
  // close or hit nothing.
  CloseOnTapOutside({x, y});
}

void SpecialOfferScene::Buy() {
  // The price is checked before the network; an empty price means there is nothing to buy.
  if (GetCurrentOfferPriceText().empty()) {
    LogDebug("SpecialOfferScene: no store sells the offer; nothing bought\n");
    return;
  }
  if (!Network::IsAvailable()) {
    LogDebug("SpecialOfferScene: no network; nothing bought\n");
    return;
  }
  LevelWithType level;
  // The current level is read and handed to the purchase.
  GetCurrentLevel(level);
  BuyCurrentOffer(level);
}

// ---- Texts ----

WString SpecialOfferScene::TimerText() { return FormatTime(GetOfferTimeLeft()); }

void SpecialOfferScene::DiscountTexts(int discount, WString& first, WString& second) {
  first = GetLocalizedString("specialoffer_discount1");
  second = GetLocalizedString("specialoffer_discount2");
  // When the first text has no int marker, the second one takes the discount; a text is never
  // filled twice, so with markers in both texts the second keeps its marker.
  if (!ReplaceFirstIntMarker(first, discount)) ReplaceFirstIntMarker(second, discount);
}

// ---- Drawing ----

void SpecialOfferScene::DrawPiece(const std::string& controlName) {
  // Pieces the layout lacks are skipped without drawing or logging.
  if (FindControl(controlName)) DrawControl(controlName);
}

void SpecialOfferScene::DrawTimerText(const std::string& controlName, const WString& text, bool alone) {
  if (!FindControl(controlName)) return;
  FloatRect r = GetControlRect(controlName);
  // When alone, only the x position moves: a mount centred at x 400 and a control centred at x 320
  // give dx = 80, and the y edges stay put.
  if (alone && FindControl("cmn_mount_medium")) {
    const float dx = GetControlRect("cmn_mount_medium").Center().x - r.Center().x;
    r = FloatRect(r.x0 + dx, r.y0, r.x1 + dx, r.y1);
  }
  ApplyTextStyle(controlName, false, 1.0f);
  DrawTextInControl(*this, controlName, text, r);
}

void SpecialOfferScene::Draw(const Color&) {
  // Back to front: mount, ribbon, light animations, then the offer's texts.
  DrawPiece("cmn_mount_medium");
  LogPanelFace(*this, "cmn_mount_medium");
  DrawPiece("cmn_mount_ribbon");
  for (const char* slot : kLightSlots) DrawAnimationSlotTextured(layoutAnimation, slot, nullptr);

  const Offer* offer = GetCurrentOffer();
  if (offer) {
    const std::string& n = offer->name;
    // Both the title's string key and the picture's control name are built from the offer's name.
    DrawPopupTitle(*this, GetLocalizedString("offer_" + n + "_name"));
    DrawPiece("image_" + n);
    DrawControlText("rect_amount_text", Widen(std::to_string(offer->diamonds)));
    // The struck-through old price only when there is one; the countdown beside it, else alone
    // on the panel's middle.
    const WString oldPrice = GetCurrentOfferOldPriceText();
    // Header and countdown share the same flag, so both move to the middle together when there is
    // no old price.
    DrawTimerText("rect_timer_header", GetLocalizedString("specialoffer_timer"), oldPrice.empty());
    DrawTimerText("rect_timer_text", TimerText(), oldPrice.empty());
    if (!oldPrice.empty()) {
      DrawControlText("rect_old_price_header", GetLocalizedString("specialoffer_old_price"));
      DrawControlText("rect_old_price_text", oldPrice);
      DrawPiece("red_line");
    }
  }

  // Counters and the registered buttons come after the panel texts, so they are drawn over them.
  DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);

  // The badge and its texts are drawn after the buttons, so they sit on top of them; with no offer
  // only the frame pieces, counters and buttons appear.
  if (offer) {
    DrawPiece("discount_badge");
    WString first, second;
    DiscountTexts(offer->discount, first, second);
    DrawControlText("rect_discount_text", first);
    DrawControlText("rect_discount_text2", second);
  }
}
