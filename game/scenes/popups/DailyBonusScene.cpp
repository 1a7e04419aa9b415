/*
 * Shows the calendar of daily bonuses, a claim button and the countdown to the next day. While a
 * day is claimable, the close button is hidden and back or an outside tap does not close the
 * pop-up. Tapping the claim button or the active day's button copies that day marked as claimed,
 * calls ClaimDailyBonus and plays "obtaining_item". That animation's finish callback runs
 * OnClaimAnimationDone, which acknowledges the claim, loops "active" and shows the close button.
 * While the claim plays, CellDay draws the claimed day from the copy and DrawCell adds the claim
 * effect over it.
 */
#include "game/scenes/popups/DailyBonusScene.h"

#include <cmath>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/SceneDirectory.h"
#include "Engine/Math/RectUtil.h"

namespace {
constexpr int kCloseButtonId = 0;
const char* const kClaimAnimation = "obtaining_item";


// The callback detaches itself so it fires only once for the claim.
bool OnClaimAnimationFinished(void* context) {
  auto* scene = static_cast<DailyBonusScene*>(context);
  if (scene->layoutAnimation) scene->layoutAnimation->finishCallback = nullptr;
  scene->OnClaimAnimationDone();
  return false;  // "active" takes over; the animation keeps playing
}

// The claim effect's slots and the pictures they show.
const struct {
  const char* slot;
  const char* texture;  // null: the slot's own control or picture
} kClaimEffect[] = {
    {"magic_light", nullptr},         {"liquid_circle3", "liquid_circle2.png"}, {"liquid_circle2", "liquid_circle2.png"},
    {"line_boom5", "line_boom.png"},  {"line_boom4", "line_boom.png"},          {"line_boom3", "line_boom.png"},
    {"line_boom2", "line_boom.png"},  {"line_boom1", "line_boom.png"},          {"gradient_glow", nullptr},
    {"dot_boom8", "dot_boom.png"},    {"dot_boom7", "dot_boom.png"},            {"dot_boom6", "dot_boom.png"},
    {"dot_boom5", "dot_boom.png"},    {"dot_boom4", "dot_boom.png"},            {"dot_boom3", "dot_boom.png"},
    {"dot_boom2", "dot_boom.png"},    {"dot_boom", "dot_boom.png"},
};

// "mount_active" becomes "mount_active_big" on a big reward day.
std::string Big(const std::string& name, bool big) { return big ? name + "_big" : name; }
}  // namespace

DailyBonusScene::DailyBonusScene() : BaseScene(kSceneId) {
  name = "scene_dailybonus";
  resourceNames = {"common2", "dailybonus"};
  RegisterPopup(*this, SceneSlot::kDailyBonus, "dailybonus", [](const std::string& arg, BaseScene&) { return arg.empty(); });
}

DailyBonusScene& GetDailyBonusScene() {
  static DailyBonusScene scene;
  return scene;
}


// -1 and the count of days both read as no day. Resume uses the count when nothing is claimable.
bool DailyBonusScene::DayExists(int position) const { return position >= 0 && (size_t)position < DailyBonuses.size(); }

const DailyBonus& DailyBonusScene::CellDay(int position) const {
  // During the claim, the claimed day is drawn from the copy taken before ClaimDailyBonus, with
  // its type, its amount and the claimed state.
  return claimPlaying && position == claimedDay ? claimedCell : DailyBonuses[(size_t)position];
}

// Day numbers are 1-based and offsets are measured from cell 1's centre, so day 1 gives 0,0.
// Either cell missing also gives 0,0.
Vec2 DailyBonusScene::GetCellOffset(int dayNumber) const {
  const std::string cell = "rect_bonus" + std::to_string(dayNumber);
  if (!FindControl(cell) || !FindControl("rect_bonus1")) return {0, 0};
  return GetControlRect(cell).Center() - GetControlRect("rect_bonus1").Center();
}

void DailyBonusScene::Resume() {
  const int first = FirstClaimableDailyBonus();
  activeDay = first >= 0 ? first : (int)DailyBonuses.size();
  claimPlaying = false;
  claimedDay = -1;
  buttonsLogged = false;
  BaseScene::Resume();
  // UpdateControls never sets the close button's visibility. Here it is shown only when no bonus
  // is available.
  if (closeButton) closeButton->visible = !IsDailyBonusAvailable();
}

void DailyBonusScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = nullptr;
  claimButton = nullptr;
  activeDayButton = nullptr;
  activeDay = -1;
  controlsCreated = false;
  // The callback is detached only when it points at this scene, so a finished animation cannot
  // call into a suspended one.
  if (layoutAnimation && layoutAnimation->finishContext == this) layoutAnimation->finishCallback = nullptr;
  BaseScene::Suspend();
}

