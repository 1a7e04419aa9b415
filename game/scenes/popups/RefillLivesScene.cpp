/*
 * A single lives pop-up scene. UpdateControls builds the close, resource, refill and ask buttons
 * and logs their places; `placesLogged_` records whether that pass ran at rest, which gates the
 * countdown log in Draw. Refill trades diamonds for the missing lives and tells the result through
 * `purchase_`, whose Update, driven from this scene's Update, returns to `parent` once the hold
 * ends; while the hold runs, OnTouchUp ignores releases. The "AddLife" video handlers, registered
 * in the constructor, add one life per completed video. Suspend drops the registry's elements,
 * nulls every button reference and clears the hold.
 */
#include "game/scenes/popups/RefillLivesScene.h"

#include <algorithm>
#include <climits>

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/online/Backends.h"
#include "game/online/GameFacebook.h"
#include "game/online/GameAdHost.h"
#include "game/online/Network.h"
#include "game/online/Statistics.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/MessagesScene.h"
#include "game/scenes/popups/PopupControls.h"

namespace pc = popup_controls;

RefillLivesScene::RefillLivesScene() : BaseScene(kSceneId) {
  name = "scene_refilllives";
  resourceNames = {"common2", "refilllives", "resources"};
  showDiamondsBar = showLivesBar = true;
  RegisterPopup(*this, SceneSlot::kRefillLives, "refill");
  // Registered once, when the singleton is built. The handlers capture `this` and stay in place
  // through suspension.
  gameAdHost.SetPlacementHandlers(kPlacementAddLife, {[this] { OnVideoCompleted(); }, [this] { OnVideoFailed(); }});
}

RefillLivesScene& GetRefillLivesScene() {
  static RefillLivesScene scene;
  return scene;
}

// ---- Controls ----

void RefillLivesScene::UpdateControls() {
  pc::CentreOnScreen(*this);
  CreateOrPlaceButton(closeButton, kCloseButtonId, "cmn_button_close", "cmn_button_close_hl");
  CreateResourceButtons();
  pc::CreateOrPlace(*this, refillButton,
                    {kRefillButtonId, "rect_button_refill", "rect_button_refill_hl", "cmn_button_green", "cmn_button_green_hl"});
  pc::SetCaption(*this, refillButton, 0, GetLocalizedString("refill_buy"), "rect_button_refill_text",
                 "rect_button_refill_hl_text");
  pc::SetCaption(*this, refillButton, 1, Widen(std::to_string(gameplayParams.LivesFullRefillPrice)), "rect_buy_price",
                 "rect_buy_price_hl");
  UpdateSocialButton();
  pc::LogPlacement(*this, "close", closeButton);
  pc::LogPlacement(*this, "refill", refillButton);
  pc::LogPlacement(*this, "ask", askButton);
  if (FindControl("rect_lives_timer")) pc::LogRect(*this, "timer", GetControlRect("rect_lives_timer"));
  // True only when this layout pass ran with the pop-up at rest; Draw starts logging countdown
  // texts only after that.
  placesLogged_ = AtRest();
}

void RefillLivesScene::UpdateSocialButton() {
  pc::CreateOrPlace(*this, askButton, {kAskFriendsButtonId, "rect_button_facebook", "rect_button_facebook_hl",
                                       "cmn_button_blue", "cmn_button_blue_hl"});
  pc::SetCaption(*this, askButton, 0, GetLocalizedString("refill_ask"), "rect_button_facebook_text",
                 "rect_button_facebook_hl_text");
  // The ask button also fills the base's social button reference.
  socialButton = askButton;
}

void RefillLivesScene::Suspend() {
  // The registry deletes the buttons with the scene's elements; the next activation makes them again.
  GUIElementRegistry::RemoveSceneElements(this);
  refillButton = nullptr;
  videoButton = nullptr;
  closeButton = nullptr;
  askButton = nullptr;
  socialButton = nullptr;
  controlsCreated = false;
  // A hold cut short by suspension is dropped, so a later activation is not closed by an old
  // purchase notice.
  purchase_.Clear();
  BaseScene::Suspend();
}

