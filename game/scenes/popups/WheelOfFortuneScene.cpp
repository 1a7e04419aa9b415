/*
 * A wheel-of-fortune pop-up. The sectors are filled from "WheelReward" starting at a random
 * offset, and the prize is always sectors[0]. A first offer with no spins yet starts a free spin
 * at once; later spins cost a price that depends on the spin count. The first press on the spin
 * button pays and starts the loop animation. The next press counts the spin and switches to the
 * run-out at the same phase. The run-out's completion sets runOutDone_, and Update then gives the
 * prize. A prize that is drawn is kept in the saved settings until it is given. Level prizes add
 * moves or time, resume the field and move the wheel over the game scene.
 */
#include "game/scenes/popups/WheelOfFortuneScene.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Engine/Anim/Animations.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/Board.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/board/level/LevelByKey.h"
#include "game/board/running/LevelGoals.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupControls.h"

namespace pc = popup_controls;

namespace {
// The booster id whose unlocked state FillWheelSectors is told about.
constexpr int kLightningStartBooster = 10;
constexpr const char* kLoop = "rotate_loop";
constexpr const char* kEnd = "rotate_end";

}  // namespace

WheelOfFortuneScene::WheelOfFortuneScene() : BaseScene(kSceneId) {
  name = kSkeleton;
  resourceNames = {"common2", "resources", "wheel"};
  showDiamondsBar = showLivesBar = true;
  RegisterPopup(*this, SceneSlot::kWheelOfFortune, "wheel", [this](const std::string&, BaseScene&) {
    PrepareForOffer();
    return true;
  });
}

WheelOfFortuneScene& GetWheelOfFortuneScene() {
  static WheelOfFortuneScene scene;
  return scene;
}

// ---- Sectors and price ----

void WheelOfFortuneScene::FillSectors() {
  // The double modulo keeps the offset in [0, count) even if the remainder is negative: with a
  // count of 8, a remainder of -3 gives (-3 + 8) % 8 = 5.
  sectorStart = (GameRand() % kWheelSectorCount + kWheelSectorCount) % kWheelSectorCount;
  // A short "WheelReward" list is only logged; FillWheelSectors still fills every sector.
  if (gameplayParams.WheelReward.size() < (size_t)kWheelSectorCount)
    LogDebug("WheelOfFortune: \"WheelReward\" has %zu entries, the missing sectors give nothing\n",
             gameplayParams.WheelReward.size());
  sectors = FillWheelSectors(gameplayParams.WheelReward, sectorStart, boosterHost.IsUnlocked(kLightningStartBooster));
}

int32_t WheelOfFortuneScene::NextSpinPrice() const { return GetWheelSpinPrice(spins); }

void WheelOfFortuneScene::PrepareForOffer() {
  // A spin under way keeps its sectors: its prize is drawn (and paid for) already.
  if (spinning || stopping) return;
  FillSectors();
  // A random starting angle between 0 and 360, so each offer shows the wheel at a different rest.
  spinAngle = (float)GameRand() * 360.0f / (float)kGameRandMax;
  // With no spin yet made, the wheel turns without payment. This is the free spin, whose prize
  // StopSpin records.
  if (spins == 0) {
    StartSpin();
    spinning = true;
    stopping = false;
  }
}

// ---- Spinning ----

void WheelOfFortuneScene::StartSpin() {
  // The wheel's animation is made once and then replayed; its completion listener is added only on
  // creation.
  if (!wheelAnimation) {
    wheelAnimation = PlayAnimation(kSkeleton, "", kLoop, true);
    if (wheelAnimation) {
      wheelAnimation->reusable = false;  // ours for the program's life
      // Only the run-out completes (the loop never does); the prize follows on the next update.
      wheelAnimation->AddCompletionListener([this](int track) {
        if (track == 0 && stopping) runOutDone_ = true;
      });
    }
  } else {
    wheelAnimation->Play("", kLoop, true);
  }
  // Without a playing animation, nothing is placed and the phase is not set.
  if (!wheelAnimation || !wheelAnimation->playing) return;
  PlaceWheel();
  // The angle becomes a fraction of the loop's duration: 90 degrees gives 0.25, so the loop starts
  // a quarter of the way in.
  const float phase = std::clamp(spinAngle / 360.0f, 0.0f, 1.0f);
  wheelAnimation->SetTrackTime(phase * wheelAnimation->GetTrackDuration());
}

