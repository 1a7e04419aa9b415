/*
 * A pre-level pop-up where the player starts the level and may watch a "StartBonus" video for one
 * random start booster. Enter reloads the current level by key, going back to the map if it does
 * not load, then loads textures and music and resets the play and video flags. Leave hands the
 * chosen booster to the level only when play was pressed, then tears down buttons and animations.
 * Update rebuilds the controls each frame and runs a one-shot wait: PlayOnce sets a layout
 * animation and a member callback, and Update calls the callback once that animation ends or is
 * replaced. The video path runs RequestVideo, then the ad host, then OnVideoCompleted or
 * OnVideoFailed, with `videoPending` blocking repeat requests.
 */
#include "game/scenes/popups/SelectBoosterScene.h"

#include <algorithm>
#include <string>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureBinding.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "Platform/Random.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/board/level/LevelByKey.h"
#include "game/board/running/LevelGoals.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneServices.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/meta/BoosterBalance.h"
#include "game/meta/BoosterHost.h"
#include "game/online/Backends.h"
#include "game/online/GameFacebook.h"
#include "game/online/Funnel.h"
#include "game/online/GameAdHost.h"
#include "game/online/GameNotifications.h"
#include "game/online/Network.h"
#include "game/online/Player.h"
#include "game/online/Players.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/popups/PopupLayout.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {
constexpr const char* kSelectBoosterLogName = "SelectBoosterScene";
// Passed as-is to the event bus: the spend target in NotifyBoosterUsed and the money source in
// NotifyBoosterAdded.
constexpr int kSpendTargetLevel = 5;
constexpr int kMoneySourceVideo = 12;

// Stretches the whole texture (0..1 coordinates) over the rect with a white tint; a null texture
// draws nothing.
void DrawTextureInRect(Texture* texture, const FloatRect& r) {
  if (!texture) return;
  SetTexture(texture);
  DrawQuadCentered(r.Center(), {r.Width(), r.Height()}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
}

// A layout piece whose picture is not in the data set is left out rather than drawn blank.
void DrawPiece(BaseScene& scene, const char* name) {
  const BaseScene::LayoutControl* c = scene.FindControl(name);
  if (c && c->texture) scene.DrawControl(name);
}

// One log shared by every placement; DestroyButtons clears it, so a new set of buttons is logged
// again.
ButtonRectLog& RectLog() {
  static ButtonRectLog log;
  return log;
}
}  // namespace

const std::vector<int>& LevelStartBoosters() { return CurrentLevel.snapshot.startBoosters; }

SelectBoosterScene::SelectBoosterScene()
    : FriendsOnLevelScene(kSceneId, "scene_selectbooster", {"common2", "resources", "sb_le", "selectbooster"}) {
  showDiamondsBar = showLivesBar = true;
  RegisterSceneSlot(SceneSlot::kSelectBooster, this);
  // The handlers capture `this` and are registered once, when the singleton is built.
  gameAdHost.SetPlacementHandlers(kPlacementStartBonus, {[this] { OnVideoCompleted(); }, [this] { OnVideoFailed(); }});
}

SelectBoosterScene& GetSelectBoosterScene() {
  static SelectBoosterScene scene;
  return scene;
}

WString SelectBoosterScene::VideoLockedText() {
  int level = -1;
  // Keeps the smallest non-negative unlock level among the video offer boosters: unlocks of 8, -1
  // and 5 give 5. -1 means none has one.
  for (int n = 0; n < CountVideoOfferBoosters(); ++n) {
    const int unlock = BoosterUnlockLevel(VideoOfferBooster(n));
    if (unlock >= 0 && (level < 0 || unlock < level)) level = unlock;
  }
  // With no unlock level at all, the "later" text is used instead of a number.
  if (level < 0) return GetLocalizedString("selectbooster_video_locked_later");
  return ReplaceFirstPercentI(GetLocalizedString("selectbooster_video_locked"), level);
}

WString SelectBoosterScene::HeaderText(const LevelWithType& level) {
  // A branch reads as its mount does ("Level 7+"), apart from the main level.
  return ReplaceFirstPercentI(GetLocalizedString("selectbooster_level"), Widen(level.Label()));
}

// ---- Protocol ----

