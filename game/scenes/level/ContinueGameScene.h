#pragma once
// The continue offer over the in-game scene: extra moves (or time on a timed level) for
// diamonds, during play to top up or after a lost level to go on. After a loss it also offers
// the wheel of fortune, and the first time a level is lost it runs the level-fail tutorial.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/board/level/LevelGoalPanel.h"
#include "game/core/scene/BaseScene.h"

class ButtonWithText;

class ContinueGameScene : public BaseScene {
 public:
  static constexpr int kSceneId = 5;
  static constexpr int kCloseButtonId = 0;
  static constexpr int kContinueButtonId = 63;
  static constexpr int kWheelButtonId = 64;
  static constexpr float kTutorialDelayMs = 1500.0f;
  static constexpr const char* kTutorialFile = "_levelfail.lvl";

  ContinueGameScene();
  void Enter() override;
  // Quiet: only the offer goes. Otherwise the level under it is left as well.
  void Leave(bool quiet) override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchDown(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  // Declines the continue: the level ends as lost.
  bool OnBack() override;
  void UpdateControls() override;

  // Opens the offer over the in-game scene, during play or after the level was lost.
  void OpenOver(BaseScene& gameScene, bool duringPlay);
  // The price of this showing: the timed or the moves values, in game or after a loss.
  static int32_t Price(bool duringPlay);
  // Pays and grants the continue; too few diamonds open the shop instead (false).
  bool BuyContinue(bool duringPlay, bool tutorial);
  // The close button: back to play in game, the decline after a loss.
  void Close();
  // The continue button: the purchase, then back to play; the tutorial moves on.
  void Continue();
  void OpenWheel();
  // A press on the wheel button asks the wheel for its opening's pictures, ahead of the tap.
  void OnElementPressed(GUIElement* element) override;
  // The scene's own tutorial runs (it owns the tutorial host's steps).
  bool TutorialRunning() const;
  // What the current step of the scene's tutorial points at.
  std::vector<FloatRect> GetTutorialTargets() const;
  Vec2 GetTutorialPoint() const;
  // "levelfail_tutorial" + the current step's number: the step's character and voice.
  static std::string MakeLevelFailTutorialName();
  // The current step's text: "levelfail_tutorial" + its number, "levelfail_time_tutorial" on a
  // timed level (what ran out is time).
  static std::string LevelFailTextKey();

  bool inGame = false;
  bool showTutorial = false;
  float tutorialDelay = -1.0f;
  GUIElementRef<ButtonWithText> closeButton;
  GUIElementRef<ButtonWithText> continueButton;
  GUIElementRef<ButtonWithText> wheelButton;
  LevelGoalPanel goalPanel;

 private:
  void StartTutorial();
  // A tap beside the buttons reads on through the tutorial's text steps, when pressed with the
  // step's text on the screen.
  void AdvanceTutorialOnTap();
  int tutorialPressStep_ = -1;  // the step whose text was up when the press went down
  bool WheelEnabled() const { return !inGame && !showTutorial; }
};

ContinueGameScene& GetContinueGameScene();

// Test tools for the in-game scene, asked every frame while a board plays: "--popup continue"
// (and other pop-ups) open once the board first waits for input, "--popup continue-lost" opens
// the offer after a loss once the board reaches its end check without the goal. True on the
// frame the pop-up was opened; the board should then stand still under it.
bool OpenDeveloperPopupInLevel(BaseScene& gameScene);