void RefillLivesScene::Update() {
  BaseScene::Update();
  // True on the one frame the hold ends, which is when the pop-up goes back to its parent.
  if (purchase_.Update(*this, frameStep)) ReturnToParent();
  HideSocialButton();
  UpdateResourceButtons();
  // Runs after HideSocialButton, so the ask button ends each update visible whatever that call
  // did.
  if (askButton) askButton->visible = true;
}

// ---- Actions ----

void RefillLivesScene::ReturnToParent() {
  if (parent) SwitchScene(parent);
}

RefillLivesScene::RefillResult RefillLivesScene::Refill() {
  // Example: a maximum of 5 with 2 lives left gives 3 missing; 0 or fewer means nothing to buy.
  const int32_t missing = gameplayParams.LivesMaxValue - Lives;
  if (missing <= 0) {
    // Full already (the clock may have filled them while the pop-up was open): nothing to buy.
    ReturnToParent();
    return RefillResult::kNothingMissing;
  }
  const int32_t price = gameplayParams.LivesFullRefillPrice;
  int32_t first = 0, second = 0;
  // Short-circuits: SpendMoney is not tried when the spendable diamonds are below the price.
  // Either failure opens the shop, and no lives are given.
  if (SpendableDiamonds() < price || !SpendMoney(price, first, second)) {
    pc::OpenShopOver(*this);
    return RefillResult::kShopOpened;
  }
  const LevelWithType level = CurrentLevelKey();
  // The lives are set to full before the events and the save, and the notice comes last; `first`
  // and `second` come back from SpendMoney and are what the spent event reports.
  statistics.RecordMoneyEarned(kResourceLives, missing);
  Lives = gameplayParams.LivesMaxValue;
  GameEventBus::NotifyResourceAdded(kResourceLives, missing, kSourceRVCards, level);
  GameEventBus::NotifyResourceSpent(first, second, kSinkRefillLives, 0, level);
  SettingsStore::Save();
  LogDebug("RefillLivesScene: refilled %d lives for %d + %d diamonds\n", missing, first, second);
  // An empty name and `missing` as the number: with 3 missing, the text's first "%i" becomes 3.
  purchase_.Tell(*this, PurchaseText("purchase_lives", WString(), missing));
  return RefillResult::kRefilled;
}

void RefillLivesScene::RequestVideo() {
  // Offline, nothing happens: no started event and no ad.
  if (!Network::IsAvailable()) return;
  GameEventBus::NotifyRewardedVideoStarted(CurrentLevelKey(), kPlacementAddLife);
  gameAdHost.ShowAd(kPlacementAddLife);
}

void RefillLivesScene::AskFriends() {
  if (!Network::IsAvailable()) return;
  if (IsFacebookLoggedIn()) {
    // The messages pop-up takes this pop-up's place over the covered scene.
    GetMessagesScene().OpenOver(parent, MessagesScene::kAsk);
    return;
  }
  // Not logged in: a login starts only when a social backend exists, else the case is only logged.
  if (socialBackend)
    GameFacebook::Login();
  else
    LogDebug("RefillLivesScene: no social network to log in to\n");
}

void RefillLivesScene::OnVideoCompleted() {
  const LevelWithType level = CurrentLevelKey();
  // The guard keeps the increment from overflowing at INT32_MAX; the statistics and the broadcast
  // still record one life.
  if (Lives < INT32_MAX) ++Lives;
  statistics.RecordMoneyEarned(kResourceLives, 1);
  GameEventBus::BroadcastResourceAdded(kResourceLives, 1, kSourceVideo, level);
  RefillLives();
  // A reward that arrives after the pop-up has gone still counts; it only does not switch.
  if (Lives >= gameplayParams.LivesMaxValue && currentScene == this && !pendingScene) ReturnToParent();
  GameEventBus::BroadcastRewardedVideoWatched(level, kPlacementAddLife);
}

