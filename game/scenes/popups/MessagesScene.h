#pragma once
// The messages pop-up: game requests with friends in four tabs (the inbox, send a life, ask for
// a life, invite friends). The request tabs list one row per request; the player ticks rows,
// or all of them, and one button acts on every ticked row.
#include <string>

#include "game/core/scene/BaseScene.h"
#include "game/online/GameFacebook.h"
#include "game/scenes/popups/GameRequestControl.h"

class Button;
class ButtonWithText;
class SkeletalAnimation;
class StateButton;

class MessagesScene : public BaseScene {
 public:
  static constexpr int kSceneId = 15;
  // Control ids: "Close", "MessagesTab", "SendLivesTab", "AskLivesTab", "InviteTab", "Invite",
  // "CheckAll", "Accept".
  static constexpr int kCloseId = 0, kFirstTabId = 30, kInviteId = 34, kCheckAllId = 35, kAcceptId = 36;
  // Tab modes (the control's list modes).
  static constexpr int kInbox = GameRequestControl::kIncoming, kSend = GameRequestControl::kSendLife,
                       kAsk = GameRequestControl::kAskLife, kInviteTab = GameRequestControl::kInvite;
  // The tabs from left to right.
  static constexpr int kTabModes[4] = {kInbox, kSend, kAsk, kInviteTab};

  MessagesScene();

  void Enter() override;
  void Leave(bool returningToParent) override;
  void Resume() override;
  void Suspend() override;
  void Draw(const Color& tint) override;
  void OnTouchDown(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;

  // Opens the pop-up over `over` on the tab `tabMode`; closing returns to `over`.
  void OpenOver(BaseScene* over, int tabMode);
  // The map's choice: the inbox when it holds anything, else "send".
  static int MapOpeningMode();

  void SwitchTab();
  void SetAllChecked(bool checked);
  // A tap on a row's checkbox: toggles an actionable row; handled (true) on any row's box.
  bool OnRowCheckboxTap(Vec2 point);
  // First name and last name of each row fitted to their rectangles; every row shares the
  // smallest scale.
  void FitRowTexts();
  void DrawRow(const GameRequestControl::GRCRow& row, size_t index);

  // "inbox", "send", "ask", "invite".
  static const char* TabName(int mode);
  // The tab index (0-3) of a mode.
  static int TabIndexOf(int mode);

  int mode = kSend;
  float nameScale = 1.0f;
  float textScale = 1.0f;  // the rows' names and details, each fitted at most at nameScale
  GUIElementRef<GameRequestControl> control;
  GUIElementRef<StateButton> tabButtons[4];
  GUIElementRef<StateButton> checkAllButton;
  GUIElementRef<ButtonWithText> actionButton;
  GUIElementRef<ButtonWithText> inviteButton;
  GUIElementRef<Button> closeButton;
  SkeletalAnimation* characterAir = nullptr;
  SkeletalAnimation* characterWater = nullptr;
  PlayerPictures pictures;  // asked for once per player per visit

 private:
  Vec2 TabOffset(int tab) const;
  void PlaceActionCaption();
  void UpdateTabVisibility();
  void ReleaseCharacters();
  // One log line per row (player, tick or countdown), for scripts.
  void LogRows();
};

MessagesScene& GetMessagesScene();
