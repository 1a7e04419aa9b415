// The board's state machine: timers, entry and leave actions, transitions and the frame update.
#include <algorithm>

#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/match3/PQField.h"
#include "game/core/events/AchievementEventList.h"
#include "game/board/running/BoardFlights.h"
#include "game/effects/BoardEffects.h"

namespace {
constexpr float kHintAfterMs = 4000.0f;
constexpr float kHintCycleMs = 6000.0f;
constexpr float kEndEffectExtraMs = 50.0f;
constexpr float kCentreEffectMs = 500.0f;
constexpr int kNoChange = -1;

// Match-3 sounds of the level's phases.
constexpr int kSoundIntro = 9;
constexpr int kSoundWon = 10;
constexpr int kSoundWonCharacter = 11;
constexpr int kSoundLost = 12;
constexpr int kActionShuffle = 0;
}  // namespace

void PQField::SetState(int s) {
  // The swap flies while the board waits for input (it starts as the booster hands back to
  // state 1); whatever else comes next starts from the board after the trade.
  if (s != kStateWaitInput) FinishSwapFlight();
  const int from = state;
  state = s;
  RestartStateTimer();
  events->StateEntered(from, s, stateTimeLeft);
  const unsigned changes = ++stateChanges_;
  OnEnterState();
  // An entry action that changed the state again ends here: the inner change has run in full.
  if (changes != stateChanges_) return;
  RestartStateTimer();
}

void PQField::RestartStateTimer() {
  if (state == kStateResolve) {
    float longest = 0;
    for (const Tile& tile : tiles)
      if (tile.destroyDelay != kDelayUnset) longest = std::max(longest, tile.destroyDelay);
    stateTimeLeft = stateDurations[kStateResolve] + longest;
    return;
  }
  // Outside fast mode the end pictures set their own length on entry.
  if (!fastMode && (state == kStateWon || state == kStateWonCharacter || IsLosing())) return;
  stateTimeLeft = stateDurations[state];
}

void PQField::NextState() {
  const int from = state;
  const unsigned changes = stateChanges_;
  OnLeaveState();
  if (changes != stateChanges_) return;
  // Only the settle after the step's own chain ends a step: a settle of another cause (a slide as
  // the level starts) passes no step, which waits for its chain, its press or its button.
  if (from == kStateSettle && stepChainTaken) {
    stepChainTaken = false;
    AdvanceTutorial();
  }
  const int to = NextStateAfter(from);
  if (to != kNoChange) SetState(to);
}

int PQField::NextStateAfter(int from) {
  switch (from) {
    case kStateOpening: return kStateIntro;
    case kStateIntro: return kStateIntroPass;
    case kStateIntroPass: return kStateIntroEnd;
    case kStateIntroEnd: return AnySlidePossible() ? kStateSettle : kStateWaitInput;
    case kStateResolve:
    case kStateCollect: return kStateSettle;
    case kStateSettle:
      if (CanPlayOn()) return ItemAtColumnBottom() ? kStateCollect : kStateWaitInput;
      if (ItemAtColumnBottom()) return kStateCollect;
      return BonusEffectFlying() ? kStateEndBonusWait : kStateEndBonus;
    case kStateReshuffle:
      if (!reshuffleDone || !movesFound) {
        CurrentLevel.snapshot.exitReason = (int32_t)LevelExitReason::NoPossibleMoves;
        return kStateLost;
      }
      return kStateWaitInput;
    case kStateBoosterBonusA:
    case kStateBoosterBonusB: return kStateResolve;
    case kStateTargetBooster: return kStateWaitInput;
    case kStateEndBonusWait: return kStateEndBonus;
    case kStateEndBonus: return CanRunEndBonus() ? kStateEndBonus : kStateEndCheck;
    case kStateEndCheck: return IsLevelGoalReached() ? kStateWon : kStateLost;
    case kStateWon: return kStateWonCharacter;
    case kStateWonCharacter: return kStateWonDone;
    case kStateLost: return kStateLostDone;
    default: return kNoChange;  // 1, 15, 18, 20 leave only by an event
  }
}

void PQField::OnLeaveState() {
  switch (state) {
    case kStateOpening:
    case kStateReshuffle:
      ClearShuffleHighlight();
      // The last frame of a state never shows its moves at their end: they land here.
      for (Tile& tile : tiles) tile.FinishMove();
      break;
    case kStateIntro: StopIntroAnimation(); break;
    case kStateIntroEnd: PlaceStartBonuses(); break;
    case kStateTargetBooster: EndBoosterTargeting(); break;
    case kStateResolve:
      FinishDestruction();
      TickObstacleTimers();
      if (!endBonusRunning && !boosterBonusRunning) {
        CountMove();
        events->MoveLogged();
      }
      break;
    case kStateSettle:
      RecordGoalReached();
      RefreshChangedViews();
      for (Tile& tile : tiles) tile.FinishMove();
      break;
    default: break;  // start bonuses come with their own phase
  }
}

