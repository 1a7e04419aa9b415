#pragma once
// Sound, music and full screen. Sound and music switch at once and are saved; full screen leaves
// every scene, rebuilds the window and the skeletal animations, and comes back on the map through
// the loading scene. The opener sets `parent`.
#include "game/core/scene/BaseScene.h"

class Button;
class StateButton;

class SettingsScene : public BaseScene {
 public:
  static constexpr int kSceneId = 23;
  static constexpr int kSoundId = 55;
  static constexpr int kMusicId = 56;
  static constexpr int kFullScreenId = 58;

  SettingsScene();

  GUIElementRef<Button> closeButton;
  GUIElementRef<Button> soundButton;
  GUIElementRef<Button> musicButton;
  GUIElementRef<StateButton> fullScreenButton;

  void Suspend() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  void HandleRelease(GUIElement* element, Vec2 point);
  // Flips "FullScreen" and comes back on the map (see the header).
  void ToggleFullScreen();
};

SettingsScene& GetSettingsScene();

// Every skeletal animation goes: effects, the playing-animation registry (the tutorial character
// among them), the scenes' animations and the board first, since they point into the pools; then
// the pools themselves.
void ReleaseAllSkeletalAnimations();
