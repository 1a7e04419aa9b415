/*
 * A single pop-up scene that asks for a rating or, in survey mode, for a survey with a diamond
 * reward. The mode comes from `requestedMode`, which OpenOver or the two --popup entries set; if
 * none of them set it, Enter asks ShouldShowSurveyScene for the current level, and it then resets
 * `requestedMode` to -1 so each opening decides afresh. Enter also replays two character
 * animations, and Leave releases them. Resume zeroes the shown mode's counter and saves the
 * settings. OnAction sets that counter to -1, saves and goes back to `parent`.
 */
#include "game/scenes/popups/RateGameScene.h"

#include "Engine/Anim/Animations.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/WrappedText.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/effects/DiamondEffects.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupButtons.h"

namespace {
// Both specs share one id and one set of button rects and differ only in text rect and caption
// key, so one `actionButton` serves both modes.
const TextButtonSpec kRateSpec{RateGameScene::kActionId, "rect_button_rate", "rect_button_rate_hl",
                               "cmn_button_green", "cmn_button_green_hl", "rect_button_rate_text", "rate_button"};
const TextButtonSpec kSurveySpec{RateGameScene::kActionId, "rect_button_rate", "rect_button_rate_hl",
                                 "cmn_button_green", "cmn_button_green_hl", "rect_button_survey_text",
                                 "survey_button"};

// Acquires the skeleton for character `which` (Enter asks for 0 and 1) and returns null when none
// is acquired; the loop plays only if the skeleton has the named animation, else the skeleton is
// returned idle.
SkeletalAnimation* PlayCharacter(int which) {
  const AnimNames names = GetInviteCharacterAnimationNames(which);
  SkeletalAnimation* a = AcquireAnimation(names.skeleton);
  if (!a) return nullptr;
  a->reusable = false;
  if (a->HasAnimation(names.animation)) a->Play(names.skin, names.animation, true);
  return a;
}

// Nulls the caller's pointer after freeing it, so the member never holds a freed animation; Enter
// releases both before playing new ones, so a repeated Enter does not keep an old pair.
void ReleaseCharacter(SkeletalAnimation*& a) {
  FreeAnimation(a);
  a = nullptr;
}
}  // namespace

RateGameScene::RateGameScene() : BaseScene(kSceneId) {
  name = "scene_rate";
  resourceNames = {"common2", "resources", "rate"};
  // A tool for screenshots: --popup rate, --popup survey.
  RegisterPopup(*this, SceneSlot::kRateGame, "rate", [this](const std::string&, BaseScene&) {
    requestedMode = 0;
    return true;
  });
  RegisterPopupEntry(*this, "survey", [this](const std::string&, BaseScene&) {
    requestedMode = 1;
    return true;
  });
}

RateGameScene& GetRateGameScene() {
  static RateGameScene scene;
  return scene;
}

void RateGameScene::OpenOver(BaseScene& over, bool survey) {
  requestedMode = survey ? 1 : 0;
  OpenSceneOver(*this, &over);
}

void RateGameScene::Enter() {
  // -1 means no opener chose, so the settings' rule for the current level decides.
  if (requestedMode < 0) {
    LevelWithType current;
    GetCurrentLevel(current);
    surveyMode = ShouldShowSurveyScene(current);
  } else {
    surveyMode = requestedMode == 1;
  }
  // Reset, so a later opening that sets nothing falls back to the rule again.
  requestedMode = -1;
  // Runs after `surveyMode` is settled, because Resume picks which counter to zero by it.
  Resume();
  ReleaseCharacter(airCharacter);
  ReleaseCharacter(waterCharacter);
  airCharacter = PlayCharacter(0);
  waterCharacter = PlayCharacter(1);
  LogDebug("RateGameScene: %s\n", surveyMode ? "survey" : "rating");
}

void RateGameScene::Resume() {
  BaseScene::Resume();
  (surveyMode ? SettingsStore::SurveyCount : SettingsStore::RateCount) = 0;
  SettingsStore::SaveTo(SettingsStore::kFileName);
}

void RateGameScene::Leave(bool returningToParent) {
  BaseScene::Leave(returningToParent);
  ReleaseCharacter(airCharacter);
  ReleaseCharacter(waterCharacter);
}

void RateGameScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = nullptr;
  actionButton = nullptr;
  controlsCreated = false;
}