// There are three states: while running out, a press is ignored; while spinning, it stops the
// wheel; while idle, it pays for a new spin.
WheelOfFortuneScene::SpinResult WheelOfFortuneScene::PressSpin() {
  if (stopping) return SpinResult::kIgnored;
  if (spinning) {
    StopSpin();
    return SpinResult::kStopped;
  }
  const int32_t price = NextSpinPrice();
  int32_t first = 0, second = 0;
  // The spendable balance is checked first; SpendMoney then reports the two parts it took, which
  // the spend notification needs. If either step fails, the shop opens and nothing spins.
  if (SpendableDiamonds() < price || !SpendMoney(price, first, second)) {
    pc::OpenShopOver(*this);
    return SpinResult::kShopOpened;
  }
  const int old = sectorStart;
  FillSectors();
  // This is the forward distance in sectors from the old start to the new one, wrapped. With 8
  // sectors, an old start of 6 and a new one of 2 give -4, then 4, and 4 × 45 = 180 degrees.
  int d = sectorStart - old;
  if (d < 0) d += kWheelSectorCount;
  spinAngle = (float)d * 45.0f;
  StartSpin();
  spinning = true;
  stopping = false;
  // The drawn prize goes into the payment's save: a spin paid for is never lost.
  WheelPendingPrize() = sectors[0];
  SettingsStore::Save();
  GameEventBus::NotifyResourceSpent(first, second, kSinkWheelOfFortune, 0, CurrentLevelKey());
  LogDebug("WheelOfFortune: spin for %d diamonds, prize %d\n", price, sectors[0]);
  return SpinResult::kStarted;
}

void WheelOfFortuneScene::StopSpin() {
  // The price is read before spins grows, so it is the price of the spin being stopped.
  GameEventBus::NotifyWheelSpin(NextSpinPrice(), sectors[0], CurrentLevelKey());
  // The counter saturates instead of overflowing.
  if (spins < INT_MAX) ++spins;
  stopping = true;
  if (WheelPendingPrize() == kPrizeNone && sectors[0] != kPrizeNone) {
    // The free spin: its prize is drawn now and kept until it is given.
    WheelPendingPrize() = sectors[0];
    SettingsStore::Save();
  }
  // Without a run-out animation, the prize is given at once and the stopping state is cleared by
  // GivePrize.
  if (!wheelAnimation || !wheelAnimation->HasAnimation(kEnd)) {
    LogDebug("WheelOfFortune: no \"%s\" to run out on, prize given at once\n", kEnd);
    GivePrize();
    return;
  }
  float phase = 0;
  const float loopLength = wheelAnimation->GetTrackDuration();
  // The loop's current phase carries into the run-out so the wheel does not jump: a time of 5.5 on
  // a loop of 2 gives fmod 1.5, a phase of 0.75.
  if (loopLength > 0) phase = std::fmod(wheelAnimation->GetTrackTime(), loopLength) / loopLength;
  // Cleared before the switch so that an earlier completion cannot give the prize early.
  runOutDone_ = false;
  wheelAnimation->SetAnimation(kEnd, false);
  wheelAnimation->SetTrackTime(phase * wheelAnimation->GetTrackDuration());
  LogDebug("WheelOfFortune: stopping, prize %d\n", sectors[0]);
}

