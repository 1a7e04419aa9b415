#pragma once
// The daily-bonus pop-up: a row of day cells, the claim of the claimable day with its
// animation, and otherwise the time until the next day. While a day is claimable it cannot be
// closed.
#include <string>

#include "Platform/Types.h"
#include "game/core/scene/BaseScene.h"
#include "game/meta/DailyBonus.h"

class Button;
class ButtonWithNonUniformText;

class DailyBonusScene : public BaseScene {
 public:
  static constexpr int kSceneId = 7;
  static constexpr int kClaimButtonId = 10;
  static constexpr int kActiveDayButtonId = 11;

  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithNonUniformText> claimButton;
  GUIElementRef<Button> activeDayButton;
  int activeDay = -1;  // position of the claimable day; may name no day at all

  // The claimed day as it was claimed: the last day's claim starts a new sequence at once, but
  // its cell stays until the animation ends.
  bool claimPlaying = false;
  int claimedDay = -1;
  DailyBonus claimedCell;

  DailyBonusScene();
  void Resume() override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  // Offset of day `dayNumber` (from 1) from the first cell.
  Vec2 GetCellOffset(int dayNumber) const;
  void DrawCell(int position);
  void DrawClaimEffect(Vec2 offset);
  void OnClaimAnimationDone();
  // The countdown line: the localised words, a blank and the time left.
  static WString CountdownText(int32_t seconds);

 private:
  bool DayExists(int position) const;
  const DailyBonus& CellDay(int position) const;
  void DrawPieceAt(const std::string& controlName, Vec2 offset);
  void LogButtons();
  bool buttonsLogged = false;
};

DailyBonusScene& GetDailyBonusScene();
