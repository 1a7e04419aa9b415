// The alchemy board's set-up, state machine, frame step and queries.
#include "game/board/alchemy/AlchemyField.h"

#include <algorithm>

#include "Engine/Store/LocalizedStrings.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/model/TileSize.h"

// State durations in ms, indexed by state. A -1 entry marks a state with no time limit: its
// stateTime keeps falling below zero, and Update never advances it.
const std::array<float, kAlchemyStateCount> kAlchemyStateDurations = {
    700, -1, 3000, 1200, 800, 300, 700, 50, 800, 50, 500, 500, -1, 500, -1, 500, 700, 100, 1000, 500, -1, 3500};

namespace {
// Returned by NextStateAfter for states that do not advance on their own.
constexpr int kNoChange = -1;
constexpr int kMatch3SoundIntro = 9;
constexpr int kMatch3SoundTaskDone = 10;
// Entries of the alchemy sound table.
constexpr int kSoundLevelStart = 1;
constexpr int kSoundLevelComplete1 = 2;
constexpr int kSoundLevelComplete2 = 3;
constexpr int kSoundLevelFailed = 4;
const char* const kSoundCongratulationStart = "alch_congratulation_start.ogg";
const char* const kSoundCongratulationStop = "alch_congratulation_stop.ogg";
constexpr float kDimAlpha = 0.6f;

// Shared by all fields, so each SetupLevel gets a generation number that differs from the earlier
// ones.
uint32_t nextGeneration = 0;
}  // namespace

AlchemyField::AlchemyField() {
  // timerBase is the length of the popup-dim and tutorial-fade ramps. speedFactor multiplies
  // elapsed time while speedUp is on.
  timerBase = 200.0f;
  speedFactor = 5.0f;
}

AlchemyField::~AlchemyField() { Clear(); }

// ---- Set-up ----

void AlchemyField::Clear() {
  // Pointers into the element lists are dropped before the elements themselves.
  firstPick = secondPick = heldElement = dropTarget = nullptr;
  currentReaction = nullptr;
  baseRow.clear();
  for (AFReactionSettings& group : groups) {
    group.elements.clear();
    group.finalElement = nullptr;
  }
  groups.clear();
  reservedSlots.clear();
  reactionsMade = 0;
  activeBooster = 0;
}

void AlchemyField::SetupLevel() {
  Clear();
  generation_ = ++nextGeneration;
  // Without a current alchemy level there are no groups, and the four base elements get count 0.
  const AlchemyLevel* level = alchemyTables.CurrentAlchemyLevel;
  if (level) groups.resize(level->reactionSettings.size());
  currentTask = 0;
  std::vector<int32_t> totals(4, 0);
  if (level) level->SumBaseElements(totals);
  for (int i = 0; i < 4; ++i) {
    // Base elements take indices 1 to 4, and totals[i] supplies the count of index i + 1.
    auto element = std::make_unique<AFElement>(FindAlchemyElement(i + 1));
    element->count = totals[i];
    baseRow.push_back(std::move(element));
  }
  // A negative spawnTimer means no start hand-out is pending.
  spawnTimer = -1.0f;
  popupTimer = 0.0f;
  startStep = 0;
}

void AlchemyField::StartLevel() {
  SetState(kALStart);
  stateTime = 700.0f;
}

// ---- State machine ----

void AlchemyField::SetState(int s) {
  const int from = state;
  state = s;
  stateTime = kAlchemyStateDurations[s];
  events->StateEntered(from, s, stateTime);
  // stateChanges_ counts every SetState. If it moved during OnEnterState, the entry switched state
  // again (kALIntroPass does), the inner SetState has already run the speed-up check, and this
  // call stops.
  const unsigned changes = ++stateChanges_;
  OnEnterState();
  // An entry that changed the state again has run the inner change in full.
  if (changes != stateChanges_) return;
  OnSpeedUpCheck();
}