void PQField::OnEnterState() {
  // False: the entry handed over to another state, which has run in full.
  bool entered = true;
  switch (state) {
    case kStateOpening: EnterOpening(); break;
    case kStateWaitInput: entered = EnterWaitInput(); break;
    case kStateIntro: EnterIntro(); break;
    case kStateIntroPass: entered = EnterIntroPass(); break;
    case kStateResolve: EnterResolve(); break;
    case kStateSettle: EnterSettle(); break;
    case kStateCollect: CollectItems(); break;
    case kStateReshuffle: entered = EnterReshuffle(); break;
    case kStateBoosterBonusA:
    case kStateBoosterBonusB: EnterBoosterBonus(); break;
    case kStateTargetBooster: EnterTargetBooster(); break;
    case kStateEndBonus: entered = EnterEndBonus(); break;
    case kStateEndCheck: entered = EnterEndCheck(); break;
    case kStateWon: EnterWon(); break;
    case kStateWonCharacter: EnterWonCharacter(); break;
    case kStateLost: EnterLost(); break;
    default: break;
  }
  if (entered) OnSpeedUpCheck();
}

void PQField::EnterOpening() {
  hints->Reset();
  if (!hints->HoldsChain()) EnsureMove(false);
  if (!fastMode) StartOpeningDrop();
}

bool PQField::EnterWaitInput() {
  hints->Reset();
  idleTime = 0;
  if (!CheckMovesOrReshuffle(true)) return false;
  if (IsInGameBooster(boosterTarget.booster)) {
    SetState(kStateTargetBooster);
    return false;
  }
  if (playTime > 0) moveTimes.push_back(playTime);
  playTime = 0;
  if (tutorial->StepRunning()) {
    tutorial->ShowText();
    fadeTimer = timerBase;  // the fade comes in again behind the text
  }
  return true;
}

void PQField::EnterIntro() {
  stateDurations[kStateIntro] = StartIntroAnimation();
  RestartStateTimer();
  events->Match3Sound(kSoundIntro);
}

bool PQField::EnterIntroPass() {
  ++introCount;
  NextState();
  return false;
}

void PQField::EnterResolve() {
  if (tutorial->StepRunning() && tutorial->ChainLength() > 0) stepChainTaken = true;
  for (Tile& tile : tiles) tile.resolvedFlag = 0;
  ResolveChain();
  ScoreChain();
  boosterBonusRunning = false;
  ComputePendingBonuses(false);
  if (CountPendingBonuses() > 0) {
    int count = 0;
    for (int k = 1; k < (int)pendingBonuses.size(); ++k) count += pendingBonuses[k];
    events->BonusesCreated(count);
    AddBombBirthFX(bonusFlyStart);
  }
  StartCollectFlights();
}

void PQField::EnterSettle() {
  if (dropsMode) GuideBlockedDrops();
  // The settle clears the chain's cells; its last cell still takes the first bonus.
  const TileIdx chainEnd = lastCell;
  SettleBoard();
  if (CountPendingBonuses() > 0) {
    lastCell = chainEnd;
    PlacePendingBonuses();
    lastCell = TileIdx();
  }
}

bool PQField::EnterReshuffle() {
  EnsureMove(true);
  if (!(reshuffleDone && movesFound)) {
    NextState();
    return false;
  }
  events->ActionSound(kActionShuffle);
  return true;
}

// A: every bonus on the board fires; B: every single chip.
void PQField::EnterBoosterBonus() {
  boosterBonusRunning = true;
  if (state == kStateBoosterBonusA)
    FireAllBonuses();
  else
    FireAllSingles();
}

void PQField::EnterTargetBooster() {
  AdvanceTutorial();
  StartBoosterTargeting();
}

bool PQField::EnterEndBonus() {
  const unsigned changes = stateChanges_;
  EndBonusStep();
  return changes == stateChanges_;
}

bool PQField::EnterEndCheck() {
  endBonusRunning = true;
  const unsigned changes = stateChanges_;
  FireNextRemainingBonus();
  return changes == stateChanges_;
}

void PQField::EnterWon() {
  if (!fastMode) stateTimeLeft = StartEndWave(true) + kEndEffectExtraMs;
  events->LevelEnded(true);
  events->Match3Sound(kSoundWon);
}

