#pragma once
// The common base of the pop-ups that show, beside their own content, the strip of players who
// have a score on the current level (the level end and the pre-level booster choice). It owns the
// strip: its rows, the scroll offset the player drags, one message button per row, its own layout
// animation ("scene_friendsonlevel_v" or "_h") and the character the derived scene creates.
#include <optional>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/scene/BaseScene.h"
#include "game/meta/Scores.h"

class Button;
class SkeletalAnimation;

// The strip's scroll rule, apart from the scene. Along x on a tall screen, along y on a wide one.
struct FriendStrip {
  bool tall = false;
  FloatRect clip;    // "rect_fol_clip"
  FloatRect first;   // "rect_fol_friend1"
  Vec2 step;         // centre of "rect_fol_friend2" minus centre of "rect_fol_friend1"
  int rows = 0;

  // The strip's length with `rows` rows, and the clip's length, along the strip.
  float ContentLength() const;
  float AvailableLength() const;
};

struct FriendStripScroll {
  Vec2 offset;
  bool canScrollBack = false;
  bool canScrollForward = false;
};

// Clamps `offset` along the strip (0 across it); a strip that fits is not scrolled at all.
FriendStripScroll ClampFriendStrip(const FriendStrip& strip, Vec2 offset);

class FriendsOnLevelScene : public BaseScene {
 public:
  static constexpr int kMessageButtonId = 90;
  static constexpr int kSocialConnectButtonId = 91;

  FriendsOnLevelScene(int id, const char* sceneName, std::vector<std::string> resources);
  ~FriendsOnLevelScene() override;

  bool dragging = false;
  Vec2 pressPoint;
  bool moved = false;
  Vec2 scrollOffset;
  bool canScrollBack = false;
  bool canScrollForward = false;
  std::string levelName;  // the current level's key + ".lvl", filled on first use
  std::vector<PlayerScore> friendScores;
  std::vector<GUIElementRef<Button>> messageButtons;  // the registry owns them
  SkeletalAnimation* friendsAnimation = nullptr;
  Vec2 friendsAnimationPos;
  SkeletalAnimation* characterAnimation = nullptr;
  WString sceneText;

  void Enter() override;
  void Leave(bool returningToParent) override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  // The layout's pictures and the avatar drawn for a friend without a picture of their own.
  void PrefetchOpeningPictures() override;
  void OnTouchDown(float x, float y) override;
  void OnTouchMove(float x, float y) override;
  void UpdateControls() override;
  void UpdateSocialButton() override;
  void PlayStateAnimation(const TransitionWord& word) override;
  Vec2 GetAnimationPosition() override;
  virtual void CreateCharacterAnimation() {}
  // The score of the play the scene follows, counted in the local player's row where the scores
  // table does not hold it yet (a lost level); 0: none.
  virtual int32_t PlayedScore() const { return 0; }

  // True when the screen is taller than wide.
  static bool IsTallScreen();
  // The root scale of the strip's skeleton, read at `dataScale`: its units become the layout's
  // pixels on `screen` (LayoutScale), as the strip's layout file has them.
  static float StripScale(Vec2 screen, float dataScale);
  // The screen size with its shorter side halved.
  static Vec2 FriendsAnimationPosition(Vec2 screen);

  void RefreshFriendScores();
  void RebuildFriendButtons();
  void LayoutFriendRows();
  void OnMessageButton(GUIElement* button);
  void DrawFacebookButton();
  void PlaceCharacter();
  void ReleaseFriendsAnimation();
  // One row per score: picture, first name and score, clipped to "rect_fol_clip".
  void DrawFriendRows();

  // Places the layout: the scene's square in the middle of the screen, the strip's controls
  // ("rect_fol_..." and "fol_...") hanging from their anchor at the strip animation's position.
  void PlaceLayout();
  static bool IsStripControl(const std::string& controlName);

  // A rectangle of the strip: from the strip's animation when it exists, else from the layout.
  FloatRect StripRect(const std::string& controlName) const;
  FriendStrip CurrentStrip() const;

 protected:
  // The base's layout animation, position and scale while the strip's buttons are laid out
  // against the strip's own animation.
  struct SavedLayoutContext {
    SkeletalAnimation* animation = nullptr;
    Vec2 position;
    bool active = false;
  };
  void SwitchLayoutContext();
  void RestoreLayoutContext();
  SavedLayoutContext savedContext_;
  int playersReplacedId_ = 0;  // rows rebuilt after a login freed the offline player
  std::optional<FloatRect> stripLogged_;  // the strip where it was last logged, while shown
};