void WheelOfFortuneScene::GivePrize() {
  spinning = stopping = false;
  const int32_t kind = sectors[0];
  const LevelWithType level = CurrentLevelKey();
  // The pending prize is cleared before any branch saves, so every save records it as given.
  WheelPendingPrize() = kPrizeNone;
  // Resource prizes are handled here. A kind that is neither a resource nor a level prize only
  // clears the pending block.
  if (GrantWheelResourcePrize(kind, level)) {
    SettingsStore::Save();  // the prize and the cleared block in one save
    LogDebug("WheelOfFortune: prize %d given\n", kind);
    return;
  }
  if (!IsLevelWheelPrize(kind)) {
    SettingsStore::Save();
    LogDebug("WheelOfFortune: sector with prize %d gives nothing\n", kind);
    return;
  }
  // The cleared block is saved before the level prize changes the field.
  SettingsStore::Save();
  GiveLevelPrize(kind);
}

void WheelOfFortuneScene::GiveLevelPrize(int32_t kind) {
  // The same count is passed as moves and as seconds; which one applies depends on the level, as
  // the log below reads from moveLimit.
  const int32_t n = WheelPrizeMoves(kind);
  GrantExtraMovesOrTime(n, (float)n);
  // The bonus and the resume apply only when the current field is a PQField.
  if (auto* field = dynamic_cast<PQField*>(CurrentField)) {
    if (kind == kPrizeMove1Booster1) field->GrantBonus(kPrizeBonusKind);
    field->ResumePlay();
  }
  GameEventBus::NotifyBoosterAdded(kItemExtraMovesAfterLevel, 1, kSourceWheel, CurrentLevelKey());
  prizeGiven = true;
  LogDebug("WheelOfFortune: prize %d gives %d more %s\n", kind, n, CurrentLevel.moveLimit >= 1 ? "moves" : "seconds");

  BaseScene* game = SceneInSlot(SceneSlot::kGame);
  // Nothing moves when there is no game scene or when the wheel already sits over it.
  if (!game || parent == game) return;
  if (!CurrentField) {
    LogDebug("WheelOfFortune: no level is played, the wheel stays over %s\n", parent ? parent->name.c_str() : "nothing");
    return;
  }
  // Closing the wheel now returns to the level. The offer under it goes quietly: a plain leave
  // would end the level it has just continued.
  if (parent) parent->Leave(true);
  // Clearing controlsCreated around UpdateControls makes the buttons get recreated for the new
  // parent instead of only being placed.
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = spinButton = toGameButton = nullptr;
  controlsCreated = false;
  UpdateControls();
  controlsCreated = true;
  // From now on OnBack returns to the level.
  parent = game;
}

void WheelOfFortuneScene::CloseWheel() {
  // Bonuses the prize left waiting are placed on the field before the wheel closes.
  if (auto* field = dynamic_cast<PQField*>(CurrentField)) field->PlacePendingBonuses();
  OnBack();
}

// ---- Scene protocol ----

void WheelOfFortuneScene::PlayStateAnimation(const TransitionWord&) { FinishTransition(); }

void WheelOfFortuneScene::Resume() {
  BaseScene::Resume();
  // Each return to the wheel starts with no prize given.
  prizeGiven = false;
}

void WheelOfFortuneScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = spinButton = toGameButton = nullptr;
  controlsCreated = false;
  BaseScene::Suspend();
}

bool WheelOfFortuneScene::OnBack() {
  // With no parent, the back key is not consumed.
  if (!parent) return false;
  SwitchScene(parent);
  return true;
}

void WheelOfFortuneScene::Update() {
  BaseScene::Update();
  if (closeButton) closeButton->visible = CloseVisible();
  if (toGameButton) toGameButton->visible = ToGameVisible();
  // The run-out of the wheel ends on its own: the prize follows its last frame.
  if (stopping && runOutDone_) {
    // Cleared before GivePrize, so one run-out gives exactly one prize.
    runOutDone_ = false;
    GivePrize();
  }
}

