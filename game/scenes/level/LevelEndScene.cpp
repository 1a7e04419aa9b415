/*
 * Shows the outcome of the level that just ran, reading the global current level and board rather
 * than keeping its own copy of the result. Enter resets the per-visit state, and after a win it
 * arms the star timer. Each Update then reveals one earned star per timer expiry through the
 * layout animation, and Draw paints the revealed stars and logs each one once it has fully grown.
 * UpdateControls builds or re-places the buttons, choosing which are visible from the win.
 * HandleRelease routes each release to going on to the map loader, retrying, or logging in.
 * Sharing happens at most once, from either OnBack or Leave, and Leave then destroys every GUI
 * element and nulls the references to them.
 */
#include "game/scenes/level/LevelEndScene.h"

#include <algorithm>
#include <cmath>

#include "Engine/Anim/Animations.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "Engine/Texture/TextureHost.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/StateButton.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneServices.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/online/Backends.h"
#include "game/online/GameNotifications.h"
#include "game/online/Network.h"
#include "game/online/Online.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/level/GameSceneRules.h"
#include "game/scenes/popups/PopupButtons.h"

namespace {
// Built once at namespace scope and handed to CreateOrPlaceTextButton on every UpdateControls,
// which either creates the button or moves it to its layout place.
const TextButtonSpec kNextSpec{LevelEndScene::kNextId, "rect_button_next", "rect_button_next_hl",
                               "cmn_button_green", "cmn_button_green_hl", "rect_button_next_text",
                               "levelend_next"};
const TextButtonSpec kRetryBigSpec{LevelEndScene::kRetryBigId, "rect_button_retry2", "rect_button_retry2_hl",
                                   "cmn_button_green", "cmn_button_green_hl", "rect_button_retry2_text",
                                   "levelend_retry"};

// A pop-up over this scene (or over one over it) is current.
bool CoveredByPopup(const BaseScene* scene) {
  const BaseScene* top = currentScene;
  // Only two levels of parents are checked, so a pop-up opened over a pop-up over a pop-up does
  // not count as covering this scene.
  return top && top != scene && (top->parent == scene || (top->parent && top->parent->parent == scene));
}
}  // namespace

// Registering the instance in the kLevelEnd slot is what lets other code look it up with
// SceneInSlot.
LevelEndScene::LevelEndScene()
    : FriendsOnLevelScene(kSceneId, "scene_levelend", {"common2", "resources", "sb_le", "levelend"}) {
  showDiamondsBar = true;
  showLivesBar = true;
  RegisterSceneSlot(SceneSlot::kLevelEnd, this);
}

LevelEndScene& GetLevelEndScene() {
  // A function-local static, so there is exactly one instance, built on the first call.
  static LevelEndScene scene;
  return scene;
}

bool LevelEndScene::IsWon() { return CurrentField && CurrentField->IsWon(); }

int LevelEndScene::LevelStars() {
  const int score = CurrentLevel.score;
  // The thresholds are tested from the highest down, and reaching a threshold exactly earns it.
  // For example, with gold 5000, silver 3000, complete 1000 and a score of 3200, the result is 2.
  if (score >= CurrentLevel.goldScore) return 3;
  if (score >= CurrentLevel.silverScore) return 2;
  if (score >= CurrentLevel.completeScore) return 1;
  return 0;
}

// ---- Entering and leaving ----

void LevelEndScene::Enter() {
  g_soundHost.QueueMusic(kMenuMusic, kMenuMusicDelayMs);
  // The level is set before the base Enter, so PlayedScore, which checks level.IsValid, sees this
  // visit's level from here on.
  GetCurrentLevel(level);
  const bool won = IsWon();
  // The stars run only after a won level; a lost one leaves nothing armed.
  starTimer = won ? kFirstStarMs : 0.0f;
  starsRevealed = 0;
  for (bool& shown : starShown) shown = false;
  for (bool& logged : starOnScreen) logged = false;
  shared = false;
  visitMs = 0.0f;
  levelName.clear();
  FriendsOnLevelScene::Enter();
  PreloadTextureRange(gameTextureHost.selectBoosterTextures);
  // nextLevel stays valid until the next button uses it or Leave resets it.
  GetNextLevelKey(level, nextLevel);
  LogDebug("LevelEndScene: level %s %s, score %d, %d stars\n", level.ToString().c_str(), won ? "won" : "lost",
           CurrentLevel.score, won ? LevelStars() : 0);
}

