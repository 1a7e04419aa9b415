/*
 * Runs the notification pop-up. Enter resumes the scene and takes fresh water and air characters,
 * UpdateControls centres the layout and creates or re-places the close and green buttons, and Draw
 * paints the panel, characters, tape and text under the registry's controls. A touch release goes
 * through HandleRelease, which ignores other scenes' elements. The green button toggles the stored
 * push setting, passes it to the notification host when one exists, saves the settings file and
 * closes, while the close button only closes. Suspend drops the button references so the next
 * UpdateControls builds them again.
 */
#include "game/scenes/popups/LocalNotificationScene.h"

#include <algorithm>

#include "Engine/Font/Font.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Log.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/online/GameNotifications.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/FacebookConnectScene.h"
#include "game/scenes/popups/PopupButtons.h"

namespace {
// Id, layout names and caption key of the green button, used every time UpdateControls creates or
// re-places it.
const TextButtonSpec kYesSpec{LocalNotificationScene::kYesId, "rect_button_yes", "rect_button_yes_hl",
                              "cmn_button_green", "cmn_button_green_hl", "rect_button_yes_text",
                              "notification_request_ok"};
}  // namespace

LocalNotificationScene::LocalNotificationScene() : BaseScene(kSceneId) {
  name = "scene_fbconnect";
  resourceNames = {"common2", "fbconnect"};
  // A tool for screenshots and scripts: --popup notifications.
  RegisterPopupEntry(*this, "notifications");
}

LocalNotificationScene& GetLocalNotificationScene() {
  // One instance, made on the first call; its constructor registers the popup entry at that
  // moment.
  static LocalNotificationScene scene;
  return scene;
}

void LocalNotificationScene::Enter() {
  Resume();
  // Characters held from an earlier visit are released before new ones are taken, so re-entering
  // does not hold two of each.
  fbconnect_art::ReleaseCharacter(waterCharacter);
  fbconnect_art::ReleaseCharacter(airCharacter);
  waterCharacter = fbconnect_art::AcquireCharacter(0);
  airCharacter = fbconnect_art::AcquireCharacter(1);
}

void LocalNotificationScene::Leave(bool returningToParent) {
  BaseScene::Leave(returningToParent);  // suspends too
  state = requestedState = kGone;
  fbconnect_art::ReleaseCharacter(waterCharacter);
  fbconnect_art::ReleaseCharacter(airCharacter);
}

void LocalNotificationScene::Suspend() {
  // The registry drops this scene's elements; the references are nulled and controlsCreated reset
  // so UpdateControls makes the buttons anew.
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = nullptr;
  yesButton = nullptr;
  controlsCreated = false;
}

void LocalNotificationScene::UpdateControls() {
  // While another pop-up covers this one, nothing is laid out, created or logged.
  if (fbconnect_art::CoveredByAnotherPopup(*this)) return;
  CentreLayoutOnScreen(*this);
  CreateOrPlaceCloseButton(*this, closeButton);
  CreateOrPlaceTextButton(*this, yesButton, kYesSpec);
  LogButtonRect(*this, "close", closeButton);
  LogButtonRect(*this, "yes", yesButton);
}

void LocalNotificationScene::Draw(const Color&) {
  DrawControl("cmn_mount");
  LogPanelFace(*this, "cmn_mount");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("notification_request_header"));
  DrawControl("cmn_character_field");
  fbconnect_art::DrawCharacter(*this, airCharacter, "rect_character_air");
  fbconnect_art::DrawCharacter(*this, waterCharacter, "rect_character_water");
  DrawControlInRect("tape", "rect_notifications_tape");
  if (FindControl("rect_notifications_desc_line"))
    DrawControlText("rect_notifications_desc_line", GetLocalizedString("notification_request_text"));
  GUIElementRegistry::Draw(this, 0);
}

void LocalNotificationScene::OnTouchUp(float x, float y) {
  HandleRelease(GUIElementRegistry::TouchUp(x, y));
  BaseScene::OnTouchUp(x, y);
}

void LocalNotificationScene::HandleRelease(GUIElement* element) {
  // A release on another scene's element counts as no element, so neither button acts on it.
  if (element && element->scene != this) element = nullptr;
  if (Is(element, yesButton))
    OnYes();
  else if (Is(element, closeButton))
    OnBack();
}

void LocalNotificationScene::OnYes() {
  // While a scene switch is pending a second tap is ignored, so the setting cannot be toggled
  // twice before the pop-up closes.
  if (pendingScene) return;
  // Toggles the stored flag rather than setting it; the host, when present, gets the new value and
  // the file is written before closing.
  SettingsStore::PushNotifications = !SettingsStore::PushNotifications;
  if (gameNotifications) gameNotifications->SetEnabled(SettingsStore::PushNotifications);
  SettingsStore::SaveTo(SettingsStore::kFileName);
  LogDebug("LocalNotificationScene: notifications %s\n", SettingsStore::PushNotifications ? "on" : "off");
  OnBack();
}

bool LocalNotificationScene::OnBack() {
  // Back is reported as handled even when there is no parent to return to.
  if (pendingScene) return true;
  if (parent) SwitchScene(parent);
  return true;
}
