/*
 * A single pop-up scene asking whether to leave the game. UpdateControls centres the layout, then
 * creates or places the close, yes and no buttons and logs their rects. Suspend removes this
 * scene's elements from the registry, nulls the three references and clears controlsCreated, so
 * the next UpdateControls builds fresh buttons. A touch release goes through HandleRelease: close
 * and no go back to `parent` through OnBack, yes calls OnCloseRequest, and a release on nothing of
 * this scene is treated as a tap outside.
 */
#include "game/scenes/popups/QuitGameScene.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Log.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupButtons.h"

namespace {
// Both specs use the same green faces; each has its own button rects, text rect and caption key,
// with the id taken from the class constants.
const TextButtonSpec kYesSpec{QuitGameScene::kYesId, "rect_button_yes", "rect_button_yes_hl", "cmn_button_green",
                              "cmn_button_green_hl", "rect_button_yes_text", "quitgame_yes"};
const TextButtonSpec kNoSpec{QuitGameScene::kNoId, "rect_button_no", "rect_button_no_hl", "cmn_button_green",
                             "cmn_button_green_hl", "rect_button_no_text", "quitgame_no"};
}  // namespace

QuitGameScene::QuitGameScene() : BaseScene(kSceneId) {
  name = "scene_quitgame";
  resourceNames = {"common2", "quitgame"};
  // --popup quit: a tool for scripts and screenshots.
  RegisterPopup(*this, SceneSlot::kQuitGame, "quit");
}

QuitGameScene& GetQuitGameScene() {
  // A function-local static: one instance, built on the first call, and its constructor registers
  // the "quit" pop-up entry.
  static QuitGameScene scene;
  return scene;
}

void QuitGameScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = nullptr;
  yesButton = noButton = nullptr;
  controlsCreated = false;
}

void QuitGameScene::UpdateControls() {
  CentreLayoutOnScreen(*this);
  CreateOrPlaceCloseButton(*this, closeButton);
  CreateOrPlaceTextButton(*this, yesButton, kYesSpec);
  CreateOrPlaceTextButton(*this, noButton, kNoSpec);
  LogButtonRect(*this, "close", closeButton);
  LogButtonRect(*this, "yes", yesButton);
  LogButtonRect(*this, "no", noButton);
}

void QuitGameScene::Draw(const Color&) {
  DrawControl("cmn_mount_medium");
  LogPanelFace(*this, "cmn_mount_medium");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("quitgame_header"));
  DrawControlText("rect_question_text", GetLocalizedString("quitgame_question"));
  GUIElementRegistry::Draw(this, 0);
}

void QuitGameScene::OnTouchUp(float x, float y) { HandleRelease(GUIElementRegistry::TouchUp(x, y), {x, y}); }

void QuitGameScene::HandleRelease(GUIElement* element, Vec2 point) {
  // An element owned by another scene counts as no element, so a release on the covered scene's
  // controls is handled as a tap outside.
  if (element && element->scene != this) element = nullptr;
  if (Is(element, closeButton) || Is(element, noButton)) {
    OnBack();
  } else if (Is(element, yesButton)) {
    LogDebug("QuitGameScene: quitting\n");
    OnCloseRequest();
    return;
  }
  // Only a release on no element of this scene gets here as a tap outside; a release on some other
  // element of this scene does nothing.
  if (!element) CloseOnTapOutside(point);
}

bool QuitGameScene::OnBack() {
  // While a switch is pending, back is swallowed without a second switch; with no parent it also
  // reports handled and does nothing.
  if (pendingScene) return true;
  if (parent) SwitchScene(parent);
  return true;
}
