#pragma once
// Invites the player to connect the game with the social network: two characters, three lines
// on the benefit, the diamond reward and a blue connect button that starts the login. Nothing in
// the game opens it yet; an opener sets `parent` and switches to it (or --popup fbconnect).
#include <functional>
#include <string>
#include <vector>

#include "game/core/scene/BaseScene.h"

class Button;
class ButtonWithText;
class SkeletalAnimation;

class FacebookConnectScene : public BaseScene {
 public:
  static constexpr int kSceneId = 10;
  static constexpr int kConnectId = 3;  // "Facebook"

  FacebookConnectScene();

  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithText> connectButton;  // also the scene's social button
  SkeletalAnimation* waterCharacter = nullptr;
  SkeletalAnimation* airCharacter = nullptr;
  // Asked before a login; Network::IsAvailable when unset. Tests set a fake.
  std::function<bool()> networkCheck;

  void Enter() override;
  void Leave(bool returningToParent) override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;
  void UpdateSocialButton() override;

  void HandleRelease(GUIElement* element);
  void OnConnect();
  // "+" and the reward in diamonds.
  static WString RewardText();
};

FacebookConnectScene& GetFacebookConnectScene();

// ---- Shared with the notification permission pop-up (same layout and characters) ----
namespace fbconnect_art {
// The character of the pooled skeleton `which` (0 water, 1 air) playing its connect animation in
// a loop; null when the skeleton is missing. An absent animation leaves it standing.
SkeletalAnimation* AcquireCharacter(int which);
void ReleaseCharacter(SkeletalAnimation*& character);
// Centred on the rectangle's centre; nothing while the animation is not loaded.
void DrawCharacter(BaseScene& scene, SkeletalAnimation* character, const std::string& rect);
// Whether `over` (the current scene) covers `scene`: its parent, or its parent's parent.
bool CoveredByAnotherPopup(const BaseScene& scene);
}  // namespace fbconnect_art

// Lines read as one paragraph: the non-empty ones joined by blanks.
WString JoinLines(const std::vector<WString>& lines);