void AlchemyField::NextState() {
  const int from = state;
  const unsigned changes = stateChanges_;
  OnLeaveState();
  // If leaving already changed the state (kALDeadEnd restarts the level), the normal successor is
  // skipped.
  if (changes != stateChanges_) return;
  const int to = NextStateAfter(from);
  if (to != kNoChange) SetState(to);
}

int AlchemyField::NextStateAfter(int from) const {
  switch (from) {
    case kALStart: return kALIntro;
    case kALIntro: return kALIntroPass;
    case kALIntroPass: return kALTaskStart;
    case kALTaskStart: return kALStartSettle;
    case kALStartSettle: return kALWaitInput;
    // The board goes on only while some pair still reacts; otherwise it enters the dead end, and
    // leaving the dead end restarts the level.
    case kALAfterReaction: return HasAnyReaction() ? kALWaitInput : kALDeadEnd;
    case kALCheckPair: return currentReaction ? kALReactionRuns : kALNoReaction;
    // currentReaction is checked again, so a reaction cleared while running ends as a
    // non-reaction.
    case kALReactionRuns: return currentReaction ? kALElementCreated : kALNoReactionEnd;
    case kALNoReaction: return kALWaitInput;
    case kALElementCreated:
      if (IsTaskComplete()) return kALTaskCompletePopup;
      return newElement ? kALNewElementPopup : kALAfterReaction;
    case kALNoReactionEnd: return kALWaitInput;
    case kALNewElementPopup: return kALNewElementClose;
    case kALNewElementClose: return kALAfterReaction;
    case kALTaskCompletePopup: return kALTaskCompleteClose;
    case kALTaskCompleteClose: return kALFinalToGoal;
    case kALFinalToGoal: return kALNextTask;
    case kALNextTask: return AllTasksComplete() ? kALLevelEnd1 : kALTaskStart;
    case kALLevelEnd1: return kALLevelEnd2;
    case kALLevelEnd2: return kALWon;
    default: return kNoChange;  // 1 and 20 wait; 21 restarts on leaving
  }
}

// Entry actions, one a state; the longer ones have their own Enter functions below.
void AlchemyField::OnEnterState() {
  // The group is looked up before the switch, so kALNextTask zeroes the finished task's final
  // element before currentTask moves on.
  AFReactionSettings* group = CurrentGroup();
  switch (state) {
    case kALStart:
      LayOutBaseRow();
      firstMovePending = true;
      break;
    case kALWaitInput:
      if (tutorial->StepRunning()) {
        tutorial->ShowText();
        fadeTimer = timerBase;
      }
      break;
    case kALIntro:
      holdTimer = 0;
      StartIntroAnimation();
      services->Match3Sound(kMatch3SoundIntro);
      break;
    // The intro pass is left at once, from inside its own entry.
    case kALIntroPass: NextState(); break;
    case kALTaskStart: EnterTaskStart(); break;
    case kALStartSettle:
      if (group)
        for (auto& element : group->elements) element->count = 1;
      break;
    case kALCheckPair: CheckReaction(); break;
    case kALReactionRuns: StartReaction(); break;
    case kALElementCreated: Combine(); break;
    case kALNewElementPopup:
    case kALTaskCompletePopup: EnterPopup(); break;
    case kALNewElementClose:
    case kALTaskCompleteClose: EnterPopupClose(); break;
    case kALFinalToGoal:
      SendFinalElementToGoal();
      services->Match3Sound(kMatch3SoundTaskDone);
      break;
    case kALNextTask:
      if (group && group->finalElement) group->finalElement->count = 0;
      // currentTask stays on the last task, so CurrentGroup remains valid once every task is done.
      if (!AllTasksComplete()) ++currentTask;
      break;
    case kALLevelEnd1:
      GatherFinalElements();
      services->RecordLevelScore();
      services->AlchemySound(kSoundLevelComplete1);
      break;
    case kALLevelEnd2: EnterLevelEnd2(); break;
    case kALWon:
      CountMove();
      CurrentLevel.score = kAlchemyWonScore;
      break;
    case kALDeadEnd:
      // The length of the fail effect replaces the table's time for this state.
      stateTime = services->AlchemyFailFX(bounds.Center());
      CurrentLevel.ResetRunning();
      services->AlchemySound(kSoundLevelFailed);
      break;
    default: break;
  }
}