void DailyBonusScene::UpdateControls() {
  // The pop-up is authored on its own square: centre it on the screen.
  if (!layoutAnimation)
    if (const LayoutControl* border = FindControl("rect_scene_border")) {
      const Vec2 screen = SceneScreenSize();
      const Vec2 d = Vec2(screen.x / 2, screen.y / 2) - border->rect.Center();
      if (d.x != 0 || d.y != 0)
        for (LayoutControl& c : layoutControls) c.rect = Moved(c.rect, d);
    }
  const bool available = IsDailyBonusAvailable();

  CreateOrPlaceButton(closeButton, kCloseButtonId, "cmn_button_close", "cmn_button_close_hl");

  if (!claimButton)
    claimButton = CreateButtonWithNonUniformText(kClaimButtonId, "rect_button_claim", "rect_button_claim_hl",
                                                 "rect_button_claim_text");
  else
    PlaceButtonWithText(claimButton, "rect_button_claim", "rect_button_claim_hl", "rect_button_claim_text");
  if (claimButton) {
    const LayoutControl* face = FindControl("cmn_button_green");
    const LayoutControl* faceHl = FindControl("cmn_button_green_hl");
    // The claim button takes the common green faces. A missing highlighted face falls back to the
    // normal one.
    claimButton->texture = face ? face->texture : nullptr;
    claimButton->highlightedTexture = faceHl ? faceHl->texture : claimButton->texture;
    // The label is set only when both text rects exist.
    if (FindControl("rect_button_claim_text") && FindControl("rect_button_claim_hl_text"))
      claimButton->SetText(GetLocalizedString("dailybonus_claim"), GetControlRect("rect_button_claim_text"),
                           GetControlRect("rect_button_claim_hl_text"), FindControl("rect_button_claim_text"),
                           FindControl("rect_button_claim_hl_text"));
    claimButton->visible = available;
  }

  const bool big = IsBigRewardDayAvailable();
  // The day button sits over the active day's cell, using its 1-based number for the offset, and
  // takes the big faces on a big reward day.
  const Vec2 offset = DayExists(activeDay) ? GetCellOffset(activeDay + 1) : Vec2(0, 0);
  CreateOrPlaceButton(activeDayButton, kActiveDayButtonId, Big("mount_active", big), Big("mount_active_hl", big), {},
                      offset);
  if (activeDayButton) activeDayButton->visible = available && DayExists(activeDay);
}

void DailyBonusScene::LogButtons() {
  auto log = [this](const char* what, const Button* b) {
    // Missing or hidden buttons are not logged.
    if (!b || !b->visible) return;
    const FloatRect r = b->HitRect();
    LogDebug("%s: button %s at %.0f,%.0f,%.0f,%.0f\n", name.c_str(), what, r.x0, r.y0, r.x1, r.y1);
  };
  log("close", closeButton);
  log("claim", claimButton);
  if (activeDayButton && activeDayButton->visible) {
    const FloatRect r = activeDayButton->HitRect();
    LogDebug("%s: button day %d (%s) at %.0f,%.0f,%.0f,%.0f\n", name.c_str(), activeDay + 1,
             IsBigRewardDayAvailable() ? "mount_active_big" : "mount_active", r.x0, r.y0, r.x1, r.y1);
  }
}

void DailyBonusScene::Update() {
  BaseScene::Update();
  // The button positions are logged once per showing, when the pop-up is first fully shown.
  if (state == kShown && !buttonsLogged) {
    buttonsLogged = true;
    LogButtons();
  }
}

bool DailyBonusScene::OnBack() {
  // Nothing closes the pop-up while its close button is hidden.
  if (!closeButton || !closeButton->visible) {
    LogDebug("%s: stays open while a day is claimable\n", name.c_str());
    // Returning true takes the back press without closing.
    return true;
  }
  if (!parent) return false;
  SwitchScene(parent);
  return true;
}

void DailyBonusScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  if (!released || released->scene != this) {
    // An outside tap closes the pop-up only while the close button shows.
    if (closeButton && closeButton->visible) CloseOnTapOutside({x, y});
    return;
  }
  if (released == closeButton) {
    OnBack();
    return;
  }
  // A claim needs the shown state, the claim button or the day button, and no claim already
  // playing.
  if (state != kShown || (released != claimButton && released != activeDayButton) || claimPlaying) return;
  const int before = FirstClaimableDailyBonus();
  if (before < 0) return;
  // The copy is taken before ClaimDailyBonus so it keeps the day's values from before the claim.
  claimedCell = DailyBonuses[(size_t)before];
  claimedCell.state = kDailyBonusClaimed;
  claimedDay = ClaimDailyBonus();
  claimPlaying = true;
  LogDebug("%s: claimed day %d\n", name.c_str(), claimedDay + 1);
  if (layoutAnimation && layoutAnimation->HasAnimation(kClaimAnimation)) {
    layoutAnimation->finishCallback = OnClaimAnimationFinished;
    layoutAnimation->finishContext = this;
    layoutAnimation->SetAnimation(kClaimAnimation, false);
  } else {
    // Without the claim animation, the claim finishes at once.
    OnClaimAnimationDone();  // nothing to wait for
  }
}

