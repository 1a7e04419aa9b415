#pragma once
// Services many scenes share: the animated diamonds and lives counters of the resource bar, the
// start-up step that builds every scene's layout and the scenes the resource buttons open.
#include <string>

#include "Platform/Types.h"
#include "game/core/model/LevelWithType.h"

class BaseScene;
class SkeletalAnimation;

// ---- Well-known scenes ----
// The scenes the start-up layout step walks (in this order) and that the resource buttons
// open. Each scene registers itself from its constructor; a slot nobody filled is skipped.
enum class SceneSlot : int {
  kGame, kSettings, kPause, kRefillLives, kContinueGame, kMap, kShop, kSelectBooster, kLevelEnd,
  kMessages, kCredits, kRateGame, kBoosterInfo, kAlchemyLog, kLoading, kWheelOfFortune,
  kSocialConnect, kDailyBonus, kSpecialOffer, kStartAlchemyLevel, kQuitGame, kCount
};
void RegisterSceneSlot(SceneSlot slot, BaseScene* scene);
BaseScene* SceneInSlot(SceneSlot slot);

// Runs LoadLayout(true) on every registered scene in slot order (the title screen is not among
// them). Returns how many scenes were loaded.
int LoadAllSceneLayouts();

// ---- Resource-bar counters ----
// A non-null pointer means that counter is on screen.
extern SkeletalAnimation* diamondsCounterAnimation;
extern SkeletalAnimation* livesCounterAnimation;

void StartResourceCounterAnimations(BaseScene& scene, bool diamondsChange, bool diamondsOn, bool livesChange,
                                    bool livesOn);
void SetUpSceneResourcesAnimation(const std::string& diamondsWord, const std::string& livesWord, Vec2 diamondsAnchor,
                                  Vec2 livesAnchor);
void HideResourceCounters(bool diamonds, bool lives);
void GetResourceCounterProgress(float& diamonds, float& lives);
void SetResourceCounterProgress(float diamonds, float lives);
bool ResourceBarNeedsTransition(const BaseScene& scene);

// "activate" / "deactivate" + kind ("_diamonds", "_live"), + "_new" when isNew.
std::string ResourceCounterWord(bool on, const char* kind, bool isNew);
// 1 on a portrait screen, else kLandscapeCounterScale. The skeleton is loaded at the scene's scale
// (the smaller side's), so the bar grows and shrinks with the window as the layouts do.
constexpr float kLandscapeCounterScale = 0.75f;
float ResourceCounterScale(Vec2 screen);
// The scale at which two counters, each reaching its reach (at scale 1) in from its corner of a
// window `width` wide, keep `gap` (at scale 1) between them: at most `scale`.
float CounterScaleToFit(float scale, float width, float livesReach, float diamondsReach, float gap);
// The scale the bar is shown at: ResourceCounterScale, less where the window is too narrow for
// the two counters to stand apart (a tall window).
float ResourceBarScale(Vec2 screen);
// The screen rectangle the bar's counters take ("rect_res_bounds") at an anchor, at the scale
// they are shown with; empty without the bar's skeleton.
FloatRect ResourceBarBounds(Vec2 anchor);
// The diamonds counter's back ("res_diamonds_back") at an anchor, as the bar shows it; empty
// without the bar's skeleton.
FloatRect DiamondsCounterBounds(Vec2 anchor);