void AlchemyField::EnterTaskStart() {
  startStep = 0;
  reservedSlots.clear();
  float appear = 0, length = 0;
  // Without a start rectangle from the animation the units come from the base row's edge.
  if (startReactionRect.Width() <= 0)
    startReactionRect = FloatRect(bounds.Center().x - 1, bounds.y0, bounds.Center().x + 1, bounds.y0 + 2);
  services->StartAlchemyLevelFX(bounds.Center(), appear, length, startReactionRect);
  services->AlchemySound(kSoundLevelStart);
  spawnTimer = appear;
  // Example: appear 300 and length 500 give spawnTimer 300 and stateTime 300 + 800 + 50 = 1150.
  stateTime = appear + std::max(800.0f, length) + 50.0f;
}

void AlchemyField::EnterPopup() {
  if (AFElement* newest = NewestElement()) newest->StartCongratulation();
  services->PlaySound(kSoundCongratulationStart);
  popupTimer = timerBase;
}

void AlchemyField::EnterPopupClose() {
  popupTimer = timerBase;
  if (AFElement* newest = NewestElement()) newest->PlayAnimation(kAFCongratulationDeactivate, false);
  services->PlaySound(kSoundCongratulationStop);
}

void AlchemyField::EnterLevelEnd2() {
  for (AFReactionSettings& each : groups) {
    if (each.elements.empty()) continue;
    AFElement& newest = *each.elements.back();
    // Each group's newest element plays its complete animation at the scale it already has.
    newest.StartComplete(newest.scale);
    services->IntersceneFX(newest);
  }
  // The completion shows the level's goal: the last task's final element.
  const AFElement* goal = groups.empty() ? nullptr : groups.back().finalElement;
  stateTime = services->AlchemyCompleteFX(bounds.Center(), goal && goal->element ? goal->element->name : "");
  services->AlchemySound(kSoundLevelComplete2);
}

void AlchemyField::OnLeaveState() {
  AFReactionSettings* group = CurrentGroup();
  switch (state) {
    case kALIntro: StopIntroAnimation(); break;
    case kALAfterReaction:
      if (group)
        for (auto& element : group->elements) element->StopFlight();
      break;
    case kALElementCreated:
      // Without a new-element popup the newest element goes to its slot here; with one, this
      // happens on leaving kALNewElementClose.
      if (!newElement) MoveNewestToSlot();
      ++reactionsMade;
      events->MoveLogged();
      services->FunnelMove();
      break;
    case kALNewElementClose: MoveNewestToSlot(); break;
    case kALDeadEnd:
      SetupLevel();
      StartLevel();
      break;
    default: break;
  }
}

void AlchemyField::Update(float step) {
  BaseField::Update(step);
  const float dt = speedUp ? step * speedFactor : step;
  if (stateTime < 0) {
    stateTime -= dt;
  } else {
    // Clamping at zero ends a state once per frame at most; leftover time is not carried into the
    // next state.
    stateTime = std::max(stateTime - dt, 0.0f);
    if (stateTime == 0) NextState();
  }
  // A waiting board reports progress 1, which is flight p 0; LandFlyingElements then lands what is
  // still flying.
  const float progress = state == kALWaitInput ? 1.0f : GetStateProgress();
  if (state == kALLevelEnd1 || state == kALLevelEnd2) {
    // During the level end the elements of every group animate, not only those of the current
    // task.
    for (AFReactionSettings& group : groups)
      for (auto& element : group.elements) element->Update(progress);
  } else if (AFReactionSettings* group = CurrentGroup()) {
    for (size_t i = 0; i < group->elements.size(); ++i) group->elements[i]->Update(progress);
    // A waiting board has no state time to fly by: an element still on its way (its flight
    // started late in a long frame, the state that carried it over) lands.
    if (state == kALWaitInput) LandFlyingElements();
  }
  if (spawnTimer >= 0) {
    spawnTimer -= dt;
    // Once the timer crosses zero, HandOutStartStep runs until it returns false, so every
    // remaining start step is handed out in that frame.
    if (spawnTimer < 0)
      while (HandOutStartStep()) {
      }
  }
  popupTimer = std::max(popupTimer - dt, 0.0f);
  // Running out of the level's limit while waiting for input ends the level through kALLevelEnd1.
  if (!IsLimitLeft(CurrentLevel) && state == kALWaitInput) SetState(kALLevelEnd1);
}