const char* SelectBoosterScene::MusicForLevel(int level) {
  // Even levels get track 2 and odd levels track 1: level 4 plays "music_gameplay2.ogg", level 7
  // "music_gameplay1.ogg".
  return level % 2 == 0 ? "music_gameplay2.ogg" : "music_gameplay1.ogg";
}

void SelectBoosterScene::PrefetchOpening() {
  FriendsOnLevelScene::PrefetchOpening();
  // The same choice Enter plays, so the prefetched track is the one that starts.
  g_soundHost.PrefetchMusic(MusicForLevel(CurrentLevelKey().level));
}

void SelectBoosterScene::PrefetchOpeningPictures() {
  FriendsOnLevelScene::PrefetchOpeningPictures();
  PreloadTextureRange(gameTextureHost.selectBoosterTextures);
  if (TextureAtlas* obstacles = FindAtlas("obstacles")) PrefetchTexture(obstacles->page);
  PrefetchAtlasPages("characters");  // the fire character beside the stars
}

void SelectBoosterScene::Enter() {
  AddResourceBarLayoutWhenShipped(*this);
  const LevelWithType key = CurrentLevelKey();
  // Retry and replay come here with the level played: its file is read afresh (which also
  // drops the last level's start rules). One that does not load never becomes a board built
  // from defaults.
  if (!LoadLevelByKey(key)) {
    LogDebug("SelectBoosterScene: level %s did not load; back to the map\n", key.ToString().c_str());
    CreateMapLoader();
    SwitchScene(&TheLoadingScene());
    return;
  }
  // Texture setup runs only after a successful load, because it reads the loaded level's field
  // texture.
  gameTextureHost.UnloadTextures();
  gameTextureHost.LoadObstacleAtlas();
  gameTextureHost.LoadLevelTextures(CurrentLevel.fieldTexture);
  gameTextureHost.LoadBoosterTextures();
  // The background index is the level minus one, floored at 0: levels 1 and 2 both give 0, level 3
  // gives 1.
  gameTextureHost.backgroundIndex = std::max(0, key.level - 1);
  MoveOfflineScores();  // saves "scores.txt" when a score moved
  levelName.clear();    // the strip reads the level entered now
  FriendsOnLevelScene::Enter();
  PreloadTextureRange(gameTextureHost.selectBoosterTextures);
  // Reset on every entry; `videoBoosterGranted` is not reset here, so a booster granted before a
  // close or back survives into the next entry.
  playEnabled = true;
  videoPending = false;
  const char* music = MusicForLevel(key.level);
  g_soundHost.LoadMusic(music);
  g_soundHost.PlayMusic(music);
  LogDebug("SelectBoosterScene: level %s, play%s\n", key.ToString().c_str(),
           videoBoosterGranted ? " alone, booster kept" : " and video");
}

void SelectBoosterScene::Leave(bool returningToParent) {
  // Only a play hands over the booster and clears the grant; leaving any other way keeps both for
  // the next entry.
  if (playPressed) {
    // `kNoBooster` is the no-choice mark; only values below it are valid boosters.
    if (chosenBooster < kNoBooster) {
      AddStartBooster((int32_t)chosenBooster);
      GameEventBus::NotifyBoosterUsed((int32_t)chosenBooster, 1, kSpendTargetLevel, CurrentLevelKey());
      LogDebug("SelectBoosterScene: booster %u goes to the level\n", chosenBooster);
    }
    chosenBooster = kNoBooster;
    videoBoosterGranted = false;
  }
  // Drops any pending wait, so no callback runs after leaving.
  waitingAnimation.clear();
  waitingDone = nullptr;
  FriendsOnLevelScene::Leave(returningToParent);
  ReleaseLayoutAnimation();
  if (characterAnimation) characterAnimation->Stop();
  gameTextureHost.levelTextures.clear();
  DestroyButtons();
  // `socialButton` is only nulled here, not queued for deletion with the others.
  socialButton = nullptr;
}

void SelectBoosterScene::DestroyButtons() {
  // The buttons are queued for deletion rather than deleted at once, and the references are nulled
  // at once.
  for (GUIElement* e : {static_cast<GUIElement*>(playButton), static_cast<GUIElement*>(videoButton),
                        static_cast<GUIElement*>(thirdControl), static_cast<GUIElement*>(closeButton)})
    GUIElementRegistry::QueueDeletion(e);
  playButton = videoButton = nullptr;
  thirdControl = nullptr;
  closeButton = nullptr;
  ReleaseResourceButtons();
  RectLog().Clear();
}

