/*
 * A settings pop-up that builds close, sound, music and full-screen buttons from its layout, draws
 * the panel with its title and a version line, and sends released touches to the matching toggle.
 * Sound and music flip in place and refresh their button textures. Full screen does more: it
 * leaves this scene and the one under it, saves the flipped setting, frees every skeletal
 * animation and atlas, resizes the window, reloads the common animations and enters the loading
 * scene, with the map set to reopen these settings.
 */
#include "game/scenes/popups/SettingsScene.h"

#include "Engine/Anim/Animations.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/GameVersion.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/core/control/AppControl.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/StateButton.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/popups/FriendsOnLevelScene.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupButtons.h"

SettingsScene::SettingsScene() : BaseScene(kSceneId) {
  name = "scene_settings";
  resourceNames = {"common2", "settings"};
  // --popup settings: a tool for scripts and screenshots.
  RegisterPopup(*this, SceneSlot::kSettings, "settings");
}

SettingsScene& GetSettingsScene() {
  static SettingsScene scene;
  return scene;
}

// Taking the scene's elements out of the registry and nulling the refs makes the next
// UpdateControls create new buttons instead of placing stale ones.
void SettingsScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  closeButton = soundButton = musicButton = nullptr;
  fullScreenButton = nullptr;
  controlsCreated = false;
}

void SettingsScene::UpdateControls() {
  CentreLayoutOnScreen(*this);
  CreateOrPlaceCloseButton(*this, closeButton);
  CreateOrPlaceButton(soundButton, kSoundId, "rect_button_sound_on", "rect_button_sound_on_hl");
  CreateOrPlaceButton(musicButton, kMusicId, "rect_button_music_on", "rect_button_music_on_hl");
  SetSoundButtonTextures(soundButton);
  SetMusicButtonTextures(musicButton);
  // The first layout pass creates the state button; later passes only move it to the layout's
  // rectangles.
  if (!fullScreenButton)
    fullScreenButton = CreateStateButton(kFullScreenId, "rect_button_push_off", "rect_button_push_on");
  else
    PlaceButton(fullScreenButton, "rect_button_push_off", "rect_button_push_on");
  // Where the layout has the checkbox pictures, they replace the push-button textures: highlighted
  // shows the ticked box.
  if (const LayoutControl* on = FindControl("cmn_checkbox_on")) fullScreenButton->highlightedTexture = on->texture;
  if (const LayoutControl* off = FindControl("cmn_checkbox_off")) fullScreenButton->texture = off->texture;
  // The highlight follows the stored setting, so the box always shows the mode in force.
  fullScreenButton->isHighlighted = SettingsStore::FullScreen;
  LogButtonRect(*this, "close", closeButton);
  LogButtonRect(*this, "sound", soundButton);
  LogButtonRect(*this, "music", musicButton);
  LogButtonRect(*this, "fullscreen", fullScreenButton);
}

void SettingsScene::Draw(const Color&) {
  DrawControl("cmn_mount_medium");
  LogPanelFace(*this, "cmn_mount_medium");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("settings_header"));
  if (fullScreenButton) DrawControlText("rect_push_text", GetLocalizedString("settings_fullscreen"));
  // The version line, in the full-screen caption's style.
  if (FindControl("rect_push_text") && FindControl("rect_version_text")) {
    ApplyTextStyle("rect_push_text", false, 1.0f);
    DrawTextInControl(*this, "rect_version_text", GetLocalizedString("credits_version") + Widen(std::string(" ") + kGameVersion),
                      GetControlRect("rect_version_text"));
  }
  GUIElementRegistry::Draw(this, 0);
}

void SettingsScene::OnTouchUp(float x, float y) { HandleRelease(GUIElementRegistry::TouchUp(x, y), {x, y}); }

void SettingsScene::HandleRelease(GUIElement* element, Vec2 point) {
  // A release on another scene's element, such as the parent under the pop-up, counts as a release
  // on nothing.
  if (element && element->scene != this) element = nullptr;
  // While a scene switch is pending, releases do nothing, so a second tap cannot start another
  // switch.
  if (pendingScene) return;
  if (Is(element, closeButton)) {
    OnBack();
  } else if (Is(element, soundButton)) {
    ToggleSound();
    SetSoundButtonTextures(soundButton);
  } else if (Is(element, musicButton)) {
    ToggleMusic();
    SetMusicButtonTextures(musicButton);
  } else if (Is(element, fullScreenButton)) {
    ToggleFullScreen();
    // By now this scene has been left and the loading scene entered, so nothing further may run
    // here.
    return;
  }
  // Only a release that hit none of this scene's elements can close the pop-up, and only if it
  // fell outside it.
  if (!element) CloseOnTapOutside(point);
}

bool SettingsScene::OnBack() {
  // The back key is always consumed, even with nothing to return to.
  if (pendingScene) return true;
  if (parent) SwitchScene(parent);
  return true;
}

void ReleaseAllSkeletalAnimations() {
  FXHostInstance.SettleAll();
  DiamondFieldAnimation = nullptr;
  DiamondFlightsInAir = 0;
  ClearPlayingAnimations();
  HideResourceCounters(true, true);
  for (BaseScene* scene : SceneList()) {
    scene->ReleaseLayoutAnimation();
    // Only scenes derived from FriendsOnLevelScene hold friends and character animations; each is
    // freed and nulled so no scene keeps a pointer into the pools.
    if (auto* friends = dynamic_cast<FriendsOnLevelScene*>(scene)) {
      friends->ReleaseFriendsAnimation();
      FreeAnimation(friends->characterAnimation);
      friends->characterAnimation = nullptr;
    }
  }
  // The board's cells hold pooled instances; the game comes back on the map without it.
  DeleteCurrentField();
  // The pools and atlases go last, once nothing points into them.
  FreeAnimations();
  FreeAtlases();
}

void SettingsScene::ToggleFullScreen() {
  // The message names the mode being entered: the stored value is flipped only further down.
  LogDebug("SettingsScene: full screen %s\n", SettingsStore::FullScreen ? "off" : "on");
  BaseScene* under = parent;
  // The parent leaves before this scene, and both are cleared from currentScene and pendingScene,
  // so no scene is current while the animations are released.
  if (under) under->Leave(false);
  Leave(false);
  state = kGone;
  currentScene = pendingScene = nullptr;
  CreateMapLoader();
  // The player is still choosing: the settings come back over the map, the box as now set.
  SetMapReopensPopup(SceneSlot::kSettings);
  SettingsStore::FullScreen = !SettingsStore::FullScreen;
  // The counters' animations live in the pools freed below, so their pointers are dropped first.
  diamondsCounterAnimation = livesCounterAnimation = nullptr;
  // The new mode is saved before the teardown, so the file has it whatever follows.
  SettingsStore::SaveTo(SettingsStore::kFileName);
  ReleaseAllSkeletalAnimations();
  // Skeletons are scaled to the screen as they load: the window takes its new size first, so the
  // bar and the pop-ups come back as they are on a start in that mode.
  SetFullScreen(SettingsStore::FullScreen);
  LoadAnimationsFile("common.ani");
  gameTextureHost.FindFixedTextures();
  // Made current directly: nothing is left to wait for.
  currentScene = &TheLoadingScene();
  LogDebug("%s: entered\n", currentScene->name.c_str());
  currentScene->Enter();
}