void WheelOfFortuneScene::UpdateControls() {
  pc::CentreOnScreen(*this);
  pc::CreateOrPlace(*this, closeButton, {kCloseButtonId, "cmn_button_close", "cmn_button_close_hl", "cmn_button_close",
                                         "cmn_button_close_hl"});
  CreateResourceButtons();
  // While running out, the button is grey and says stop. While spinning, it is green and says
  // stop. While idle, it says start and carries the price. The price caption is empty in both
  // running states.
  if (stopping) {
    pc::CreateOrPlace(*this, spinButton, {kSpinButtonId, "rect_button_stop", "rect_button_stop", "cmn_button_gray",
                                          "cmn_button_gray"});
    pc::SetCaption(*this, spinButton, 0, GetLocalizedString("wheel_stop"), "rect_stop_gray_text", "rect_stop_gray_text");
    pc::SetCaption(*this, spinButton, 1, WString(), "rect_diamond_num", "rect_diamond_num_hl");
  } else {
    pc::CreateOrPlace(*this, spinButton, {kSpinButtonId, "rect_button_stop", "rect_button_stop_hl", "cmn_button_green",
                                          "cmn_button_green_hl"});
    if (spinning) {
      pc::SetCaption(*this, spinButton, 0, GetLocalizedString("wheel_stop"), "rect_stop_text", "rect_stop_hl_text");
      pc::SetCaption(*this, spinButton, 1, WString(), "rect_diamond_num", "rect_diamond_num_hl");
    } else {
      pc::SetCaption(*this, spinButton, 0, GetLocalizedString("wheel_start"), "rect_start_text", "rect_start_hl_text");
      pc::SetCaption(*this, spinButton, 1, Widen(std::to_string(NextSpinPrice())), "rect_diamond_num",
                     "rect_diamond_num_hl");
    }
  }
  pc::CreateOrPlace(*this, toGameButton, {kToGameButtonId, "rect_button_togame", "rect_button_togame_hl",
                                          "cmn_button_yellow", "cmn_button_yellow_hl"});
  pc::SetCaption(*this, toGameButton, 0, GetLocalizedString("wheel_togame"), "rect_button_togame_text",
                 "rect_button_togame_hl_text");
  // Visibility is set as the buttons are made, so no frame shows them before the next Update.
  if (closeButton) closeButton->visible = CloseVisible();
  if (toGameButton) toGameButton->visible = ToGameVisible();
  PlaceWheel();
  pc::LogPlacement(*this, "close", closeButton);
  pc::LogPlacement(*this, "spin", spinButton);
  pc::LogPlacement(*this, "togame", toGameButton);
}

void WheelOfFortuneScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  // The bar's buttons open the shop or the lives pop-up only while the wheel stands still.
  if (!spinning && !stopping && HandleResourceButton(released)) return;
  // The result of PressSpin is not used here; a shop it opens takes over on its own.
  if (released && released == spinButton) {
    PressSpin();
  } else if (released && (released == closeButton || released == toGameButton)) {
    CloseWheel();
    return;
  }
  // A release on an element that did nothing still does not close the wheel; only a release on
  // nothing can.
  if (!released) CloseOnTapOutside({x, y});
}

// ---- Drawing ----

namespace {
// The scale at which the wheel's skeleton (the top of its first sector at rest) reaches `radius`.
float WheelFitScale(float radius) {
  // A temporary instance is posed at scale 1 and time 0, measured and freed, so the wheel being
  // shown is never changed.
  SkeletalAnimation* a = AcquireAnimation(WheelOfFortuneScene::kSkeleton);
  if (!a) return 1.0f;
  a->SetScale(1, 1);
  a->AdvanceAndApply(0);
  const FloatRect sector = a->GetSlotRect("wheel_sector1", {0, 0});
  FreeAnimation(a);
  // Reach is the far edge of the first sector's slot from the skeleton's origin: a radius of 200
  // with a reach of 400 gives a scale of 0.5.
  const float reach = std::max(std::fabs(sector.y0), std::fabs(sector.y1));
  // When either length is zero or less, the scale stays at 1.
  return reach > 0 && radius > 0 ? radius / reach : 1.0f;
}
}  // namespace

void WheelOfFortuneScene::PlaceWheel() {
  const LayoutControl* wheel = FindControl("rect_wheel");
  if (wheel) wheelPosition = wheel->rect.Center();
  if (wheelAnimation) wheelAnimation->position = wheelPosition;
  // The radius is half the height of the layout's wheel rectangle; without that control, the fit
  // is 1.
  wheelFit_ = wheel ? WheelFitScale(std::fabs(wheel->rect.Height()) / 2) : 1.0f;
}