void SelectBoosterScene::Resume() {
  FriendsOnLevelScene::Resume();
  if (gameNotifications) gameNotifications->RequestPermissionOnResume(true);
  // Each resume clears `playPressed`, so only a play pressed after it counts in Leave.
  playPressed = false;
}

void SelectBoosterScene::Update() {
  FriendsOnLevelScene::Update();
  UpdateResourceButtons();
  // Runs every frame; buttons that already exist are only placed again.
  UpdateControls();
  if (!waitingDone) return;
  // The wait is over when there is no layout animation, when another animation has replaced the
  // awaited one, or when the track time reaches its duration.
  const bool over = !layoutAnimation || layoutAnimation->GetAnimationName() != waitingAnimation ||
                    layoutAnimation->GetTrackTime() >= layoutAnimation->GetTrackDuration();
  if (!over) return;
  // The callback is cleared before it is called, so a callback that starts a new PlayOnce keeps
  // its new wait.
  auto done = waitingDone;
  waitingDone = nullptr;
  waitingAnimation.clear();
  (this->*done)();
}

void SelectBoosterScene::UpdateControls() {
  FriendsOnLevelScene::UpdateControls();
  CreateOrPlaceButton(closeButton, kCloseButtonId, "cmn_button_close", "cmn_button_close_hl");
  CreateResourceButtons();
  const bool alone = videoBoosterGranted;
  // On a layout change both text buttons are queued for deletion and nulled, so they are made
  // again with the other layout's rects.
  if (alone != playAloneLayout) {
    for (ButtonWithText* b : {playButton.Get(), videoButton.Get()}) GUIElementRegistry::QueueDeletion(b);
    playButton = videoButton = nullptr;
    playAloneLayout = alone;
  }
  const WString play = GetLocalizedString("selectbooster_play");
  if (alone) {
    CreateOrPlaceTextButton(*this, playButton, kPlayButtonId, "rect_button_play_alone", "rect_button_play_alone_hl",
                            "cmn_button_green", "cmn_button_green_hl", play, "rect_button_play_alone_text",
                            "rect_button_play_alone_hl_text");
  } else {
    CreateOrPlaceTextButton(*this, playButton, kPlayButtonId, "rect_button_play", "rect_button_play_hl",
                            "cmn_button_green", "cmn_button_green_hl", play, "rect_button_play_text",
                            "rect_button_play_hl_text");
    CreateOrPlaceTextButton(*this, videoButton, kVideoButtonId, "rect_button_video", "rect_button_video_hl",
                            "cmn_button_blue", "cmn_button_blue_hl", GetLocalizedString("selectbooster_video"),
                            "rect_button_video_text", "rect_button_video_hl_text");
  }
  // `thirdControl` is only shown or hidden here; both hide once the video booster is granted.
  if (videoButton) videoButton->visible = !videoBoosterGranted;
  if (thirdControl) thirdControl->visible = !videoBoosterGranted;
  // Logged once the pop-up stands still (the buttons ride its appearing animation).
  if (!AtRest()) return;
  RectLog().Log(kSelectBoosterLogName, "close", closeButton);
  RectLog().Log(kSelectBoosterLogName, "play", playButton);
  if (videoButton) RectLog().Log(kSelectBoosterLogName, "video", videoButton);
}

void SelectBoosterScene::CreateCharacterAnimation() {
  // Made once; Leave only stops it, so a later entry reuses the same animation.
  if (characterAnimation) return;
  characterAnimation = PlayAnimation("character_fire", "", "active_selectbooster", true);
}

// ---- Input ----

void SelectBoosterScene::OnTouchDown(float x, float y) { FriendsOnLevelScene::OnTouchDown(x, y); }

