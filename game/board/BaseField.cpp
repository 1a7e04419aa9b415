/*
 * Holds the base board's shared behaviour: the per-frame timer countdown, the board bounds, the
 * level-goal intro and the tutorial fade curve. Update takes the frame step in ms.
 */
#include "game/board/BaseField.h"

#include <algorithm>

#include "Engine/Anim/Animations.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/core/model/TileSize.h"

namespace {
constexpr const char* kIntroSkeleton = "character_fire";
constexpr const char* kIntroGoal = "levelgoal1";
constexpr const char* kIntroGoalLoop = "levelgoal2";
}  // namespace

// Each timer counts down to 0 and stays there. holdTimer reloads reloadTimer only on the frame it
// drops from positive to 0. For example, hold 50 with a step of 66 leaves hold at 0 and reload at
// timerBase (200), while a hold already at 0 reloads nothing.
void BaseField::Update(float step) {
  fadeTimer = std::max(fadeTimer - step, 0.0f);
  reloadTimer = std::max(reloadTimer - step, 0.0f);
  bool holding = holdTimer > 0;
  holdTimer = std::max(holdTimer - step, 0.0f);
  if (holding && holdTimer == 0) reloadTimer = timerBase;
}

void BaseField::SetCenter(Vec2 centre) {
  // 3.5 cell sizes each way gives a 7-by-7-cell square.
  float half = 3.5f * TileSize;
  bounds = FloatRect(centre.x - half, centre.y - half, centre.x + half, centre.y + half);
}

float BaseField::StartIntroAnimation() {
  float lengthMs = 0;
  if (SkeletalAnimation* intro = PlayAnimation(kIntroSkeleton, "", kIntroGoal, false, 0, &lengthMs)) {
    intro->position = bounds.Center();
    // The goal loop is queued only while the first goal animation is playing.
    if (intro->playing) intro->QueueAnimation(kIntroGoalLoop, true, 0);
  }
  // reloadTimer restarts even when no skeleton loads.
  reloadTimer = timerBase;
  return lengthMs + holdTimer;
}

void BaseField::StopIntroAnimation() {
  UnregisterAnimationsOf(kIntroSkeleton);
  UnregisterAnimationsOf(kIntroGoal);
  UnregisterAnimationsOf(kIntroGoalLoop);
}

// The curve ramps linearly to 0.6. Fading in gives 0.6*(1-fadeTimer/timerBase), so fadeTimer 50 of
// 200 gives 0.45; fading out gives 0.6*fadeTimer/timerBase. A non-positive base skips the division
// and jumps straight to full or to none.
float TutorialFade(bool fading, float fadeTimer, float timerBase) {
  if (timerBase <= 0) return fading ? 0.6f : 0.0f;
  if (fading) return 0.6f * (1.0f - fadeTimer / timerBase);
  if (fadeTimer == 0) return 0.0f;
  return 0.6f * fadeTimer / timerBase;
}
