#pragma once
// The wheel of fortune pop-up: eight sectors of prizes, a spin for diamonds (the first one free)
// and a stop that lets the wheel run out onto the prize of sector 0. Lives and diamonds stay on
// the wheel; extra moves or time continue the level the wheel was opened for.
#include <cstdint>
#include <string>

#include "Platform/Types.h"
#include "game/core/scene/BaseScene.h"
#include "game/meta/WheelOfFortune.h"

class ButtonWithText;
class SkeletalAnimation;

class WheelOfFortuneScene : public BaseScene {
 public:
  static constexpr int kSceneId = 28;
  static constexpr int kCloseButtonId = 0;
  static constexpr int kSpinButtonId = 65;
  static constexpr int kToGameButtonId = 66;
  static constexpr const char* kSkeleton = "scene_wheel";
  // The lightning bonus kind a kind-6 prize adds to the board's pending bonuses.
  static constexpr int kPrizeBonusKind = 2;

  WheelOfFortuneScene();
  void Resume() override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;
  // The wheel has no transition of its own: the skeleton turns the wheel instead.
  void PlayStateAnimation(const TransitionWord& word) override;

  // start = a gameplay random number mod 8; the sectors from "WheelReward".
  void FillSectors();
  // Prepares a showing from the continue offer: new sectors, a random pre-rotation and, while
  // no spin has been made, the wheel already turning (its first stop is free). Nothing while a
  // spin is under way.
  void PrepareForOffer();
  // The spin button: pays and starts a spin, or stops the running one; nothing while stopping.
  enum class SpinResult { kIgnored, kStarted, kStopped, kShopOpened };
  SpinResult PressSpin();
  void StartSpin();
  void StopSpin();
  // The end of "rotate_end" (or at once without it): the prize of sector 0.
  void GivePrize();
  // The close and to-game buttons: pending bonuses go onto the board, then back to the parent.
  void CloseWheel();

  // The wheel as it stands, centred in `rect` and scaled to its height (the continue offer's
  // wheel button). Nothing before the wheel has first turned.
  void DrawWheelIn(const FloatRect& rect);

  bool CloseVisible() const { return prizeGiven ? !spinning : !stopping; }
  bool ToGameVisible() const { return prizeGiven && !spinning; }
  int32_t NextSpinPrice() const;

  GUIElementRef<ButtonWithText> closeButton;
  GUIElementRef<ButtonWithText> spinButton;
  GUIElementRef<ButtonWithText> toGameButton;
  WheelSectors sectors{};
  bool spinning = false;
  bool stopping = false;
  int sectorStart = -1;
  int spins = 0;  // since the program started; prices the next spin
  bool prizeGiven = false;
  SkeletalAnimation* wheelAnimation = nullptr;
  Vec2 wheelPosition;
  float spinAngle = 0;  // degrees the loop is turned on at the start of a spin

 private:
  void PlaceWheel();
  void DrawWheelAt(Vec2 centre, float scale);
  void GiveLevelPrize(int32_t kind);
  bool runOutDone_ = false;  // "rotate_end" has reached its end
  // What the skeleton is drawn at for its sectors to fill "rect_wheel": it is loaded at the
  // window's longer side in a tall window, the layouts at its shorter one.
  float wheelFit_ = 1.0f;
};

WheelOfFortuneScene& GetWheelOfFortuneScene();
