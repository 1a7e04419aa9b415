/*
 * Implements the strip of players with a score on the current level, shared by the level pop-ups
 * derived from this scene. Enter clears the text, resumes, fixes the strip animation's position
 * and lets the derived scene create its character; Leave frees the layout and strip animations.
 * Each Update and UpdateControls reloads and sorts the scores and keeps one message button per
 * row. Dragging inside the border moves scrollOffset along the strip, and ClampFriendStrip keeps
 * it in range. Strip rectangles come from the strip's skeleton once it is acquired, otherwise from
 * layout controls shifted to hang from their anchor. Draw is empty here; derived scenes call
 * DrawFriendRows.
 */
#include "game/scenes/popups/FriendsOnLevelScene.h"

#include <algorithm>
#include <cmath>

#include "Engine/Anim/Animations.h"
#include "Engine/Font/Font.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonText.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/online/GameFacebook.h"
#include "game/online/GameRequests.h"
#include "game/online/Network.h"
#include "game/online/Players.h"
#include "game/scenes/popups/PopupButtons.h"

// ---- The strip's scroll rule ----

float FriendStrip::AvailableLength() const { return tall ? clip.Width() : clip.Height(); }

// The margin before the first row counts again after the last. Tall example: first width 80,
// margin 10, step.x 90, 5 rows gives 80 + 20 + 4*90 = 460; with 0 rows gaps is -1, giving 80 + 20
// - 90 = 10.
float FriendStrip::ContentLength() const {
  // Signed: an empty strip counts minus one step.
  const int gaps = rows - 1;
  if (tall) return first.Width() + 2 * (first.x0 - clip.x0) + (float)gaps * step.x;
  return first.Height() + 2 * (first.y0 - clip.y0) + (float)gaps * step.y;
}

FriendStripScroll ClampFriendStrip(const FriendStrip& strip, Vec2 offset) {
  FriendStripScroll out;
  const float available = strip.AvailableLength(), content = strip.ContentLength();
  // A strip that fits (or a NaN length) returns a zero offset with both flags false.
  if (!(content > available)) return out;
  const float low = available - content;
  float& along = strip.tall ? offset.x : offset.y;
  // Example: available 300, content 460 gives low -160; an offset of -200 becomes -160, so
  // canScrollBack is true and canScrollForward false.
  along = std::clamp(along, low, 0.0f);
  (strip.tall ? offset.y : offset.x) = 0;
  out.offset = offset;
  out.canScrollBack = along < 0;
  out.canScrollForward = along > low;
  return out;
}

// ---- Construction ----

FriendsOnLevelScene::FriendsOnLevelScene(int id, const char* sceneName, std::vector<std::string> resources)
    : BaseScene(id) {
  name = sceneName;
  resourceNames = std::move(resources);
  // The strip's own layout ("friendsonlevel_v" / "_h") backs its rectangles while its animation
  // is missing.
  resourceNames.push_back("friendsonlevel");
  // The callback is removed by this id in the destructor; it reloads only when scores were loaded
  // before, so a scene never shown does not query.
  playersReplacedId_ = OnPlayersReplaced([this] {
    if (!friendScores.empty()) RefreshFriendScores();
  });
}

FriendsOnLevelScene::~FriendsOnLevelScene() { RemovePlayersReplaced(playersReplacedId_); }

bool FriendsOnLevelScene::IsTallScreen() {
  const Vec2 s = SceneScreenSize();
  // A square screen counts as wide.
  return s.y > s.x;
}

float FriendsOnLevelScene::StripScale(Vec2 screen, float dataScale) {
  // The pool reads scene skeletons already scaled to the screen; the root scale makes up the rest,
  // so that one unit of the strip's skeleton is one layout pixel, as in its layout file.
  if (!(dataScale > 0)) return 0.0f;
  return LayoutScale(screen) / dataScale;
}

Vec2 FriendsOnLevelScene::FriendsAnimationPosition(Vec2 screen) {
  // Tall screens put the strip at the bottom centre, wide ones at the right middle: 1080x1920
  // gives (540, 1920).
  if (screen.y > screen.x) return {screen.x / 2, screen.y};
  return {screen.x, screen.y / 2};
}