void SelectBoosterScene::OnTouchUp(float x, float y) {
  GUIElement* released = GUIElementRegistry::TouchUp(x, y);
  if (HandleResourceButton(released)) return;
  bool advancesTutorial = false;
  if (released && released == playButton) {
    // With play disabled (during the reward animation) the press does not start the level, but the
    // tutorial still advances.
    if (playEnabled) {
      CreateLevelLoader();
      SwitchScene(&TheLoadingScene());
      LogFunnelBoosterStart(CurrentLevelKey());
      playPressed = true;
      LogDebug("SelectBoosterScene: play\n");
    }
    advancesTutorial = true;
  } else if (released && released == videoButton) {
    // Ignored while a video is pending or a booster is already granted.
    if (!videoPending && !videoBoosterGranted) {
      if (boosterHost.IsAnyStartBoosterUnlocked()) {
        RequestVideo();
      } else {
        LogDebug("SelectBoosterScene: no start booster unlocked, the video is locked\n");
        // The lock wobble plays once and then returns the layout to "active".
        PlayOnce("video_lock_click", &SelectBoosterScene::BackToActive);
        // The wobble alone says nothing: the notice tells when the free booster opens.
        ShowMessageBox(ToUtf8(GetLocalizedString("selectbooster_video_locked_title")), ToUtf8(VideoLockedText()));
      }
    }
    advancesTutorial = true;
  } else if (released && released == closeButton) {
    OnBack();
    advancesTutorial = true;
  } else if (released && released == socialButton) {
    // The social button starts a login only when online, and it does not advance the tutorial.
    if (Network::IsAvailable()) GameFacebook::Login();
  }
  // Only play, video and close presses advance the tutorial, and only while its step is current.
  if (advancesTutorial && TutorialHost::IsStepCurrent()) {
    TutorialHost::NextStep();
    TutorialHost::CompleteStartBoosterTutorial();
  }
  // Every release goes on to OnMessageButton, a null one included.
  OnMessageButton(released);
}

bool SelectBoosterScene::OnBack() {
  const LevelWithType key = CurrentLevelKey();
  // The avatar move is from the current level to itself before the map loader is made.
  SetMapAvatarMove(key, key);
  CreateMapLoader();
  SwitchScene(&TheLoadingScene());
  return true;
}

// ---- The video ----

void SelectBoosterScene::RequestVideo() {
  // A set `networkCheck` hook takes the place of the network check.
  const bool online = networkCheck ? networkCheck() : Network::IsAvailable();
  if (!online) return;
  GameEventBus::NotifyRewardedVideoStarted(CurrentLevelKey(), kPlacementStartBonus);
  gameAdHost.ShowAd(kPlacementStartBonus);  // asks for "StartBonus" and re-arms the video timer
  // Set after ShowAd; OnVideoCompleted and OnVideoFailed clear it.
  videoPending = true;
}

void SelectBoosterScene::OnVideoCompleted() {
  // Play stays disabled until the reward animation ends, when OnRewardAnimationDone enables it.
  playEnabled = false;
  PlayOnce("booster_after_video", &SelectBoosterScene::OnRewardAnimationDone);
  // The index is the random value modulo the offer count: 3 offers and a roll of 7 pick index 1.
  chosenBooster = (uint32_t)VideoOfferBooster(GameRand() % CountVideoOfferBoosters());
  videoPending = false;
  videoBoosterGranted = true;
  // Hidden at once; the next UpdateControls switches to the play-alone layout.
  if (videoButton) videoButton->visible = false;
  const LevelWithType key = CurrentLevelKey();
  GameEventBus::BroadcastRewardedVideoWatched(key, kPlacementStartBonus);
  GameEventBus::NotifyBoosterAdded((int32_t)chosenBooster, 1, kMoneySourceVideo, key);
  LogDebug("SelectBoosterScene: the video gave booster %u\n", chosenBooster);
}

void SelectBoosterScene::OnVideoFailed() {
  videoPending = false;
  GameEventBus::BroadcastRewardedVideoFailed(CurrentLevelKey(), kPlacementStartBonus);
}

void SelectBoosterScene::OnRewardAnimationDone() {
  playEnabled = true;
  BackToActive();
}

void SelectBoosterScene::BackToActive() {
  if (layoutAnimation && layoutAnimation->HasAnimation("active")) layoutAnimation->SetAnimation("active", true);
}

void SelectBoosterScene::PlayOnce(const char* animationName, void (SelectBoosterScene::*done)()) {
  // If the animation is missing, the callback runs at once and nothing waits.
  if (!layoutAnimation || !layoutAnimation->HasAnimation(animationName)) {
    LogDebug("SelectBoosterScene: no \"%s\" to play; done at once\n", animationName);
    (this->*done)();
    return;
  }
  // Played without looping; a second PlayOnce replaces this wait, and the earlier callback is
  // dropped.
  layoutAnimation->SetAnimation(animationName, false);
  waitingAnimation = animationName;
  waitingDone = done;
}