void LevelEndScene::PrefetchOpening() {
  FriendsOnLevelScene::PrefetchOpening();
  // The emptiness check keeps the index in range when no backgrounds are loaded.
  if (!gameTextureHost.backgrounds.empty()) PrefetchTexture(gameTextureHost.backgrounds[0]);
  PreloadTextureRange(gameTextureHost.selectBoosterTextures);
}

void LevelEndScene::Resume() {
  FriendsOnLevelScene::Resume();
  if (gameNotifications) gameNotifications->RequestPermissionOnResume(false);
}

void LevelEndScene::Suspend() {
  // Leave calls this too, so the message and resource buttons and any drag never outlive the
  // scene.
  messageButtons.clear();
  ReleaseResourceButtons();
  dragging = false;
}

void LevelEndScene::Leave(bool) {
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  parent = nullptr;
  ReleaseFriendsAnimation();
  if (characterAnimation) {
    FreeAnimation(characterAnimation);
    characterAnimation = nullptr;
  }
  // Must run before DestroyAll, because it reads the share button's visibility and on state.
  ShareResultOnce();
  GUIElementRegistry::DestroyAll();
  // An invalid level makes PlayedScore return 0 until the next Enter.
  level = {-1, 0};
  closeButton = nullptr;
  nextButton = nullptr;
  retrySmallButton = nullptr;
  retryBigButton = nullptr;
  shareButton = nullptr;
  socialButton = nullptr;
  diamondsButton = nullptr;
  addLifeButton = nullptr;
  // Clearing this flag makes the next entry rebuild its controls from scratch.
  controlsCreated = false;
}

void LevelEndScene::CreateCharacterAnimation() {
  const AnimNames names = GetLevelEndCharacterAnimationNames(IsWon());
  // Any previous animation is freed first, so repeated calls hold at most one.
  if (characterAnimation) FreeAnimation(characterAnimation);
  characterAnimation = AcquireAnimation(names.skeleton);
  // A missing character is simply not drawn.
  if (!characterAnimation) return;
  characterAnimation->reusable = false;
  // The animation plays looped, and only if the skeleton has it; otherwise the character stays
  // still.
  if (characterAnimation->HasAnimation(names.animation))
    characterAnimation->Play(names.skin, names.animation, true);
}

int32_t LevelEndScene::PlayedScore() const { return level.IsValid() ? CurrentLevel.score : 0; }

// ---- Per frame ----

void LevelEndScene::UpdateStars(float stepMs) {
  visitMs += stepMs;
  const float before = starTimer;
  starTimer -= stepMs;
  // Only the frame on which the timer crosses from positive to zero or below acts. With 1200 ms
  // and 16 ms steps, the 75th step takes it from 16 to 0, and that step acts.
  if (!(before > 0 && starTimer <= 0)) return;
  // A star due while the scene still appears ends the sequence: the timer is not re-armed.
  if (LevelStars() <= starsRevealed || state != kShown || starsRevealed >= 3) return;
  // Stars are numbered from 1 in names, while starShown is indexed from 0.
  const int star = starsRevealed + 1;
  const std::string animation = "activate_star" + std::to_string(star);
  // A layout without the star's animation shows the star at once.
  if (layoutAnimation && layoutAnimation->HasAnimation(animation)) {
    BaseScene::StartLayoutAnimation({animation.c_str(), 0, false});
    // Called right after starting the activation, so that the looping "active" animation is queued
    // to follow it.
    OnStarAnimationEnd();
  }
  starShown[starsRevealed] = true;
  ++starsRevealed;
  // With three earned stars and no early stop, the stars appear at about 1200, 1700 and 2200 ms
  // into the visit.
  starTimer = kNextStarMs;
  const FloatRect r = GetControlRect("sble_star" + std::to_string(star));
  LogDebug("LevelEndScene: star %d shown at %.0f,%.0f,%.0f,%.0f after %.0f ms\n", star, r.x0, r.y0, r.x1, r.y1,
           visitMs);
}