// ---- Protocol ----

void FriendsOnLevelScene::Enter() {
  sceneText.clear();
  Resume();
  friendsAnimationPos = FriendsAnimationPosition(SceneScreenSize());
  // The position is fixed before the derived scene creates its character.
  CreateCharacterAnimation();
}

void FriendsOnLevelScene::Leave(bool returningToParent) {
  // The layout animation is released before the base leave; the strip animation is freed after it.
  // The character is only stopped, since the derived scene creates it.
  ReleaseLayoutAnimation();
  BaseScene::Leave(returningToParent);
  state = kGone;
  requestedState = kGone;
  ReleaseFriendsAnimation();
  if (characterAnimation) characterAnimation->Stop();
}

void FriendsOnLevelScene::Suspend() {
  messageButtons.clear();
  ReleaseResourceButtons();
}

void FriendsOnLevelScene::Update() {
  BaseScene::Update();
  RebuildFriendButtons();
}

void FriendsOnLevelScene::Draw(const Color&) {}

void FriendsOnLevelScene::OnTouchDown(float x, float y) {
  BaseScene::OnTouchDown(x, y);
  // Message buttons see the press first, and only while rows exist; a button that takes it ends
  // the handler without starting a drag.
  if (!friendScores.empty())
    for (Button* b : messageButtons)
      if (b && b->visible && b->OnTouchDown(x, y)) return;
  pressPoint = {x, y};
  // A drag starts only when the press lands inside the strip's border.
  dragging = StripRect("rect_fol_border").Contains(x, y);
  moved = false;
}

void FriendsOnLevelScene::OnTouchMove(float x, float y) {
  BaseScene::OnTouchMove(x, y);
  for (Button* b : messageButtons)
    if (b && b->visible && b->OnTouchMove(x, y)) return;
  if (!dragging) return;
  // A move to the same point is ignored, so a tap leaves moved false.
  if (x == pressPoint.x && y == pressPoint.y) return;
  // The finger's delta since the last point is added, the cross axis is zeroed and
  // LayoutFriendRows clamps the result; pressPoint then advances, so each move adds only its own
  // step.
  scrollOffset = scrollOffset + Vec2(x - pressPoint.x, y - pressPoint.y);
  if (IsTallScreen())
    scrollOffset.y = 0;
  else
    scrollOffset.x = 0;
  LayoutFriendRows();
  pressPoint = {x, y};
  moved = true;
}

bool FriendsOnLevelScene::IsStripControl(const std::string& n) {
  // rfind at position 0 is a prefix test.
  return n.rfind("rect_fol_", 0) == 0 || n.rfind("fol_", 0) == 0;
}

void FriendsOnLevelScene::PlaceLayout() {
  // Non-strip controls are centred on the screen; strip controls are then moved together.
  CentreLayoutOnScreen(*this, [](const std::string& n) { return !IsStripControl(n); });
  const LayoutControl* anchor = FindControl("rect_fol_anchor");
  if (!anchor) return;
  // Without a strip animation the position is recomputed from the screen, so a size change is
  // followed.
  if (!friendsAnimation) friendsAnimationPos = FriendsAnimationPosition(SceneScreenSize());
  // Example: anchor centre (100,100) and position (540,1920) move every strip control by
  // (440,1820).
  const Vec2 d = friendsAnimationPos - anchor->rect.Center();
  if (d.x == 0 && d.y == 0) return;
  for (LayoutControl& c : layoutControls)
    if (IsStripControl(c.name)) c.rect = FloatRect(c.rect.x0 + d.x, c.rect.y0 + d.y, c.rect.x1 + d.x, c.rect.y1 + d.y);
}

void FriendsOnLevelScene::UpdateControls() {
  PlaceLayout();
  RebuildFriendButtons();
  LayoutFriendRows();
}

