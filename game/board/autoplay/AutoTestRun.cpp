/*
 * Steps a playing board frame by frame, at a fixed 66 ms, until it stops playing or the frame cap
 * is reached, and counts the frames.
 */
#include "game/board/autoplay/AutoTestRun.h"

#include "Engine/Anim/AnimationPool.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelRunning.h"
#include "game/effects/GameFXHost.h"

bool PlayAutoRun(PQField& field, int frameCap, int& frames) {
  frames = 0;
  while (field.IsPlaying()) {
    // The cap is checked before each frame, so frames never exceeds it; a cap of 0 returns false
    // at once.
    if (frames >= frameCap) return false;
    UpdateLevel(kAutoRunStepMs);
    AdvanceTaskWindowWithoutPanel();
    FXHostInstance.Update(kAutoRunStepMs);
    UpdateAnimations(kAutoRunStepMs);
    ++frames;
  }
  return true;
}