void RateGameScene::UpdateControls() {
  CentreLayoutOnScreen(*this);
  CreateOrPlaceCloseButton(*this, closeButton);
  CreateOrPlaceTextButton(*this, actionButton, surveyMode ? kSurveySpec : kRateSpec);
  if (surveyMode) {
    // The reward under the caption, in its own place.
    const LayoutControl* award = FindControl("rect_survey_award_text");
    // Text slot 1 holds the reward amount in survey mode and is cleared in rate mode, so a survey
    // opening followed by a rating one leaves no old number on the button.
    ButtonWithText::TextSlot& slot = actionButton->slots[1];
    slot.text = Widen(std::to_string(gameplayParams.SurveyGameReward));
    // Without "rect_survey_award_text" the amount is still set but keeps the slot's existing rect
    // and style.
    if (award) {
      const FloatRect r = GetControlRect("rect_survey_award_text");
      // With no highlighted award rect, the plain rect serves both the normal and the highlighted
      // state.
      const bool hl = FindControl("rect_survey_award_hl_text") != nullptr;
      actionButton->SetTextRects(1, r, hl ? GetControlRect("rect_survey_award_hl_text") : r);
      slot.style = slot.highlightedStyle = award;
    }
  } else {
    actionButton->slots[1].text.clear();
  }
  LogButtonRect(*this, "close", closeButton);
  LogButtonRect(*this, "action", actionButton);
}

namespace {
// A piece in its slot of the layout animation when there is one, else on its layout control.
void DrawPiece(BaseScene& scene, const std::string& piece) {
  // Nothing is drawn without the control. A slot rect with zero width or height counts as no slot,
  // and the piece falls back to the centre of its own layout rect.
  const BaseScene::LayoutControl* c = scene.FindControl(piece);
  if (!c) return;
  if (scene.layoutAnimation) {
    const FloatRect r = scene.layoutAnimation->GetSlotRect(piece, scene.layoutAnimationPos);
    if (r.Width() != 0 && r.Height() != 0) {
      c->DrawCentered(r.Center(), 1.0f);
      return;
    }
  }
  c->DrawCentered(c->rect.Center(), 1.0f);
}

void DrawCharacter(BaseScene& scene, SkeletalAnimation* character, const std::string& slot) {
  // A character that was not acquired or is not loaded yet is skipped; its position is set from
  // the slot's centre on each drawn frame.
  if (!character || !character->IsLoaded()) return;
  const BaseScene::LayoutControl* c = scene.FindControl(slot);
  if (!c) return;
  character->position = c->rect.Center();
  character->Draw(false, Color(1, 1, 1, 1));
}
}  // namespace

void RateGameScene::Draw(const Color&) {
  DrawPiece(*this, "cmn_mount_medium");
  LogPanelFace(*this, "cmn_mount_medium");
  DrawPiece(*this, "cmn_mount_ribbon");
  DrawPiece(*this, "mini_ball");
  DrawPopupTitle(*this, GetLocalizedString(surveyMode ? "survey_header" : "rate_header"));
  DrawCharacter(*this, airCharacter, "rect_character_air");
  DrawCharacter(*this, waterCharacter, "rect_character_water");
  // Broken into lines so that a long sentence is not drawn tiny on one line.
  if (FindControl("rect_desc")) {
    // `scale` is passed to WrapTutorialText by reference; its value after the call is not used
    // here.
    float scale = 1.0f;
    DrawControlText("rect_desc", WrapTutorialText(GetLocalizedString(surveyMode ? "survey_desc" : "rate_desc"),
                                                     GetControlRect("rect_desc"), scale));
  }
  // The registry draws the buttons first, so the diamonds drawn after it appear on top of them.
  GUIElementRegistry::Draw(this, 0);
  if (surveyMode) {
    DrawControlInRect("cmn_diamond", "rect_diamond");
    // The reward on the button, with its diamond beside it.
    DrawControlInRect("cmn_diamond", "rect_survey_award_diamond");
  }
}

void RateGameScene::OnTouchUp(float x, float y) { HandleRelease(GUIElementRegistry::TouchUp(x, y), {x, y}); }

void RateGameScene::HandleRelease(GUIElement* element, Vec2 point) {
  if (element && element->scene != this) element = nullptr;
  if (Is(element, closeButton))
    OnBack();
  else if (Is(element, actionButton))
    OnAction();
  // After close or action `element` is non-null, so only a release on nothing of this scene closes
  // as a tap outside.
  if (!element) CloseOnTapOutside(point);
}

void RateGameScene::OnAction() {
  // With a switch pending, the action is ignored whole, so the reward effect and the counter
  // change cannot apply twice.
  if (pendingScene) return;
  if (surveyMode) {
    // Starts the diamond fly effect from "rect_diamond" for the SurveyGameReward amount.
    AddSurveyDiamondFlyFX(GetControlRect("rect_diamond"), gameplayParams.SurveyGameReward);
    SettingsStore::SurveyCount = -1;
  } else {
    SettingsStore::RateCount = -1;
  }
  // Saved at once: the prompt must not come back after a quit.
  SettingsStore::SaveTo(SettingsStore::kFileName);
  LogDebug("RateGameScene: %s answered\n", surveyMode ? "survey" : "rating");
  OnBack();
}

bool RateGameScene::OnBack() {
  // The same back rule as the quit pop-up: swallowed while a switch is pending, and a no-op
  // without a parent.
  if (pendingScene) return true;
  if (parent) SwitchScene(parent);
  return true;
}