void FriendsOnLevelScene::UpdateSocialButton() {
  // The layout context is switched so the button's rectangles come from the strip's own animation.
  // A tall screen gets a blue button with a localised label, a wide one a plain button; an
  // existing button is only placed again.
  RefreshFriendScores();
  SwitchLayoutContext();
  const bool tall = IsTallScreen();
  const std::string normal = tall ? "rect_fol_button_fb" : "fol_button_fb";
  const std::string highlighted = normal + "_hl";
  if (!socialButton) {
    if (tall) {
      ButtonWithNonUniformText* b =
          CreateButtonWithNonUniformText(kSocialConnectButtonId, normal, highlighted, "rect_fol_button_fb_text");
      b->slots[0].text = GetLocalizedString("fol_facebook");
      if (const LayoutControl* face = FindControl("cmn_button_blue")) b->texture = face->texture;
      if (const LayoutControl* face = FindControl("cmn_button_blue_hl")) b->highlightedTexture = face->texture;
      socialButton = b;
    } else {
      socialButton = CreateButton(kSocialConnectButtonId, normal, highlighted, "");
    }
  } else if (auto* b = dynamic_cast<Button*>(socialButton.Get())) {
    PlaceButton(b, normal, highlighted);
  }
  RestoreLayoutContext();
}

void FriendsOnLevelScene::PlayStateAnimation(const TransitionWord& word) {
  if (!friendsAnimation) {
    // The orientation is chosen once; the skeleton keeps it until ReleaseFriendsAnimation.
    const std::string skeleton = IsTallScreen() ? "scene_friendsonlevel_v" : "scene_friendsonlevel_h";
    friendsAnimation = AcquireAnimation(skeleton);
    if (friendsAnimation) {
      friendsAnimation->reusable = false;
      friendsAnimation->position = friendsAnimationPos;
      const float scale = StripScale(SceneScreenSize(), friendsAnimation->DataScale());
      friendsAnimation->SetScale(scale, scale);
      friendsAnimation->Play("", word.animation, word.loop);
      // Advanced by a small step so a pose is applied at once.
      friendsAnimation->AdvanceAndApply(0.01f);
    }
  } else if (friendsAnimation->HasAnimation(word.animation)) {
    // Later calls switch the animation only when the skeleton has it.
    friendsAnimation->SetAnimation(word.animation, word.loop);
  }
  BaseScene::PlayStateAnimation(word);
}

Vec2 FriendsOnLevelScene::GetAnimationPosition() {
  const Vec2 s = SceneScreenSize();
  return {s.x / 2, s.y / 2};
}

// ---- The strip ----

FloatRect FriendsOnLevelScene::StripRect(const std::string& controlName) const {
  // An empty rectangle comes back when neither source has the control; DrawFriendRows then draws
  // nothing.
  if (friendsAnimation) return friendsAnimation->GetSlotRect(controlName, friendsAnimationPos);
  const LayoutControl* c = FindControl(controlName);
  return c ? c->rect : FloatRect();
}

FriendStrip FriendsOnLevelScene::CurrentStrip() const {
  FriendStrip strip;
  strip.tall = IsTallScreen();
  strip.clip = StripRect("rect_fol_clip");
  strip.first = StripRect("rect_fol_friend1");
  // Example: row centres (50,40) and (140,40) give a step of (90,0).
  strip.step = StripRect("rect_fol_friend2").Center() - strip.first.Center();
  strip.rows = (int)friendScores.size();
  return strip;
}

void FriendsOnLevelScene::RefreshFriendScores() {
  // The level name is computed once; scores are reloaded on every call.
  if (levelName.empty()) {
    LevelWithType current;
    GetCurrentLevel(current);
    levelName = current.ToString() + ".lvl";
  }
  friendScores.clear();
  GetLevelPlayerScores(levelName, friendScores);
  // The unrecorded play is added to the local player's row before sorting, so a lost level's score
  // is ranked too.
  CountUnrecordedPlay(friendScores, FindPlayer(GetLocalPlayerId()), PlayedScore());
  // The stable sort keeps tied scores in the table's order.
  std::stable_sort(friendScores.begin(), friendScores.end(),
                   [](const PlayerScore& a, const PlayerScore& b) { return a.score > b.score; });
}

