/*
 * Builds the social-connect pop-up and the character helpers it shares with another pop-up. Enter
 * acquires two pooled character skeletons and Leave frees them; Suspend removes the scene's
 * registry elements and nulls the button refs, so the next UpdateControls creates the buttons
 * again. UpdateControls does nothing while another pop-up sits on top of this one. Draw stacks the
 * panel pieces, then the three localised lines fitted as one paragraph, the reward, the registry's
 * buttons and the icon. A touch release goes through the registry to HandleRelease. Connect checks
 * the network, starts the login and closes the pop-up the way back does.
 */
#include "game/scenes/popups/FacebookConnectScene.h"

#include <algorithm>

#include "Engine/Anim/Animations.h"
#include "Engine/Font/Font.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/online/GameFacebook.h"
#include "game/online/Network.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupButtons.h"

namespace {
const TextButtonSpec kConnectSpec{FacebookConnectScene::kConnectId, "rect_button_facebook",
                                  "rect_button_facebook_hl", "cmn_button_blue", "cmn_button_blue_hl",
                                  "rect_button_facebook_text", "fol_facebook"};
const char* const kLineKeys[3] = {"fbconnect_message1", "fbconnect_message2", "fbconnect_message3"};
const char* const kLineRects[3] = {"rect_desc_line1", "rect_desc_line2", "rect_desc_line3"};
}  // namespace

// ---- Shared art ----

namespace fbconnect_art {

// Returns null when the pool has no such skeleton, so every caller and DrawCharacter must accept
// null.
SkeletalAnimation* AcquireCharacter(int which) {
  const AnimNames names = GetFBConnectCharacterAnimationNames(which);
  SkeletalAnimation* a = AcquireAnimation(names.skeleton);
  if (!a) {
    LogDebug("fbconnect: no character \"%s\"; skipped\n", names.skeleton.c_str());
    return nullptr;
  }
  a->reusable = false;
  if (a->HasAnimation(names.animation)) a->Play(names.skin, names.animation, true);
  return a;
}

// Takes the pointer by reference and nulls it, so a second release or a later draw sees null;
// Enter relies on this when it releases before acquiring.
void ReleaseCharacter(SkeletalAnimation*& character) {
  FreeAnimation(character);
  character = nullptr;
}

void DrawCharacter(BaseScene& scene, SkeletalAnimation* character, const std::string& rect) {
  // Skipped when the layout lacks the rectangle, so a missing piece never places the character at
  // an empty rectangle.
  if (!character || !character->IsLoaded() || !scene.FindControl(rect)) return;
  character->position = scene.GetControlRect(rect).Center();
  character->Draw(false, Color(1, 1, 1, 1));
}

bool CoveredByAnotherPopup(const BaseScene& scene) {
  // With no current scene, or when this scene is itself current, nothing covers it; only two
  // levels are checked, so a pop-up three deep over this scene returns false.
  if (!currentScene || currentScene == &scene) return false;
  const BaseScene* p = currentScene->parent;
  return p == &scene || (p && p->parent == &scene);
}

}  // namespace fbconnect_art

// Empty lines add no blank: {"A", "", "B"} gives "A B", and a list of only empty lines gives an
// empty string.
WString JoinLines(const std::vector<WString>& lines) {
  WString text;
  for (const WString& line : lines) {
    if (line.empty()) continue;
    if (!text.empty()) text += u' ';
    text += line;
  }
  return text;
}

// ---- The scene ----

FacebookConnectScene::FacebookConnectScene() : BaseScene(kSceneId) {
  name = "scene_fbconnect";
  resourceNames = {"common2", "fbconnect"};
  // --popup fbconnect: a tool for screenshots and scripts.
  RegisterPopup(*this, SceneSlot::kSocialConnect, "fbconnect");
}

FacebookConnectScene& GetFacebookConnectScene() {
  static FacebookConnectScene scene;
  return scene;
}

// With a reward of 25 this reads "+25".
WString FacebookConnectScene::RewardText() { return Widen("+" + std::to_string(gameplayParams.FacebookConnectReward)); }

void FacebookConnectScene::Enter() {
  Resume();
  // Characters left from an earlier entry are released before new ones are taken, so entering
  // twice still holds only one pair.
  fbconnect_art::ReleaseCharacter(waterCharacter);
  fbconnect_art::ReleaseCharacter(airCharacter);
  waterCharacter = fbconnect_art::AcquireCharacter(0);
  airCharacter = fbconnect_art::AcquireCharacter(1);
}

void FacebookConnectScene::Leave(bool returningToParent) {
  BaseScene::Leave(returningToParent);  // suspends too
  state = requestedState = kGone;
  // The pool gets both characters back on leaving; Enter acquires fresh ones.
  fbconnect_art::ReleaseCharacter(waterCharacter);
  fbconnect_art::ReleaseCharacter(airCharacter);
}

void FacebookConnectScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = nullptr;
  connectButton = nullptr;
  socialButton = nullptr;
  // socialButton aliases connectButton, so it is cleared too; with controlsCreated false the next
  // UpdateControls builds everything anew.
  controlsCreated = false;
}

void FacebookConnectScene::Update() {
  BaseScene::Update();
  // The base hides the social button, which here is the connect button (see UpdateSocialButton),
  // so it is shown again right after.
  HideSocialButton();
  // The connect button is this scene's social button: it stays.
  if (connectButton) connectButton->visible = true;
}

void FacebookConnectScene::UpdateControls() {
  // While another pop-up covers this one, the layout and buttons keep their last places.
  if (fbconnect_art::CoveredByAnotherPopup(*this)) return;
  CentreLayoutOnScreen(*this);
  CreateOrPlaceCloseButton(*this, closeButton);
  UpdateSocialButton();
  LogButtonRect(*this, "close", closeButton);
  LogButtonRect(*this, "connect", connectButton);
}

void FacebookConnectScene::UpdateSocialButton() {
  // Creates the connect button from the spec or moves the existing one, then makes it the scene's
  // social button for the base's handling.
  CreateOrPlaceTextButton(*this, connectButton, kConnectSpec);
  socialButton = connectButton;
}

void FacebookConnectScene::Draw(const Color&) {
  DrawControl("cmn_mount");
  LogPanelFace(*this, "cmn_mount");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("fbconnect_header"));
  DrawControl("cmn_character_field");
  fbconnect_art::DrawCharacter(*this, airCharacter, "rect_character_air");
  fbconnect_art::DrawCharacter(*this, waterCharacter, "rect_character_water");
  DrawControl("tape");
  // The three lines are one paragraph, fitted into the band their places cover together (and
  // broken where the fitting rule finds it largest).
  std::vector<WString> lines;
  FloatRect band;
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    if (!FindControl(kLineRects[i])) continue;
    lines.push_back(GetLocalizedString(kLineKeys[i]));
    const FloatRect r = GetControlRect(kLineRects[i]);
    // Corners are normalised first, since a rectangle may store them reversed: (100,50)-(20,10)
    // becomes (20,10)-(100,50). The band is the union of every line rectangle found; a line whose
    // rectangle is missing is left out of the text as well.
    const FloatRect n(std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1));
    band = any ? FloatRect(std::min(band.x0, n.x0), std::min(band.y0, n.y0), std::max(band.x1, n.x1), std::max(band.y1, n.y1)) : n;
    any = true;
  }
  if (any) {
    // The whole paragraph takes the text style of the first line's rectangle.
    ApplyTextStyle(kLineRects[0], false, 1.0f);
    const FittedText fitted = FitTextInRect(JoinLines(lines), band);
    DrawFitted(fitted);
    LogTextPlacement(*this, "rect_desc", fitted, band);
  }
  DrawControl("mini_ball");
  DrawControlText("rect_diamonds_num", RewardText());
  DrawControlInRect("cmn_diamond", "rect_diamond");
  // The registry's buttons are drawn before the icon, so the icon sits on top of the connect
  // button.
  GUIElementRegistry::Draw(this, 0);
  DrawControlInRect("cmn_facebook", "rect_facebook");
}

void FacebookConnectScene::OnTouchUp(float x, float y) {
  GUIElement* element = GUIElementRegistry::TouchUp(x, y);
  HandleRelease(element);
  BaseScene::OnTouchUp(x, y);
}

void FacebookConnectScene::HandleRelease(GUIElement* element) {
  // A released element that belongs to another scene counts as no element.
  if (element && element->scene != this) element = nullptr;
  if (Is(element, connectButton))
    OnConnect();
  else if (Is(element, closeButton))
    OnBack();
}

void FacebookConnectScene::OnConnect() {
  // Ignored while a scene switch is pending, so a second tap during the switch does nothing.
  if (pendingScene) return;
  // The injected check takes precedence over the platform's availability test.
  const bool online = networkCheck ? networkCheck() : Network::IsAvailable();
  // Without a network the check has told the player; the pop-up stays for another try.
  if (!online) return;
  GameFacebook::Login();
  LogDebug("FacebookConnectScene: login %s\n", socialBackend ? "started" : "skipped, no social network attached");
  OnBack();
}

bool FacebookConnectScene::OnBack() {
  // Back always reports handled; with no parent the pop-up simply stays.
  if (pendingScene) return true;
  if (parent) SwitchScene(parent);
  return true;
}