void DailyBonusScene::OnClaimAnimationDone() {
  AcknowledgeDailyBonus();
  if (layoutAnimation && layoutAnimation->HasAnimation("active")) layoutAnimation->SetAnimation("active", true);
  // With activeDay at -1, Draw no longer lifts a day above the rest and no glow is drawn.
  activeDay = -1;
  claimPlaying = false;
  claimedDay = -1;
  if (closeButton) closeButton->visible = true;
  LogDebug("%s: claim shown; next day in %s\n", name.c_str(), Narrow(FormatTime(SecondsUntilNextDailyBonus())).c_str());
  LogButtons();
}

WString DailyBonusScene::CountdownText(int32_t seconds) {
  return GetLocalizedString("dailybonus_desc_complete") + u" " + FormatTime(seconds);
}

// Draws the control's own texture at its rect moved by the offset. A missing control or texture
// draws nothing.
void DailyBonusScene::DrawPieceAt(const std::string& controlName, Vec2 offset) {
  const LayoutControl* c = FindControl(controlName);
  if (!c || !c->texture) return;
  c->DrawInRect(Moved(GetControlRect(controlName), offset), Color(1, 1, 1, 1));
}

void DailyBonusScene::DrawClaimEffect(Vec2 offset) {
  if (!layoutAnimation) return;
  const Vec2 at = layoutAnimationPos + offset;
  for (const auto& piece : kClaimEffect) {
    Texture* texture = piece.texture ? FindTexture(piece.texture) : nullptr;
    if (!texture)
      if (const LayoutControl* c = FindControl(piece.slot)) texture = c->texture;
    if (!texture) texture = FindTexture(std::string(piece.slot) + ".png");
    // A slot with no picture found is skipped. Each slot is flushed with its own texture before
    // the next.
    if (!texture) continue;
    layoutAnimation->DrawSlotRegion(piece.slot, FloatRect(0, 0, 1, 1), at.x, at.y);
    FlushSkeletonBatch(texture);
  }
}

void DailyBonusScene::DrawCell(int position) {
  if (!DayExists(position)) return;
  const DailyBonus& day = CellDay(position);
  const bool big = IsDailyBonusBigRewardDay(position + 1);
  const Vec2 offset = GetCellOffset(position + 1);

  // Claimed and done days show the complete mount and locked days the assigned one. A claimable
  // day gets no mount here.
  if (day.state == kDailyBonusClaimed || day.state == kDailyBonusDone)
    DrawPieceAt(Big("mount_complete", big), offset);
  else if (day.state == kDailyBonusLocked)
    DrawPieceAt(Big("mount_assigned", big), offset);

  if (day.state == kDailyBonusClaimed && state == kShown) DrawClaimEffect(offset);

  // A big day shows its big reward's type and amount. The type must index the daily bonus
  // textures.
  const int type = big ? GetDailyBonusBigRewardType(position + 1) : day.type;
  // Claimable and claimed days use the "_ani" icon rect.
  const bool moving = day.state == kDailyBonusClaimable || day.state == kDailyBonusClaimed;
  if (type >= 0 && type < GameTextureHost::kDailyBonusCount)
    if (Texture* icon = gameTextureHost.dailyBonusTextures[(size_t)type]) {
      const char* rectName = moving ? "rect_bonus1_ani" : "rect_bonus1";
      if (FindControl(rectName)) {
        const FloatRect r = Moved(GetControlRect(rectName), offset);
        SetTexture(icon);
        DrawQuadCentered(r.Center(), {std::fabs(r.Width()), std::fabs(r.Height())}, FloatRect(0, 0, 1, 1),
                         Color(1, 1, 1, 1));
      }
    }

  // A done day shows its icon but no amount.
  if (day.state == kDailyBonusDone) return;
  const int amount = big ? GetDailyBonusBigRewardNum(position + 1) : day.amount;
  const char* numName = day.state == kDailyBonusClaimed ? "rect_bonus_num_ani" : "rect_bonus_num";
  if (FindControl(numName)) {
    ApplyTextStyle(numName, false, 1.0f);
    DrawTextInControl(*this, numName + std::string(".") + std::to_string(position + 1), Widen(std::to_string(amount)),
                      Moved(GetControlRect(numName), offset));
  }
  if (big) DrawPieceAt(day.state == kDailyBonusClaimed ? "plus_ani" : "plus", offset);
}

void DailyBonusScene::Draw(const Color&) {
  DrawControl("cmn_mount");
  LogPanelFace(*this, "cmn_mount");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("dailybonus_header"));

  const int32_t left = SecondsUntilNextDailyBonus();
  // The countdown shows only while the claim button is hidden and at least one second is left.
  if ((!claimButton || !claimButton->visible) && left >= 1) DrawControlText("rect_desc", CountdownText(left));

  const int count = (int)DailyBonuses.size();
  for (int i = 0; i < count; ++i)
    if (i != activeDay) DrawCell(i);
  GUIElementRegistry::Draw(this, 0);
  // The active day lies on top, with its glow; only for a day that exists.
  if (DayExists(activeDay)) {
    DrawCell(activeDay);
    DrawPieceAt(Big("mount_active_glow", IsBigRewardDayAvailable()), GetCellOffset(activeDay + 1));
  }
}
