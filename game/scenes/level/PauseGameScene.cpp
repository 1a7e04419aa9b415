/*
 * Runs the pause pop-up as one shared instance, registered in the pause slot when first built.
 * UpdateControls creates the five buttons on its first pass and places them on later ones. A touch
 * release reaches HandleRelease, which dispatches by the released button. Replay and ExitToMap set
 * levelEnding, choose the next scene and then record the exit through EndLevel. Suspend drops
 * every element the registry holds for this scene, and Leave runs it before clearing parent.
 */
#include "game/scenes/level/PauseGameScene.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Log.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/events/LevelSnapshot.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/online/Statistics.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupButtons.h"

namespace {
// The resume button alone carries text; UpdateControls hands this spec to CreateOrPlaceTextButton
// on each layout pass.
const TextButtonSpec kResumeSpec{PauseGameScene::kResumeId, "rect_button_resume", "rect_button_resume_hl",
                                 "cmn_button_green", "cmn_button_green_hl", "rect_button_resume_text",
                                 "pause_resume"};

// The level ends by the player's choice: the exit reason goes with the record, and the level
// counts as lost.
void EndLevel(LevelExitReason reason) {
  SetLevelExitReason(reason);
  statistics.OnLevelEnd(false);
}
}  // namespace

PauseGameScene::PauseGameScene() : BaseScene(kSceneId) {
  name = "scene_pause";
  resourceNames = {"common2", "pause"};
  RegisterSceneSlot(SceneSlot::kPause, this);
}

PauseGameScene& GetPauseGameScene() {
  static PauseGameScene scene;
  return scene;
}

void PauseGameScene::Enter() {
  // Cleared on every entry, so a pause opened after an earlier replay or map choice takes presses
  // again.
  levelEnding = false;
  BaseScene::Enter();
}

void PauseGameScene::Leave(bool returningToParent) {
  // Kept before parent is cleared below, since the level is left only after this scene has let go
  // of it.
  BaseScene* level = parent;
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  parent = nullptr;
  // Anywhere but back to the level: the level is left as well.
  if (!returningToParent && level) level->Leave(false);
}

void PauseGameScene::Suspend() {
  GUIElementRegistry::RemoveSceneElements(this);
  resumeButton = nullptr;
  // The registry has just removed these elements, so the references are nulled rather than left
  // pointing at them.
  replayButton = mapButton = soundButton = musicButton = nullptr;
  controlsCreated = false;
}

void PauseGameScene::UpdateControls() {
  CentreLayoutOnScreen(*this);
  CreateOrPlaceTextButton(*this, resumeButton, kResumeSpec);
  CreateOrPlaceButton(replayButton, kReplayId, "button_replay", "button_replay_hl");
  CreateOrPlaceButton(mapButton, kMapId, "button_map", "button_map_hl");
  CreateOrPlaceButton(soundButton, kSoundId, "rect_button_sound_on", "rect_button_sound_on_hl");
  CreateOrPlaceButton(musicButton, kMusicId, "rect_button_music_on", "rect_button_music_on_hl");
  SetSoundButtonTextures(soundButton);
  SetMusicButtonTextures(musicButton);
  LogButtonRect(*this, "resume", resumeButton);
  LogButtonRect(*this, "replay", replayButton);
  LogButtonRect(*this, "map", mapButton);
  LogButtonRect(*this, "sound", soundButton);
  LogButtonRect(*this, "music", musicButton);
}

void PauseGameScene::Draw(const Color&) {
  DrawControl("cmn_mount_medium");
  LogPanelFace(*this, "cmn_mount_medium");
  DrawControl("cmn_mount_ribbon");
  DrawPopupTitle(*this, GetLocalizedString("pause_header"));
  GUIElementRegistry::Draw(this, 0);
}

void PauseGameScene::OnTouchUp(float x, float y) { HandleRelease(GUIElementRegistry::TouchUp(x, y)); }

void PauseGameScene::HandleRelease(GUIElement* element) {
  // Releases on elements of another scene, or after the level has started to end, do nothing.
  if (!element || element->scene != this || levelEnding) return;
  if (element == resumeButton) {
    OnBack();
  } else if (element == replayButton) {
    Replay();
  } else if (element == mapButton) {
    ExitToMap();
  } else if (element == soundButton) {
    ToggleSound();
    SetSoundButtonTextures(soundButton);
  } else if (element == musicButton) {
    ToggleMusic();
    SetMusicButtonTextures(musicButton);
  }
}

bool PauseGameScene::OnBack() {
  // Always true, so back is consumed here even when nothing happens; pendingScene means a switch
  // is already under way.
  if (levelEnding || pendingScene) return true;
  if (parent) SwitchScene(parent);
  return true;
}

void PauseGameScene::Replay() {
  // levelEnding is set before any switch, so a repeated press cannot start a second replay.
  if (levelEnding || pendingScene) return;
  levelEnding = true;
  BaseScene* selectBooster = SceneInSlot(SceneSlot::kSelectBooster);
  // There are three ways back into the level. An alchemy level reloads through a fresh level
  // loader. With no scene in the booster slot, the current level is prepared again and loaded.
  // Otherwise the booster choice opens first.
  if (CurrentLevel.mode == kModeAlchemy) {
    CreateLevelLoader();
    SwitchScene(&TheLoadingScene());
  } else if (!selectBooster) {
    LogDebug("PauseGameScene: no booster choice, the level starts again at once\n");
    LevelWithType current;
    GetCurrentLevel(current);
    PrepareLevelStart(current);
    SwitchScene(&TheLoadingScene());
  } else {
    OpenSceneOver(*selectBooster, nullptr);  // no map behind it: it draws the level's background
  }
  LogDebug("PauseGameScene: replay\n");
  EndLevel(LevelExitReason::RestartLevel);
}

void PauseGameScene::ExitToMap() {
  if (levelEnding || pendingScene) return;
  levelEnding = true;
  CreateMapLoader();
  SwitchScene(&TheLoadingScene());
  LogDebug("PauseGameScene: back to the map\n");
  EndLevel(LevelExitReason::ExitToMap);
}
