#pragma once
// The pause pop-up over the in-game scene: resume, replay, back to the map, and the sound and
// music switches. The opener sets `parent` to the in-game scene and switches here. Replay and map
// end the level: leaving this scene for anything but its parent leaves the level too, so the
// in-game scene records the visit once, as it is left.
#include "game/core/scene/BaseScene.h"

class Button;
class ButtonWithText;

class PauseGameScene : public BaseScene {
 public:
  static constexpr int kSceneId = 18;
  static constexpr int kResumeId = 52;
  static constexpr int kReplayId = 53;
  static constexpr int kMapId = 45;
  static constexpr int kSoundId = 55;
  static constexpr int kMusicId = 56;

  PauseGameScene();

  GUIElementRef<ButtonWithText> resumeButton;
  GUIElementRef<Button> replayButton;
  GUIElementRef<Button> mapButton;
  GUIElementRef<Button> soundButton;
  GUIElementRef<Button> musicButton;
  // Replay or map was chosen: the level is ending and later presses do nothing.
  bool levelEnding = false;

  void Enter() override;
  void Leave(bool returningToParent) override;
  void Suspend() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  // What a release on `element` does (OnTouchUp hands the registry's answer here).
  void HandleRelease(GUIElement* element);
  void Replay();
  void ExitToMap();
};

PauseGameScene& GetPauseGameScene();