// ---- Queries ----

AlchemyField::AFReactionSettings* AlchemyField::CurrentGroup() {
  // A task index past the last group gives null.
  return currentTask < groups.size() ? &groups[currentTask] : nullptr;
}

const AlchemyField::AFReactionSettings* AlchemyField::CurrentGroup() const {
  return currentTask < groups.size() ? &groups[currentTask] : nullptr;
}

const AlchemyLevel::ALReactionSettings* AlchemyField::CurrentTaskSettings() const {
  const AlchemyLevel* level = alchemyTables.CurrentAlchemyLevel;
  if (!level || currentTask >= level->reactionSettings.size()) return nullptr;
  return &level->reactionSettings[currentTask];
}

AFElement* AlchemyField::NewestElement() {
  AFReactionSettings* group = CurrentGroup();
  return group && !group->elements.empty() ? group->elements.back().get() : nullptr;
}

bool AlchemyField::IsTaskComplete() const {
  const AFReactionSettings* group = CurrentGroup();
  return group && group->finalElement;
}

bool AlchemyField::AllTasksComplete() const {
  for (const AFReactionSettings& group : groups)
    if (!group.finalElement) return false;
  return true;
}

int AlchemyField::LevelNumber() const {
  const AlchemyLevel* level = alchemyTables.CurrentAlchemyLevel;
  return level ? level->number : 0;
}

bool AlchemyField::ReachedGoal() const { return IsWon() || (!groups.empty() && AllTasksComplete()); }

bool AlchemyField::IsIntroSeen() const {
  if (IsOpening() || IsIntro() || IsWon()) return false;
  return state != kALIntroPass && state != kALLevelEnd1 && state != kALLevelEnd2;
}

bool AlchemyField::AcceptsActions() const {
  if (IsIntro() || IsLosing() || IsWon()) return false;
  return state != kALLevelEnd1 && state != kALLevelEnd2;
}

float AlchemyField::GetStateProgress() const {
  const float duration = kAlchemyStateDurations[state];
  // An unlimited state reports stateTime / -3000, which is positive and grows. Example: 1500 ms
  // into such a state gives about 0.5.
  return duration > 0 ? stateTime / duration : stateTime / -3000.0f;
}

float AlchemyField::GetCellFraction() const { return 0.15f * TileSize; }

std::string AlchemyField::GetTutorialTextKey() const {
  const AlchemyLevel* level = alchemyTables.CurrentAlchemyLevel;
  if (!level) return {};
  // Example: step index 2 in task 1 of level "lvl" gives the key "lvl_tutorial23".
  const int n = tutorial->StepIndex() + 11 + 10 * (int)currentTask;
  return level->name + "_tutorial" + std::to_string(n);
}

WString AlchemyField::GetTutorialText() const {
  const std::string key = GetTutorialTextKey();
  return key.empty() ? WString() : GetLocalizedString(key);
}