// ---- Drawing ----

PlayerScore SelectBoosterScene::FriendToBeat() const {
  PlayerScore out;
  const std::string level = CurrentLevelKey().ToString() + ".lvl";
  GetScoreToBeat(level, CurrentLevel.completeScore, CurrentLevel.silverScore, CurrentLevel.goldScore, out);
  // The scores host may answer with the player's own row; that is nobody to beat.
  if (out.player && out.player->Id == GetLocalPlayerId()) out.player = nullptr;
  return out;
}

void SelectBoosterScene::DrawFriendToBeat() {
  const PlayerScore target = FriendToBeat();
  if (!target.player) return;
  DrawPiece(*this, "target_icon_mount");
  DrawTextureInRect(target.player->Avatar ? target.player->Avatar : gameTextureHost.avatar,
                    GetControlRect("rect_target_icon"));
  const Level& l = CurrentLevel;
  // Only an exact match with a threshold draws a star, gold checked first; a score equal to no
  // threshold draws none.
  if (target.score == l.goldScore) DrawPiece(*this, "target_star3");
  else if (target.score == l.silverScore) DrawPiece(*this, "target_star2");
  else if (target.score == l.completeScore) DrawPiece(*this, "target_star1");
  DrawFittedText(*this, "rect_target_header", GetLocalizedString("selectbooster_target"));
  DrawFittedText(*this, "rect_target_text", target.player->FirstName + u" " + Widen(std::to_string(target.score)));
}

void SelectBoosterScene::DrawStars() {
  DrawPiece(*this, "sble_star_mount");
  const int32_t best = GetPlayerScore(GetLocalPlayerId(), CurrentLevelKey().ToString() + ".lvl");
  const Level& l = CurrentLevel;
  // Each star is checked on its own, and a star whose threshold is 0 or less is not drawn.
  if (best >= l.goldScore && l.goldScore > 0) DrawPiece(*this, "sble_star3");
  if (best >= l.silverScore && l.silverScore > 0) DrawPiece(*this, "sble_star2");
  if (best >= l.completeScore && l.completeScore > 0) DrawPiece(*this, "sble_star1");
}

void SelectBoosterScene::DrawChosenBooster() {
  // Drawn only when some start booster is unlocked, a valid booster is chosen and it came from the
  // video.
  if (!boosterHost.IsAnyStartBoosterUnlocked() || chosenBooster >= kNoBooster || !videoBoosterGranted) return;
  // A level with a time limit asks for the booster texture's timed form.
  const bool timed = CurrentLevel.timeLimit > 0;
  DrawTextureInRect(gameTextureHost.GetBoosterTexture((int)chosenBooster, true, timed), GetControlRect("rect_booster"));
  DrawFittedText(*this, "rect_booster_text", GetLocalizedString(kBoosterKinds[chosenBooster].descKey));
}

void SelectBoosterScene::DrawBackground(const Color& tint) {
  if (parent) {
    BaseScene::DrawBackground(tint);
    return;
  }
  // A retry or a replay comes without the map behind: the level's background, dimmed.
  scene_services::DrawLevelBackground();
  scene_services::DrawDimmingQuad(DimmingAlpha());
}

void SelectBoosterScene::Draw(const Color&) {
  // Pieces without a texture are skipped by DrawPiece.
  for (const char* piece : {"cmn_mount_medium", "cmn_mount_ribbon", "level_mount"}) DrawPiece(*this, piece);
  LogPanelFace(*this, "cmn_mount_medium");
  DrawPopupTitle(*this, HeaderText(CurrentLevelKey()));
  DrawPiece(*this, "cmn_character_field");
  DrawFriendToBeat();
  DrawStars();
  PlaceCharacter();
  // Drawn after PlaceCharacter, so this piece lies over the character.
  DrawPiece(*this, "cmn_character_field_on");
  DrawChosenBooster();
  DrawResourceCounters();
  // The buttons are drawn after the booster and counters, and the Facebook button and friend rows
  // come last, on top.
  GUIElementRegistry::Draw(this, 0);
  DrawFacebookButton();
  DrawFriendRows();
}
