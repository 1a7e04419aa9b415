#pragma once
// The pop-up between the level map and a level: the level, the player's stars on it, the friend
// to beat, the friends' strip, and one free start booster for a rewarded video. Play loads the
// level; the booster won by the video reaches it through LevelStartBoosters.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/BoosterKinds.h"
#include "game/core/model/LevelWithType.h"
#include "game/meta/Scores.h"
#include "game/scenes/popups/FriendsOnLevelScene.h"

class ButtonWithText;

// The booster ids the next level applies at its start (the level loader reads them).
const std::vector<int>& LevelStartBoosters();

class SelectBoosterScene : public FriendsOnLevelScene {
 public:
  static constexpr int kSceneId = 22;
  static constexpr uint32_t kNoBooster = (uint32_t)::kNoBooster;
  static constexpr int kCloseButtonId = 0;
  static constexpr int kPlayButtonId = 50;
  static constexpr int kVideoButtonId = 51;
  static constexpr int kPlacementStartBonus = 0;

  GUIElementRef<ButtonWithText> playButton;
  GUIElementRef<ButtonWithText> videoButton;
  GUIElementRef<GUIElement> thirdControl;  // never made in this game
  GUIElementRef<Button> closeButton;
  bool playPressed = false;
  bool videoPending = false;
  bool videoBoosterGranted = false;
  bool playEnabled = false;
  uint32_t chosenBooster = kNoBooster;
  bool playAloneLayout = false;  // the layout the buttons were made in
  // The network check of the video; tests replace it.
  std::function<bool()> networkCheck;

  SelectBoosterScene();
  void Enter() override;
  void PrefetchOpening() override;
  void PrefetchOpeningPictures() override;
  // The music the choice plays for a level.
  static const char* MusicForLevel(int level);
  void Leave(bool returningToParent) override;
  void Resume() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void DrawBackground(const Color& tint) override;
  // Over the map, or over the level's background when a retry comes without it.
  bool CoversAScene() const override { return true; }
  void OnTouchDown(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;
  void CreateCharacterAnimation() override;

  void RequestVideo();
  void OnVideoCompleted();
  void OnVideoFailed();
  void OnRewardAnimationDone();

  // The header: "selectbooster_level" with the level number in place of its first "%i".
  static WString HeaderText(const LevelWithType& level);
  // The notice of a press on the video while no start booster is unlocked: the level that opens one.
  static WString VideoLockedText();
  // The friend to beat on the current level (player null when there is none).
  PlayerScore FriendToBeat() const;

 private:
  // Plays a state of the layout animation once, then `done`; at once when the animation or the
  // state is missing, so nothing ever waits on it.
  void PlayOnce(const char* animationName, void (SelectBoosterScene::*done)());
  std::string waitingAnimation;
  void (SelectBoosterScene::*waitingDone)() = nullptr;
  void BackToActive();
  void DestroyButtons();
  void DrawStars();
  void DrawFriendToBeat();
  void DrawChosenBooster();
};

SelectBoosterScene& GetSelectBoosterScene();