void FriendsOnLevelScene::SwitchLayoutContext() {
  // Only the first switch saves the base's context; a nested switch is ignored, and one restore
  // brings it back.
  if (savedContext_.active) return;
  savedContext_ = {layoutAnimation, layoutAnimationPos, true};
  layoutAnimation = friendsAnimation;
  layoutAnimationPos = friendsAnimationPos;
}

void FriendsOnLevelScene::RestoreLayoutContext() {
  if (!savedContext_.active) return;
  layoutAnimation = savedContext_.animation;
  layoutAnimationPos = savedContext_.position;
  savedContext_ = {};
}

void FriendsOnLevelScene::RebuildFriendButtons() {
  RefreshFriendScores();
  // The list only grows; a button the registry destroyed meanwhile reads null and is made again.
  if (messageButtons.size() < friendScores.size()) messageButtons.resize(friendScores.size());
  // With a strip animation the button face is assumed present; otherwise the layout must hold it,
  // else the rows keep null buttons.
  const bool haveFace = friendsAnimation ? true : FindControl("fol_button_message") != nullptr;
  SwitchLayoutContext();
  for (GUIElementRef<Button>& b : messageButtons)
    if (!b && haveFace) b = CreateButton(kMessageButtonId, "fol_button_message", "fol_button_message_hl", "");
  // Sending lives needs the network, which this game has not: every button stays hidden.
  for (Button* b : messageButtons)
    if (b) b->visible = false;
  RestoreLayoutContext();
}

void FriendsOnLevelScene::LayoutFriendRows() {
  // The offset is clamped against the current row count, so rows that vanished pull it back into
  // range.
  const FriendStripScroll s = ClampFriendStrip(CurrentStrip(), scrollOffset);
  scrollOffset = s.offset;
  canScrollBack = s.canScrollBack;
  canScrollForward = s.canScrollForward;
}

void FriendsOnLevelScene::OnMessageButton(GUIElement* button) {
  // A press that ends on a message button never counts as a drag.
  dragging = false;
  moved = false;
  if (!button) return;
  for (size_t i = 0; i < messageButtons.size() && i < friendScores.size(); ++i) {
    if (messageButtons[i] != button) continue;
    const Player* friendPlayer = friendScores[i].player;
    // Returns silently when the row has no player or there is no network.
    if (!friendPlayer || !Network::IsAvailable()) return;
    const std::string localId = GetLocalPlayerId();
    Player* local = FindPlayer(localId);
    // The cooldown is given in hours: 24 becomes 86400 seconds.
    const int64_t cooldown = (int64_t)(gameplayParams.SendLifeRequestCooldown * 3600.0f);
    if (!local || !local->IsRequestAllowed(*friendPlayer, 0, cooldown)) return;
    PerformGameRequest(GameRequest{"", localId, friendPlayer->Id, "sendlife"});
    return;
  }
}

void FriendsOnLevelScene::DrawFacebookButton() {
  // The icon is drawn only while the social button is shown, in the strip's rectangle.
  if (!socialButton || !socialButton->visible) return;
  const LayoutControl* piece = FindControl("cmn_facebook");
  if (piece) piece->DrawInRect(StripRect("rect_fol_facebook"), Color(1, 1, 1, 1));
}

void FriendsOnLevelScene::PlaceCharacter() {
  if (!characterAnimation || !characterAnimation->IsLoaded()) return;
  const FloatRect r = GetControlRect("rect_character");
  characterAnimation->position = r.Center();
  characterAnimation->Draw(false, Color(1, 1, 1, 1));
}

void FriendsOnLevelScene::ReleaseFriendsAnimation() {
  // Nulled after freeing, so PlayStateAnimation acquires it again and StripRect falls back to the
  // layout.
  FreeAnimation(friendsAnimation);
  friendsAnimation = nullptr;
}

void FriendsOnLevelScene::PrefetchOpeningPictures() {
  BaseScene::PrefetchOpeningPictures();
  // The avatar drawn for friends who have no picture of their own.
  PrefetchTexture(FindTexture("avatar.png"));
}