// Each star once a frame shows it grown to its full size (its activation over), for scripts:
// "LevelEndScene: star N on screen" after that frame's swap.
void LevelEndScene::LogStarsOnScreen() {
  for (int i = 1; i <= 3; ++i) {
    if (!starShown[i - 1] || starOnScreen[i - 1]) continue;
    // A star counts as still growing while its own activation is the current animation and the
    // track has not reached its end; once either stops holding, the star is logged exactly once.
    const bool growing = layoutAnimation && layoutAnimation->GetAnimationName() == "activate_star" + std::to_string(i) &&
                         layoutAnimation->GetTrackTime() < layoutAnimation->GetTrackDuration();
    if (growing) continue;
    starOnScreen[i - 1] = true;
    LogWhenPresented("LevelEndScene: star " + std::to_string(i) + " on screen");
  }
}

void LevelEndScene::OnStarAnimationEnd() {
  // Queued rather than played, so the current activation finishes first; the true argument makes
  // it loop.
  if (layoutAnimation && layoutAnimation->HasAnimation("active")) layoutAnimation->QueueAnimation("active", true, 0);
}

void LevelEndScene::Update() {
  // The stars advance before the base update, using this frame's step.
  UpdateStars(frameStep);
  FriendsOnLevelScene::Update();
  HideSocialButton();
  UpdateResourceButtons();
}

void LevelEndScene::UpdateControls() {
  FriendsOnLevelScene::UpdateControls();
  // While a pop-up covers the scene, no controls are created, placed or shown or hidden, beyond
  // what the base class does.
  if (CoveredByPopup(this)) return;
  const bool won = IsWon();
  CreateOrPlaceCloseButton(*this, closeButton);
  CreateResourceButtons();
  CreateOrPlaceButton(retrySmallButton, kRetrySmallId, "button_retry1", "button_retry1_hl");
  CreateOrPlaceTextButton(*this, nextButton, kNextSpec);
  CreateOrPlaceTextButton(*this, retryBigButton, kRetryBigSpec);
  // The share box is created once per visit and only placed afterwards, so its on/off state
  // survives later calls; it starts on.
  if (!shareButton) {
    shareButton = CreateStateButton(kShareId, "rect_checkbox_share_off", "rect_checkbox_share_on");
    shareButton->isHighlighted = true;  // on when created
  } else {
    PlaceButton(shareButton, "rect_checkbox_share_off", "rect_checkbox_share_on");
  }
  // When the layout has the common checkbox controls, their textures replace the button's own ones
  // for the on and off looks.
  if (const LayoutControl* on = FindControl("cmn_checkbox_on")) shareButton->highlightedTexture = on->texture;
  if (const LayoutControl* off = FindControl("cmn_checkbox_off")) shareButton->texture = off->texture;
  retrySmallButton->visible = won;
  nextButton->visible = won;
  retryBigButton->visible = !won;
  // ShareResultOnce checks this visibility too, so a lost level or a player not logged in never
  // shares.
  shareButton->visible = won && IsFacebookLoggedIn();
  LogButtonRect(*this, "close", closeButton);
  // The cast gives both branches of the conditional the same pointer type.
  LogButtonRect(*this, won ? "next" : "retry", won ? static_cast<GUIElement*>(nextButton) : retryBigButton);
  if (won) LogButtonRect(*this, "retry_small", retrySmallButton);
}

// ---- Input ----

void LevelEndScene::OnTouchUp(float x, float y) { HandleRelease(GUIElementRegistry::TouchUp(x, y)); }