void PQField::EnterWonCharacter() {
  wonCharacterMs = 0;
  if (!fastMode) {
    float length = events->StartEndCharacter(true, bounds.Center(), speedUp ? speedFactor : 1.0f);
    centreEffectTimer = kCentreEffectMs;
    stateTimeLeft = length + kEndEffectExtraMs;
    wonCharacterMs = stateTimeLeft;  // the progress the scatter walks by runs over it
  }
  events->Match3Sound(kSoundWonCharacter);
}

void PQField::EnterLost() {
  if (!fastMode) {
    StartEndWave(false);
    float length = events->StartEndCharacter(false, bounds.Center(), speedUp ? speedFactor : 1.0f);
    stateTimeLeft = length + kEndEffectExtraMs;
  }
  events->LevelEnded(false);
  events->Match3Sound(kSoundLost);
}

bool PQField::WaitsForFlights() const {
  return (state == kStateSettle || state == kStateEndCheck) && ScoreAndChipFlightsInAir() > 0;
}

void PQField::AdvanceTutorial() {
  if (tutorial->StepRunning()) tutorial->Advance(GetTutorialTextKey());
}

void PQField::Update(float step) {
  BaseField::Update(step);
  const float dt = speedUp ? step * speedFactor : step;

  if (stateTimeLeft >= 0) {
    stateTimeLeft = std::max(stateTimeLeft - dt, 0.0f);
    if (stateTimeLeft == 0 && !WaitsForFlights()) NextState();
  } else {
    stateTimeLeft -= dt;  // waits for an event
  }

  chainPulseClock = chainActive ? chainPulseClock + dt : 0.0f;
  boardClock += dt;

  if (state == kStateResolve) RunDestructionCountdown(dt);

  recheck = false;
  const float progress = state == kStateWaitInput ? 1.0f : GetStateProgress();
  const bool obstaclesRun =
      IsPlaying() && !IsOpening() && !IsIntro() && state != kStateIntroPass && !tutorial->StepRunning();
  for (int i = 0; i < kCellCount; ++i) {
    Tile& tile = tiles[i];
    if (obstaclesRun && tile.obstacle) {
      tile.obstacle->Update(dt, *this);
      Obstacle* obstacle = tile.obstacle.get();
      // A chain being drawn is input under way: a move whose time came waits for its release.
      if (state == kStateWaitInput && !chainActive && obstacle && obstacle->desc->Moves() && !obstacle->moving &&
          obstacle->idleLeft <= 0)
        StartObstacleMove({i / kBoardSize, i % kBoardSize});
    }
    tile.Update(dt, progress);
  }
  UpdateSwapFlight(dt);
  if (speedUp) HurryBoardFlights(dt - step);

  // An obstacle that walked on under a chain being drawn never took one of its cells (the cell it
  // heads for is refused), so the chain stays and the settle waits for its release or cancel.
  if (recheck && chainActive) settleAfterChain = true;
  if (recheck && !chainActive) {
    DropChain(false);
    SetState(kStateSettle);
  }
  if (settleAfterChain && !chainActive) {
    settleAfterChain = false;
    if (state == kStateWaitInput) SetState(kStateSettle);  // an accepted chain settles anyway
  }

  // Out of moves or time: the settle ends the level, but never under a chain being drawn.
  if (!IsLimitLeft(CurrentLevel) && state == kStateWaitInput && !chainActive) SetState(kStateSettle);

  if (state == kStateWaitInput && !tutorial->RestrictsBoard()) {
    const float before = idleTime;
    idleTime += dt;
    if (before < kHintAfterMs && idleTime >= kHintAfterMs && !chainActive) ShowHint();
    if (idleTime >= kHintCycleMs) idleTime = 0;
    chainStartTimer = std::max(chainStartTimer - dt, 0.0f);
    if (idleTime < kHintAfterMs && !chainActive && !SwapFlying() && !hints->IsFinished()) {
      hints->Step();
      if (hints->IsFinished() && !hints->HasChains()) SetState(kStateReshuffle);
    }
    if (state == kStateWaitInput) PlayIdleAnimations(dt);
    if (state == kStateWaitInput) MarkAdjacentHits(true);
    if (state == kStateWaitInput && reshuffleRequest) SetState(kStateReshuffle);
    if (state == kStateWaitInput) ComputePendingBonuses(true);  // the bonus preview
  }

  UpdateOwnEffects(dt);
  if (state == kStateWaitInput || state == kStateResolve || state == kStateSettle) playTime += dt;
  totalTime += dt;

  if (centreEffectTimer > 0) {
    centreEffectTimer -= dt;
    if (centreEffectTimer <= 0) ScatterTiles(bounds.Center());
  }
}