void FriendsOnLevelScene::DrawFriendRows() {
  if (friendScores.empty()) return;
  const FriendStrip strip = CurrentStrip();
  // A first row of zero size means the strip has no rectangles yet.
  if (strip.first.Width() == 0 && strip.first.Height() == 0) return;
  // The strip's paper behind its rows, its rounded ends kept round along either side of the screen
  // (the picture's corners: 32 of its 128 x 256 pixels).
  if (const LayoutControl* back = FindControl("rect_fol_border"); back && back->texture) {
    const FloatRect border = Normalised(StripRect("rect_fol_border"));
    // Corners as fractions of the picture: 32/128 = 0.25 across and 32/256 = 0.125 down.
    DrawPictureWithCorners(back->texture, border, Vec2(0.25f, 0.125f), Color(1, 1, 1, 1));
    // Logged once shown, and again when it moves: "SCENE: strip players at x0,y0,x1,y1".
    if (state != kShown) {
      // Forgetting the logged place while not shown makes the strip log again each time it
      // reappears.
      stripLogged_.reset();
    } else if (!stripLogged_ || !(*stripLogged_ == border)) {
      stripLogged_ = border;
      LogDebug("%s: strip players at %.0f,%.0f,%.0f,%.0f\n", name.c_str(), border.x0, border.y0, border.x1, border.y1);
    }
  }
  // An empty clip means no scissor is set; either way the previous scissor is restored at the end.
  const bool clipped = strip.clip.Width() != 0 || strip.clip.Height() != 0;
  const FloatRect previous = clipped ? SetScissorRect(strip.clip) : ScissorRect;
  Texture* fallback = FindTexture("avatar.png");
  for (size_t i = 0; i < friendScores.size(); ++i) {
    // Row i sits i steps from the first row, shifted by the scroll offset.
    const Vec2 d = strip.step * (float)i + scrollOffset;
    const FloatRect r(strip.first.x0 + d.x, strip.first.y0 + d.y, strip.first.x1 + d.x, strip.first.y1 + d.y);
    const Player* p = friendScores[i].player;
    // Picture in the top part, the name and the score below it, a little apart and large enough to
    // read: a label's outline and its glyphs reach past the box they are fitted to.
    const float h = r.Height();
    // The picture takes the top 45% of the row and is drawn as a square with its shorter side.
    const FloatRect picture(r.x0, r.y0, r.x1, r.y0 + h * 0.45f);
    // The player's own avatar, else the fallback; a row gets no picture when neither exists.
    if (Texture* t = p && p->Avatar ? p->Avatar : fallback) {
      SetTexture(t);
      const float side = std::min(picture.Width(), picture.Height());
      DrawQuadCentered(picture.Center(), {side, side}, FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
    }
    if (FontsLoaded) {
      SetFontWithOutline(0, Color(1, 1, 1, 1), Color(0, 0, 0, 1), 2.0f);
      const WString name = p ? p->FirstName : WString();
      // A row wholly in view logs its texts ("friend_name.0").
      const bool inView = !clipped || (Normalised(strip.clip).Contains(r.x0, r.y0) && Normalised(strip.clip).Contains(r.x1, r.y1));
      auto place = [&](const char* what, const WString& text, const FloatRect& box) {
        const FittedText fitted = FitTextInRect(text, box);
        DrawFitted(fitted);
        if (inView) LogTextPlacement(*this, what + std::string(".") + std::to_string(i), fitted, box);
      };
      // Name in the band from 47% to 71% of the row, score from 75% to 98%.
      place("friend_name", name, FloatRect(r.x0, r.y0 + h * 0.47f, r.x1, r.y0 + h * 0.71f));
      place("friend_score", Widen(std::to_string(friendScores[i].score)),
            FloatRect(r.x0, r.y0 + h * 0.75f, r.x1, r.y0 + h * 0.98f));
    }
  }
  // Font caches are flushed while the scissor is still set, so queued text is clipped to the
  // strip.
  for (Font* font : Fonts)
    if (font) {
      font->DrawCache(false);
      font->ClearCache(false);
    }
  SetScissorRect(previous);
}