void LevelEndScene::HandleRelease(GUIElement* element) {
  // A release that lands on another scene's element is treated as a release on nothing.
  if (element && element->scene != this) element = nullptr;
  if (HandleResourceButton(element)) return;
  // Once a scene switch is pending, button actions are ignored, but OnMessageButton below still
  // runs.
  if (pendingScene) {
    // The scene is already on its way out; only the strip's bookkeeping is left.
  } else if (Is(element, nextButton)) {
    if (nextLevel.IsValid()) {
      LevelWithType previous;
      GetCurrentLevel(previous);
      SetStoredCurrentLevel(nextLevel);
      SetMapAvatarMove(previous, nextLevel);
      LogDebug("LevelEndScene: next, current level %s\n", nextLevel.ToString().c_str());
      // Cleared so that a second press cannot store the next level or move the avatar again;
      // OnBack still runs either way.
      nextLevel = {-1, 0};
    }
    OnBack();
  } else if (Is(element, closeButton)) {
    OnBack();
  } else if (Is(element, retrySmallButton) || Is(element, retryBigButton)) {
    if (BaseScene* selectBooster = SceneInSlot(SceneSlot::kSelectBooster)) {
      // When no booster-choice scene is registered, the else branch restarts the current level
      // directly through the loading scene.
      OpenSceneOver(*selectBooster, nullptr);  // no map behind it: it draws the level's background
    } else {
      LogDebug("LevelEndScene: no booster choice, the level starts again at once\n");
      LevelWithType current;
      GetCurrentLevel(current);
      PrepareLevelStart(current);
      SwitchScene(&TheLoadingScene());
    }
  } else if (Is(element, socialButton)) {
    if (Network::IsAvailable()) GameFacebook::Login();
  }
  // Runs for every release, including a null element and a release while a switch is pending.
  OnMessageButton(element);
}

bool LevelEndScene::OnBack() {
  // A second back press while a switch is pending does nothing but still reports the back press as
  // handled.
  if (pendingScene) return true;
  ShareResultOnce();
  CreateMapLoader();
  SwitchScene(&TheLoadingScene());
  return true;
}

void LevelEndScene::ShareResultOnce() {
  // The shared flag is reset only by Enter, so it limits sharing to at most once per visit.
  if (shared || !shareButton || !shareButton->visible || !shareButton->IsOn()) return;
  shared = true;
  LevelWithType current;
  GetCurrentLevel(current);
  GameFacebook::ShareLevelResult(current.level, CurrentLevel.score);
}

// ---- Drawing ----

std::string LevelEndScene::MakeSoundName(const std::string& animationName, const std::string& word) {
  std::string sound = FriendsOnLevelScene::MakeSoundName(animationName, word);
  // For the "activate" sound, the last four characters of the base name are replaced with an
  // outcome suffix; for example, "x.ogg" becomes "x_complete.ogg" after a win. Names shorter than
  // four characters are left unchanged.
  if (word == "activate" && sound.size() >= 4) sound = sound.substr(0, sound.size() - 4) + (IsWon() ? "_complete.ogg" : "_failed.ogg");
  return sound;
}

namespace {
// Where a piece is drawn: its slot of the layout animation, else its layout control.
FloatRect PieceRect(BaseScene& scene, const BaseScene::LayoutControl& c, const std::string& piece) {
  if (scene.layoutAnimation) {
    const FloatRect r = scene.layoutAnimation->GetSlotRect(piece, scene.layoutAnimationPos);
    // A slot rect with zero width or height counts as absent, and the control's own rect is used
    // instead.
    if (r.Width() != 0 && r.Height() != 0) return r;
  }
  return c.rect;
}

void DrawPiece(BaseScene& scene, const std::string& piece) {
  // A piece with no layout control draws nothing; the white tint leaves the texture's colours as
  // they are.
  if (const BaseScene::LayoutControl* c = scene.FindControl(piece)) c->DrawInRect(PieceRect(scene, *c, piece), Color(1, 1, 1, 1));
}

// The dark band of the score's pill ("under_score.png", 360 x 90: the band within its light rim
// spans 9..345 by 9..77, its ends rounded with a radius of 30), where the digits stand.
FloatRect ScoreBand(BaseScene& scene) {
  const BaseScene::LayoutControl* c = scene.FindControl("under_score");
  if (!c) return {};
  const FloatRect r = PieceRect(scene, *c, "under_score");
  // The corners are put in order first, so a flipped rect still gives a positive width and height.
  const float x0 = std::min(r.x0, r.x1), x1 = std::max(r.x0, r.x1), y0 = std::min(r.y0, r.y1), y1 = std::max(r.y0, r.y1);
  const float sx = (x1 - x0) / 360.0f, sy = (y1 - y0) / 90.0f;
  // The insets are scaled from the 360 x 90 image. For example, a 720 x 180 rect gives sx = sy =
  // 2, so the band spans x0+68 to x1-68 and y0+28 to y0+144. Without the control the result is an
  // empty rect, and Draw falls back.
  return FloatRect(x0 + 34 * sx, y0 + 14 * sy, x1 - 34 * sx, y0 + 72 * sy);
}
}  // namespace

