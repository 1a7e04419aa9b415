#pragma once
// The scene after a main or branch level: completed or failed, the level's stars one after the
// other, the score, a character, the friends' strip, and next, retry and close. The level's
// outcome was recorded when the in-game scene was left; this scene only shows it and never
// records it again.
#include "game/core/model/LevelWithType.h"
#include "game/scenes/popups/FriendsOnLevelScene.h"

class Button;
class ButtonWithText;
class StateButton;

class LevelEndScene : public FriendsOnLevelScene {
 public:
  static constexpr int kSceneId = 12;
  static constexpr int kCloseId = 0;
  static constexpr int kNextId = 25;
  static constexpr int kRetrySmallId = 46;
  static constexpr int kRetryBigId = 47;
  static constexpr int kShareId = 48;
  static constexpr float kFirstStarMs = 1200.0f;
  static constexpr float kNextStarMs = 500.0f;
  static constexpr float kMenuMusicDelayMs = 2500.0f;
  static constexpr const char* kMenuMusic = "music_menu.ogg";

  LevelEndScene();

  GUIElementRef<Button> closeButton;
  GUIElementRef<ButtonWithText> nextButton;
  GUIElementRef<Button> retrySmallButton;
  GUIElementRef<ButtonWithText> retryBigButton;
  GUIElementRef<StateButton> shareButton;

  // The star sequence runs only after a won entry (starTimer > 0 while it waits); armed from the
  // start, every entry sets it again.
  float starTimer = kFirstStarMs;
  bool starShown[3] = {false, false, false};
  bool starOnScreen[3] = {false, false, false};  // "star N on screen" logged
  int starsRevealed = 0;
  LevelWithType level{-1, 0};
  LevelWithType nextLevel{-1, 0};
  // The result went out once this visit.
  bool shared = false;
  // Game time since entering, in ms (for the log).
  float visitMs = 0.0f;

  void Enter() override;
  void PrefetchOpening() override;
  // Leaving takes no account of a return to the parent: the level end opens over none and no
  // scene comes back to it.
  void Leave(bool) override;
  void Resume() override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;
  void UpdateControls() override;
  std::string MakeSoundName(const std::string& animationName, const std::string& word) override;
  void CreateCharacterAnimation() override;
  // The level's score: a lost level is not recorded, and the player's row shows it all the same.
  int32_t PlayedScore() const override;

  // The board's verdict now (false without a board).
  static bool IsWon();
  // Stars of the current level's score: 3 at "GoldScore", 2 at "SilverScore", 1 at
  // "CompleteScore", else 0.
  static int LevelStars();

  // One step of the star sequence (the per-frame part, apart from the base update).
  void UpdateStars(float stepMs);
  void OnStarAnimationEnd();
  void LogStarsOnScreen();
  // The "sparks1" slot of the layout animation, with the slot's fade.
  void DrawSparks();
  // Posts the result when the share box is visible and on, at most once per visit.
  void ShareResultOnce();
  // What a release on `element` does; the scene's OnTouchUp hands the registry's answer here.
  void HandleRelease(GUIElement* element);
};

LevelEndScene& GetLevelEndScene();
