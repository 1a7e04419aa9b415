/*
 * Runs one level headless under the automatic player. RunAutoLevel seeds the game's random
 * generator and starts the level in fast auto-play mode. It then applies the setup's hint share
 * and end-bonus flag and hands the board to PlayAutoRun, the frame loop. Afterwards it gathers the
 * final state and the report line and tears the run down.
 */
#include "game/board/AutoTestRun.h"

#include "Engine/Anim/AnimationPool.h"
#include "Platform/Random.h"
#include "game/board/AutoPlayField.h"
#include "game/board/AutoTest.h"
#include "game/board/Board.h"
#include "game/board/HeadlessLevel.h"
#include "game/board/Level.h"
#include "game/board/LevelRunning.h"
#include "game/effects/GameFXHost.h"

// The cap is checked before each step, so at most frameCap frames run. A board that is not playing
// on entry returns true with 0 frames, while cap 0 on a playing board returns false at once.
bool PlayAutoRun(PQField& field, int frameCap, int& frames) {
  frames = 0;
  while (field.IsPlaying()) {
    if (frames >= frameCap) return false;
    UpdateLevel(kAutoRunStepMs);
    FXHostInstance.Update(kAutoRunStepMs);
    UpdateAnimations(kAutoRunStepMs);
    ++frames;
  }
  return true;
}

AutoRunOutcome RunAutoLevel(const std::string& keyOrText, uint32_t seed, const AutoRunSetup& setup) {
  AutoRunOutcome out;
  // The seed is set before the level starts, so the start itself draws from it.
  GameSrand(seed);
  HeadlessStart start;
  start.fastMode = true;
  start.autoPlay = true;
  std::unique_ptr<PQField> field = StartHeadlessLevel(keyOrText, start);
  // If the level does not load, the outcome keeps its defaults: started false, finished false,
  // frames 0 and finalState -1.
  if (!field) return out;
  out.started = true;
  field->hints->topPercent = setup.goodHintsPctg;
  CurrentLevel.endBonusAllowed = setup.addEndLevelBonus;
  out.finished = PlayAutoRun(*field, setup.frameCap, out.frames);
  out.finalState = field->state;
  // The result line is the last line of a fresh AutoTest record after its AddResultLine call.
  AutoTest record;
  record.AddResultLine();
  out.line = record.lines.back();
  // The board is released before the leftover effects are deleted.
  field.reset();
  FXHostInstance.DeleteAll();  // what the run left flying goes with it
  return out;
}