void LevelEndScene::DrawSparks() {
  // The slot's own colour carries the sparks' fade (the slot is hidden between stars).
  const LayoutControl* sparks = FindControl("sparks1");
  if (!layoutAnimation || !sparks) return;
  const float alpha = layoutAnimation->GetSlotColor("sparks1").a;
  // The negated test also skips the sparks when the alpha is NaN.
  if (!(alpha > 0.01f)) return;
  // Additive blending is restored to alpha blending straight after, so later pieces blend
  // normally.
  SetBlendMode(kBlendModeAdditive);
  sparks->DrawInRect(layoutAnimation->GetSlotRect("sparks1", layoutAnimationPos), Color(1, 1, 1, alpha));
  SetBlendMode(kBlendModeAlpha);
}

void LevelEndScene::Draw(const Color&) {
  // The drawing order sets the layering: the character is placed between "cmn_character_field" and
  // "cmn_character_field_on", and the GUI and the social button are drawn last, on top.
  scene_services::DrawLevelBackground();
  for (const char* piece : {"cmn_mount_medium", "cmn_mount_ribbon", "sble_star_mount"}) DrawPiece(*this, piece);
  const bool won = IsWon();
  const int stars = won ? LevelStars() : 0;
  for (int i = 1; i <= 3; ++i)
    if (i <= stars && starShown[i - 1]) DrawPiece(*this, "sble_star" + std::to_string(i));
  // Called after the stars are drawn, so a star is logged on the frame that shows it fully grown.
  LogStarsOnScreen();
  DrawPopupTitle(*this, GetLocalizedString(won ? "levelend_complete" : "levelend_failed"));
  LogPanelFace(*this, "cmn_mount_medium");
  // A lost level says why, between the character and the retry button.
  if (!won && FindControl("rect_failed_reason")) {
    const char* reason = game_rules::LostReasonKey(CurrentLevel.snapshot.exitReason, CurrentLevel.timeLimit);
    DrawControlText("rect_failed_reason", GetLocalizedString(reason));
  }
  DrawSparks();
  DrawPiece(*this, "cmn_character_field");
  DrawPiece(*this, "under_score");
  DrawControlText("rect_score_header", GetLocalizedString("levelend_score"));
  const FloatRect band = ScoreBand(*this);
  // The score is fitted into the pill's dark band when both the band and "rect_score" exist;
  // otherwise it uses the control's own rect.
  if (band.Width() > 0 && FindControl("rect_score")) {
    ApplyTextStyle("rect_score", false, 1.0f);
    DrawTextInControl(*this, "rect_score", Widen(std::to_string(CurrentLevel.score)), band);
  } else {
    DrawControlText("rect_score", Widen(std::to_string(CurrentLevel.score)));
  }
  PlaceCharacter();
  DrawPiece(*this, "cmn_character_field_on");
  if (shareButton && shareButton->visible) DrawControlText("rect_share_text", GetLocalizedString("levelend_share"));
  DrawFriendRows();
  DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);
  DrawFacebookButton();
}
