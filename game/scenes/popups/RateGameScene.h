#pragma once
// Asks the player to rate the game, or, in survey mode, to answer a survey for diamonds. Opening
// it clears its counter ("RateCount" or "SurveyCount"); the action sets the counter to -1, so the
// prompt never comes again. The opener sets `parent`, and may choose the mode.
#include "game/core/scene/BaseScene.h"

class Button;
class ButtonWithText;
class SkeletalAnimation;

class RateGameScene : public BaseScene {
 public:
  static constexpr int kSceneId = 19;
  static constexpr int kActionId = 49;

  RateGameScene();

  // Set by the opener before the switch; -1 lets the scene ask the settings' rule for the
  // current level.
  int requestedMode = -1;  // 0 rate, 1 survey
  bool surveyMode = false;
  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithText> actionButton;
  SkeletalAnimation* airCharacter = nullptr;
  SkeletalAnimation* waterCharacter = nullptr;

  void Enter() override;
  void Leave(bool returningToParent) override;
  void Resume() override;
  void Suspend() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  void HandleRelease(GUIElement* element, Vec2 point);
  void OnAction();

  // Opens the scene over `over` in the given mode.
  void OpenOver(BaseScene& over, bool survey);
};

RateGameScene& GetRateGameScene();