// The elements the step speaks of (its named one, else every one on the board and in the base row).
std::vector<FloatRect> AlchemyField::GetTutorialTargets() const {
  std::vector<FloatRect> targets;
  if (!tutorial->StepRunning() || currentTask >= groups.size()) return targets;
  const AEType named = tutorial->NamedElement();
  auto add = [&](const std::vector<std::unique_ptr<AFElement>>& elements) {
    for (const auto& element : elements)
      if (element->count > 0 && (named == 0 || element->Index() == named)) {
        // The element with its name below it.
        FloatRect r = element->GetRect();
        const FloatRect label = element->GetLabelRect();
        // A zero-sized label, which is the case without a skeleton, leaves the element's own
        // rectangle.
        if (label.Width() != 0 && label.Height() != 0)
          r = FloatRect(std::min({r.x0, r.x1, label.x0, label.x1}), std::min({r.y0, r.y1, label.y0, label.y1}),
                        std::max({r.x0, r.x1, label.x0, label.x1}), std::max({r.y0, r.y1, label.y0, label.y1}));
        targets.push_back(r);
      }
  };
  add(groups[currentTask].elements);
  add(baseRow);  // the base elements they come from, with their counts
  return targets;
}

float AlchemyField::GetTutorialFade() const {
  const float t = timerBase;
  if (tutorial->StepRunning() && !IsOpening() && !IsIntro() && state != kALIntroPass && state != kALTaskStart &&
      state != kALStartSettle)
    return kDimAlpha * (1.0f - fadeTimer / t);
  if (fadeTimer > 0) return kDimAlpha * fadeTimer / t;
  return 0.0f;
}

float AlchemyField::GetDimAlpha() const {
  const float p = popupTimer, t = timerBase;
  const bool popup = state >= kALNewElementPopup && state <= kALTaskCompleteClose;
  // Dims only in the popup states, or while the popup timer is still running.
  if (!((popup && !IsOpening() && !IsIntro()) || p > 0)) return 0.0f;
  const bool fadingIn = state == kALNewElementPopup || state == kALTaskCompletePopup || state == kALLevelEnd1 ||
                        state == kALLevelEnd2;
  // Example: popupTimer 150 of 200 gives 0.15 while a popup opens and 0.45 while it closes.
  return fadingIn ? kDimAlpha * (1.0f - p / t) : kDimAlpha * p / t;
}

void AlchemyField::OnSpeedUpCheck() {
  // This check only ever clears speedUp; HurryOnPress is what sets it.
  if (IsOpening() || state == kALWaitInput || state == kALNewElementPopup || IsLosing()) speedUp = false;
}

bool AlchemyField::CanHurryOnPress() const {
  // Hurrying needs every task done and a state from kALTaskCompleteClose to kALLevelEnd1 in enum
  // order.
  const bool finale = AllTasksComplete() && state >= kALTaskCompleteClose && state <= kALLevelEnd1;
  return finale && !tutorial->StepRunning();
}

bool AlchemyField::HurryOnPress() {
  if (!CanHurryOnPress()) return false;
  speedUp = true;
  return true;
}

void AlchemyField::GetGoalElements(std::vector<AEType>& finals, int& done) const {
  const AlchemyLevel* level = alchemyTables.CurrentAlchemyLevel;
  for (size_t i = 0; i < groups.size(); ++i)
    finals.push_back(level && i < level->reactionSettings.size() ? level->reactionSettings[i].finalElement : 0);
  // currentTask stays on the last task once all are complete, hence the + 1 in the count of
  // finished tasks.
  done = AllTasksComplete() ? (int)currentTask + 1 : (int)currentTask;
}

// Null when the current field is not an alchemy board.
AlchemyField* GetAlchemyField() { return dynamic_cast<AlchemyField*>(CurrentField); }

bool AlchemyField::ListFinalElements(std::vector<int32_t>& elements, int32_t& found) const {
  int done = 0;
  GetGoalElements(elements, done);
  found = done;
  // Always reports success.
  return true;
}

void AlchemyField::DeliverReaction(int32_t element, int32_t slot) { AddReactionElement(element, slot, true); }