void RefillLivesScene::OnVideoFailed() { GameEventBus::BroadcastRewardedVideoFailed(CurrentLevelKey(), kPlacementAddLife); }

// ---- Input ----

bool RefillLivesScene::OnBack() {
  // With no parent it returns false and leaves back handling to the caller.
  if (!parent) return false;
  ReturnToParent();
  return true;
}

void RefillLivesScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  // A release on nothing, or any release while the notice is held, is ignored; this pop-up has no
  // tap-outside close.
  if (!released || purchase_.Holding()) return;
  // The resource bar's buttons are checked first and consume their release.
  if (HandleResourceButton(released)) return;
  if (released == refillButton)
    Refill();
  else if (videoButton && released == videoButton)
    RequestVideo();
  else if (released == askButton)
    AskFriends();
  else if (released == closeButton)
    OnBack();
}

// ---- Drawing ----

const char* RefillLivesScene::HeaderKey() { return Lives > 0 ? "refill_header_refilllives" : "refill_header_outoflives"; }

int32_t RefillLivesScene::SecondsToNextLife() {
  if (!livesRefillTimer.IsRunning()) return 0;
  // The qualified call runs GameTimer's own Update, not any override, to bring `now` up to date
  // before the subtraction.
  livesRefillTimer.GameTimer::Update();
  // Start plus period minus now, clamped to 0..INT32_MAX: a start of 1000, a period of 600 and a
  // now of 1300 give 300.
  const int64_t left = livesRefillTimer.time + gameplayParams.LivesRefillTime - livesRefillTimer.now;
  return (int32_t)std::clamp<int64_t>(left, 0, INT32_MAX);
}

WString RefillLivesScene::CountdownText() {
  // With full lives the text is empty, and Draw then skips the timer.
  if (Lives >= gameplayParams.LivesMaxValue) return WString();
  return FormatTime(SecondsToNextLife());
}

void RefillLivesScene::Draw(const Color&) {
  if (const LayoutControl* mount = FindControl("cmn_mount_medium")) mount->DrawCentered(mount->rect.Center(), 1.0f);
  LogPanelFace(*this, "cmn_mount_medium");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString(HeaderKey()));
  for (const char* slot : {"magic_light_crop", "circle_white", "circle_white4", "circle_white5", "circle_white6",
                           "circle_white7", "circle_white2", "circle_white3"})
    if (layoutAnimation) DrawAnimationSlot(layoutAnimation, slot, {0, 0});
  DrawControl("money_lives");
  DrawControl("lives_plus");
  DrawControlText("rect_lives", Widen(ResourceCountText(Lives, kShownLivesCap)));
  const WString countdown = CountdownText();
  if (const LayoutControl* timer = FindControl("rect_lives_timer"); timer && !countdown.empty()) {
    // Scaled as "00:00" would be, so the digits do not jump as they change.
    ApplyTextStyle(timer->name, false, 1.0f);
    const FloatRect r = GetControlRect(timer->name);
    // The scale is the one that fits "00:00" in the rect, so all counts share one size.
    DrawTextInControl(*this, timer->name, countdown, r, FitTextInRect(u"00:00", r).scale);
  }
  // Each text the countdown shows at rest, once its first frame is on the screen: a script's
  // picture of it, its buttons and timer already logged.
  if (!AtRest() || !placesLogged_) {
    // Cleared while not at rest, so the same text is logged again once the pop-up next stands
    // still.
    loggedCountdown_.clear();
  } else if (countdown != loggedCountdown_) {
    loggedCountdown_ = countdown;
    // Logged once per change of text, and only when that frame is presented.
    LogWhenPresented(name + ": countdown " + Narrow(countdown) + " on screen");
  }
  DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);
  // Drawn after the registry, so the diamond and the button icons sit on top of the buttons.
  DrawControlInRect("cmn_diamond", "rect_diamond");
  if (videoButton && videoButton->visible) DrawControlInRect("cmn_camera_sign", "rect_camera_sign");
  if (askButton && askButton->visible) DrawControlInRect("cmn_facebook", "rect_facebook");
}