void WheelOfFortuneScene::DrawWheelAt(Vec2 centre, float scale) {
  if (!wheelAnimation) return;
  // Position and scale are saved here and restored below, so drawing at another place or size
  // leaves the live animation as it was.
  const Vec2 savedPosition = wheelAnimation->position;
  const float sx = wheelAnimation->scaleX, sy = wheelAnimation->scaleY;
  wheelAnimation->position = centre;
  const float skeletonScale = scale * wheelFit_;
  if (skeletonScale != 1.0f) wheelAnimation->SetScale(sx * skeletonScale, sy * skeletonScale);
  const LayoutControl* sector = FindControl("wheel_sector");
  for (int i = 0; i < kWheelSectorCount; ++i)
    DrawAnimationSlotTextured(wheelAnimation, "wheel_sector" + std::to_string(i + 1), sector ? sector->texture : nullptr);
  for (int i = 0; i < kWheelSectorCount; ++i) {
    // Each sector's picture is named by its prize value; a prize with no texture leaves its slot
    // empty.
    Texture* reward = FindTexture("wheel_reward" + std::to_string(sectors[(size_t)i]) + ".png");
    if (reward) DrawAnimationSlotTextured(wheelAnimation, "rect_wheel_image" + std::to_string(i + 1), reward);
  }
  if (skeletonScale != 1.0f) wheelAnimation->SetScale(sx, sy);
  wheelAnimation->position = savedPosition;
  // The hub with the pointer, at the same scale.
  if (const LayoutControl* hub = FindControl("rect_wheel_center")) {
    const FloatRect r = hub->rect;
    // The hub is sized by the caller's scale only, not by the skeleton fit.
    const Vec2 half(r.Width() * scale / 2, r.Height() * scale / 2);
    if (const LayoutControl* centrePiece = FindControl("wheel_center"))
      centrePiece->DrawInRect(FloatRect(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y),
                              Color(1, 1, 1, 1));
  }
}

void WheelOfFortuneScene::DrawWheelIn(const FloatRect& rect) {
  const LayoutControl* wheel = FindControl("rect_wheel");
  // A zero-height wheel rectangle would divide by zero below.
  if (!wheel || wheel->rect.Height() == 0) return;
  // The wheel is scaled by the ratio of the target height to the layout's: 100 against 400 draws
  // it at 0.25.
  DrawWheelAt(rect.Center(), std::fabs(rect.Height() / wheel->rect.Height()));
}

void WheelOfFortuneScene::Draw(const Color&) {
  // A wheel that has gone draws nothing.
  if (state == kGone) return;
  // The wheel keeps below its title's ribbon: where the two would meet it turns a little smaller.
  float scale = 1.0f;
  const LayoutControl* wheel = FindControl("rect_wheel");
  if (wheel && FindControl("cmn_mount_ribbon") && wheel->rect.Height() > 0) {
    const float radius = std::fabs(wheel->rect.Height()) / 2;
    const FloatRect ribbon = GetControlRect("cmn_mount_ribbon");
    // Room is the distance from the wheel's centre to the ribbon's larger-y edge. With a radius of
    // 200 and a room of 150, the wheel draws at 0.75; with no room at all, it keeps its size.
    const float room = wheelPosition.y - std::max(ribbon.y0, ribbon.y1);
    if (room > 0 && room < radius) scale = room / radius;
  }
  DrawWheelAt(wheelPosition, scale);
  if (wheel) {
    const float r = std::fabs(wheel->rect.Height()) / 2 * scale;
    pc::LogRect(*this, "area wheel", FloatRect(wheelPosition.x - r, wheelPosition.y - r, wheelPosition.x + r, wheelPosition.y + r));
  }
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("wheel_try_your_luck"));
  DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);
  // The diamond icon appears only beside a price, never for the free spin or while the wheel
  // turns.
  if (!spinning && NextSpinPrice() >= 1) DrawControlInRect("cmn_diamond", "rect_diamond");
}
