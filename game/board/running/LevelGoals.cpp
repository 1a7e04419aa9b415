// The running level's goals. Sections: score and stars, loader steps, end tests and progress,
// chip codes, the task windows and task counting, drops, the continue, the goal parts.
#include "game/board/running/LevelGoals.h"

#include <algorithm>

#include "Engine/Sound/GameSounds.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/core/model/BoosterKinds.h"
#include "game/core/model/ChipColors.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/PlayRecords.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/effects/BoardEffects.h"

namespace {
constexpr int kStarSound = 1;  // "m3_star_achieved.ogg"
constexpr int kChipArtColours = 6;  // "goal_chain1" to "goal_chain6"

// Only the chip and chain task modes keep a sliding task window and a task state.
bool HasTasks(const Level& level) { return level.mode == kModeChipTasks || level.mode == kModeChainTasks; }

// Bounds-checked read: an index outside the list, negative ones included, reads as 0, so a
// taskCollected or taskCodes list shorter than the task list acts as zeros.
int32_t At(const std::vector<int32_t>& list, int32_t i) {
  return i >= 0 && (size_t)i < list.size() ? list[i] : 0;
}

// Counting width: the shown tasks, one more while a full first task is still shown.
int32_t CountingWidth(const Level& level) {
  // Without tasks, the width is the number of goal parts.
  if (!HasTasks(level)) return (int32_t)level.goal.parts.size();
  const int32_t s = level.goal.taskState;
  // Task states 2 to 4 (first task completed, panel changing, window just moved) widen the window
  // by one. For example, tasksToShow 3 in state 2 gives a width of 4.
  return level.tasksToShow + (s >= 2 && s <= 4 ? 1 : 0);
}

float Ratio(float done, float total, bool partDone) {
  // A zero or negative total would divide by zero, so the part's own done flag decides between 1
  // and 0.
  if (total <= 0) return partDone ? 1.0f : 0.0f;
  return std::clamp(done / total, 0.0f, 1.0f);
}
}  // namespace

// ---- Score and stars ----

int32_t StarsForScore(const Level& level, int32_t score) {
  // Thresholds are tested from the highest down, so a score equal to a threshold earns that star.
  if (score >= level.goldScore) return 3;
  if (score >= level.silverScore) return 2;
  if (score >= level.completeScore) return 1;
  return 0;
}

int32_t ScoreTarget(const Level& level) { return level.moveLimit >= 1001 ? level.goldScore : level.completeScore; }

void AddLevelScore(int32_t points, int32_t histogramFlag) {
  Level& level = CurrentLevel;
  const int32_t oldStars = StarsForScore(level, level.score);
  level.score += points;
  level.lastScoreAdded = points;
  // Example: completeScore 1000, silverScore 2000, score 900 plus 1200 gives 2100. Old stars are 0
  // and new stars are 2, so only star 2 plays and starMoves[1] is set, while starMoves[0] stays as
  // it was.
  const int32_t newStars = StarsForScore(level, level.score);
  // Several stars in one addition: only the highest is played and recorded.
  if (level.scoreEnabled && newStars > oldStars) {
    AddScoreStarFX(newStars);
    PlayMatch3Sound(kStarSound);
    // newStars is above oldStars, which is at least 0, so the index is 0 to 2.
    level.starMoves[newStars - 1] = level.movesUsed;
  }
  PlayRecords* records = GetPlayRecords();
  // Without play records the score still counts; only its record is skipped.
  if (!records) return;
  // A positive flag records a turn score; zero or negative records only the total.
  if (histogramFlag > 0)
    records->RecordTurnScore(points);  // the histogram bucket and the total
  else
    records->RecordTotalScore(points);
}

// ---- Loader steps ----

void ApplyExtraMovesBooster() {
  Level& level = CurrentLevel;
  // Every chosen booster gets its bonus flags. Each extra-moves booster in the list then adds its
  // amount, so a duplicate adds twice.
  ApplyLevelBonusFlags(level.snapshot.startBoosters);
  for (int booster : level.snapshot.startBoosters) {
    if (!HasBoosterRule(booster, BoosterRule::kExtraMovesAtStart)) continue;
    // A level without a move limit gets extra time instead of moves.
    if (level.moveLimit < 1)
      level.timeLimit += (float)gameplayParams.ExtraTimeValue;
    else
      level.moveLimit += gameplayParams.ExtraMovesValue;
  }
}

void ChooseStartBoosters(const std::vector<int32_t>& boosters) {
  std::vector<int>& chosen = CurrentLevel.snapshot.startBoosters;
  chosen.clear();
  // Order and duplicates are kept; values from kNoBooster up are dropped.
  for (int32_t b : boosters)
    if (b < kNoBooster) chosen.push_back(b);
}

void AddStartBooster(int32_t booster) {
  // Anything IsBooster rejects is ignored, and there is no duplicate check.
  if (IsBooster(booster)) CurrentLevel.snapshot.startBoosters.push_back(booster);
}

int32_t GetFirstStartBooster() {
  const std::vector<int>& chosen = CurrentLevel.snapshot.startBoosters;
  return chosen.empty() ? kNoBooster : chosen.front();
}

// ---- End tests and progress ----

bool IsLevelGoalReached() {
  const Level& level = CurrentLevel;
  bool reached = false;
  switch (level.mode) {
    case kModeTiles: {
      // With no board, the tile and obstacle goals are never reached.
      reached = CurrentField && CurrentField->NoPlatesLeft();
      break;
    }
    case kModeChipTasks:
      reached = true;
      // Every chip task must be collected up to its count. An empty task list counts as reached.
      for (size_t i = 0; i < level.chipTaskCounts.size(); ++i)
        reached = reached && At(level.taskCollected, (int32_t)i) >= level.chipTaskCounts[i];
      break;
    case kModeDrops: reached = AreDropsCollected(); break;
    case kModeChainTasks:
      // CountCutChain sets a completed chain task's count to 0, so all zeros means every task is
      // done. An empty list is reached.
      reached = std::all_of(level.chainTaskCounts.begin(), level.chainTaskCounts.end(), [](int32_t n) { return n == 0; });
      break;
    case kModeObstacles: {
      reached = CurrentField && CurrentField->NoObstaclesLeft();
      break;
    }
    case kModeAlchemy: reached = IsAlchemyGoalReached(); break;
    default: reached = level.score >= ScoreTarget(level); break;
  }
  // scoreRequired overrides any mode: below the score target the goal is never reached.
  if (level.scoreRequired && level.score < ScoreTarget(level)) return false;
  return reached;
}

void ListAlchemyFinalElements(std::vector<int32_t>& elements, int32_t& found) {
  elements.clear();
  found = 0;
  // The outputs are reset first, so with no board the caller gets an empty list and 0 found.
  if (CurrentField) CurrentField->ListFinalElements(elements, found);
}

bool IsAlchemyGoalReached() {
  std::vector<int32_t> elements;
  int32_t found = 0;
  // The board must report success, and found must cover the whole element list.
  return CurrentField && CurrentField->ListFinalElements(elements, found) && found >= (int32_t)elements.size();
}

bool IsCurrentFieldWon() { return CurrentField && CurrentField->IsWon(); }

float GetLevelGoalProgress() {
  const Level& level = CurrentLevel;
  const bool done = IsLevelGoalReached();
  float value = 0.0f;
  switch (level.mode) {
    // Score progress is measured against completeScore.
    case kModeScore: value = Ratio((float)level.score, (float)level.completeScore, done); break;
    case kModeTiles: {
      int32_t now[3] = {0, 0, 0};
      if (CurrentField) CurrentField->CountPlatesByLevel(now);
      // Only layers 1 and 2 count, and the max of 1 prevents a division by zero. Example: start 4
      // + 6 = 10, now 3 + 2 = 5, progress 0.5.
      const int32_t start = std::max(1, level.startLayerCounts[1] + level.startLayerCounts[2]);
      value = std::clamp(1.0f - (float)(now[1] + now[2]) / (float)start, 0.0f, 1.0f);
      break;
    }
    case kModeChipTasks: {
      int64_t got = 0, total = 0;
      for (size_t i = 0; i < level.chipTaskCounts.size(); ++i) {
        // Capping each task at its count keeps an overfilled task from making up for another. The
        // sums are 64-bit.
        got += std::min(At(level.taskCollected, (int32_t)i), level.chipTaskCounts[i]);
        total += level.chipTaskCounts[i];
      }
      value = Ratio((float)got, (float)total, done);
      break;
    }
    case kModeDrops: {
      // A drop value of 200 or more means collected (see MarkDropCollected).
      const auto collected = std::count_if(level.drops.begin(), level.drops.end(), [](int32_t d) { return d >= 200; });
      value = Ratio((float)collected, (float)level.drops.size(), done);
      break;
    }
    case kModeChainTasks: {
      const auto cleared = std::count(level.chainTaskCounts.begin(), level.chainTaskCounts.end(), 0);
      value = Ratio((float)cleared, (float)level.chainTaskCounts.size(), done);
      break;
    }
    case kModeObstacles: {
      int32_t start = 0;
      for (int32_t n : level.startObstacleCounts) start += n;
      const int32_t now = CurrentField ? CurrentField->CountObstacles() : 0;
      // Example: 8 obstacles at start and 2 left gives 0.75. With none at start, progress is 1
      // only if none are left.
      value = start > 0 ? 1.0f - std::min(1.0f, (float)now / (float)start) : (now == 0 ? 1.0f : 0.0f);
      break;
    }
    default: break;
  }
  // With scoreRequired, progress is the lower of the mode's progress and the score progress.
  if (level.scoreRequired) value = std::min(value, Ratio((float)level.score, (float)level.completeScore, done));
  return value;
}

void ApplyEndBonusStep() {
  Level& level = CurrentLevel;
  // Each step uses up time or a move, so IsLimitLeft and with it CanRunEndBonus eventually turn
  // false.
  if (level.timeLimit > 0) {
    level.elapsedTime += gameplayParams.EndLevelBonusTimeStep;
  } else {
    ++level.movesUsed;
    level.snapshot.Capture();
  }
  // With bonuses on the board, the board scores the bonus chips instead.
  if (!level.bonusesOnFieldEnabled || level.mode == kModeAlchemy) {
    // Alchemy levels always score the step here. Unlike AddLevelScore, this makes no star check
    // and no play record.
    level.score += gameplayParams.EndLevelBonusScoreStep;
    level.lastScoreAdded = gameplayParams.EndLevelBonusScoreStep;
  }
}

void GrantExtraMovesOrTime(int32_t moves, float seconds) {
  Level& level = CurrentLevel;
  if (level.moveLimit >= 1) {
    // The sum is done in 64 bits and capped. Example: INT32_MAX - 1 plus 5 gives INT32_MAX.
    level.moveLimit = (int32_t)std::min<int64_t>((int64_t)level.moveLimit + moves, INT32_MAX);
  } else {
    // Time overrun past the old limit is dropped first, so the full grant stays usable. Example:
    // limit 60, elapsed 61.5, +15 s gives elapsed 60, limit 75, 15 s left.
    level.elapsedTime = std::min(level.elapsedTime, level.timeLimit);
    level.timeLimit += seconds;
  }
}

void AddExtraMovesOrTime(bool paid, bool payer) {
  GrantExtraMovesOrTime(gameplayParams.ExtraMovesValue, (float)gameplayParams.ExtraTimeValue);
  Level& level = CurrentLevel;
  std::vector<int>& continues = level.snapshot.continues;
  // continues holds two counts, free at index 0 and paid at index 1. It is grown before indexing
  // so a short list is safe.
  if (continues.size() < 2) continues.resize(2, 0);
  ++continues[paid ? 1 : 0];
  GameEventBus::NotifyContinueTaken(level.snapshot, paid, payer);
}

// ---- Chip codes ----

int32_t ChipCodeOfKind(int32_t kind) {
  // With n colours: kinds 0 to n-1 are their own codes, kinds from 2n map to codes from 100, and
  // kinds n to 2n-1 map to no code. Example with n = 5: kind 3 gives 3, kind 7 gives kNoTaskCode,
  // kind 11 gives 101.
  const int32_t n = (int32_t)CurrentLevel.chipColourNames.size();
  if (kind >= 0 && kind < n) return kind;
  if (kind >= 2 * n) return kind - 2 * n + 100;
  return kNoTaskCode;  // second-kind chips count for no task as they land
}

int32_t TallyIndexOfCode(int32_t code) {
  const int32_t n = (int32_t)CurrentLevel.chipColourNames.size();
  // Codes 20 to 29 read the slots after the n colours, and codes from 100 read from slot 2n.
  // Example with n = 5: code 22 reads slot 7, code 101 reads slot 11. Other codes, negative ones
  // included, are returned unchanged, so callers must check the range.
  if (code >= 20 && code <= 29) return n + (code - 20);
  if (code >= 100) return code + 2 * n - 100;
  return code;
}

// Example: 5 colours give 17 slots.
int32_t TallySize() { return 2 * (int32_t)CurrentLevel.chipColourNames.size() + 7; }

// ---- Task windows ----

int32_t TaskCount() {
  const Level& level = CurrentLevel;
  if (level.mode == kModeChipTasks) return (int32_t)level.chipTaskCounts.size();
  if (level.mode == kModeChainTasks) return (int32_t)level.chainTaskCounts.size();
  return 0;
}

void GetCountingWindow(int32_t& first, int32_t& end) {
  const Level& level = CurrentLevel;
  // A negative first task is treated as 0. The end is capped at the task count, so near the end of
  // the list the window narrows. Example: 5 tasks, first 3, width 3 gives [3, 5).
  first = std::max(0, level.goal.firstVisibleTask);
  end = std::min(first + CountingWidth(level), TaskCount());
}

void GetPanelWindow(int32_t& first, int32_t& end) {
  const Level& level = CurrentLevel;
  const int32_t count = TaskCount();
  const int32_t w = std::max(0, std::min(count, CountingWidth(level)));
  // Unlike the counting window, this one slides back to keep its width. Example: 5 tasks, width 3,
  // first 4 gives end 5 and first 2, so [2, 5), where counting would use [4, 5).
  end = std::min(std::max(0, level.goal.firstVisibleTask) + w, count);
  first = std::max(0, std::min(end - w, level.goal.firstVisibleTask));
}

int32_t GetRemainingTaskCount() {
  const Level& level = CurrentLevel;
  if (!HasTasks(level)) return 0;
  // Tasks beyond the counting window. Example: 7 tasks, first 2, width 3 leaves 2.
  return std::max(0, TaskCount() - (level.goal.firstVisibleTask + CountingWidth(level)));
}

void GetVisibleChipTasks(std::vector<int32_t>& required, std::vector<int32_t>& collected, std::vector<int32_t>& codes) {
  required.clear(), collected.clear(), codes.clear();
  const Level& level = CurrentLevel;
  if (level.mode != kModeChipTasks) return;
  int32_t first = 0, end = 0;
  GetPanelWindow(first, end);
  for (int32_t i = first; i < end; ++i) {
    // The panel window lies within the task list, so this direct index is in range. The collected
    // and code lists are read through At because they may be shorter.
    required.push_back(level.chipTaskCounts[i]);
    collected.push_back(At(level.taskCollected, i));
    codes.push_back(At(level.taskCodes, i));
  }
}

void GetVisibleTasks(std::vector<int32_t>& chainCounts, std::vector<int32_t>& codes) {
  chainCounts.clear(), codes.clear();
  const Level& level = CurrentLevel;
  if (level.mode != kModeChainTasks) return;
  int32_t first = 0, end = 0;
  GetPanelWindow(first, end);
  for (int32_t i = first; i < end; ++i) {
    chainCounts.push_back(level.chainTaskCounts[i]);
    codes.push_back(At(level.taskCodes, i));
  }
}

void AdvanceTaskWindowWithoutPanel() {
  // State 2 means the window's first task is complete. Without a panel to animate, the window
  // moves at once.
  if (CurrentLevel.goal.taskState == 2) AdvanceTaskWindow();
}

void StartTaskPanelChange() {
  LevelGoal& goal = CurrentLevel.goal;
  // Only state 2 moves on, so calling it again or in another state changes nothing.
  if (goal.taskState == 2) goal.taskState = 3;
}

void AdvanceTaskWindow() {
  LevelGoal& goal = CurrentLevel.goal;
  ++goal.firstVisibleTask;
  // SettleTaskState turns state 4 back to 0 on the next goal-part build and then judges the new
  // first task.
  goal.taskState = 4;
}

// ---- Task counting ----

void CountCutChip(int32_t chipKind) {
  Level& level = CurrentLevel;
  if (level.mode != kModeChipTasks) return;
  const int32_t code = ChipCodeOfKind(chipKind);
  // Read before the count, because setting state 2 below widens the window and would change this
  // number.
  const int32_t remaining = GetRemainingTaskCount();
  int32_t first = 0, end = 0;
  GetCountingWindow(first, end);
  // Grown to the task count so the direct writes below stay in range.
  if (level.taskCollected.size() < level.chipTaskCounts.size()) level.taskCollected.resize(level.chipTaskCounts.size(), 0);
  for (int32_t i = first; i < end; ++i) {
    // A chip counts for the first open task with its code in the window, and for no other.
    if (At(level.taskCodes, i) != code || level.taskCollected[i] >= level.chipTaskCounts[i]) continue;
    ++level.taskCollected[i];
    // Completing the window's first task while more tasks wait sets state 2. That widens counting
    // by one, bringing the next hidden task into the window.
    if (i == first && level.taskCollected[i] >= level.chipTaskCounts[i] && remaining >= 1) level.goal.taskState = 2;
    return;
  }
}

void CountCutChain(int32_t chipKind, int32_t partIndex) {
  Level& level = CurrentLevel;
  if (level.mode != kModeChainTasks) return;
  // With scoreRequired the score part comes first among the goal parts, so part 2 maps to window
  // position 1.
  const int32_t position = partIndex - (level.scoreRequired ? 1 : 0);
  int32_t first = 0, end = 0;
  GetCountingWindow(first, end);
  const int32_t i = first + position;
  if (position < 0 || i >= end) return;
  // The colour must match and the task must still be open. Zero marks the task as done.
  if (At(level.taskCodes, i) != ChipCodeOfKind(chipKind) || level.chainTaskCounts[i] <= 0) return;
  level.chainTaskCounts[i] = 0;
  if (i == first && GetRemainingTaskCount() >= 1) level.goal.taskState = 2;
}

int32_t GetChipTaskMatches(const std::vector<int32_t>& tally) {
  std::vector<int32_t> required, collected, codes;
  GetVisibleChipTasks(required, collected, codes);
  int32_t matches = 0;
  for (size_t i = 0; i < required.size(); ++i) {
    const int32_t open = required[i] - collected[i];
    // Example: a task needs 10 and has 7, and its tally slot holds 5, which adds 3. Tasks sharing
    // a code each read the same slot in full.
    if (open > 0) matches += std::max(0, std::min(At(tally, TallyIndexOfCode(codes[i])), open));
  }
  return matches;
}

int32_t AssignChipsToVisibleTasks(std::vector<int32_t>& tally, std::vector<int32_t>& taskIndexes,
                                  std::vector<int32_t>& codes) {
  const Level& level = CurrentLevel;
  // Only in chain mode, and only if some tally entry is positive.
  if (level.mode != kModeChainTasks || std::none_of(tally.begin(), tally.end(), [](int32_t t) { return t > 0; }))
    return 0;
  int32_t first = 0, end = 0, satisfied = 0;
  GetCountingWindow(first, end);
  for (int32_t i = first; i < end; ++i) {
    const int32_t code = At(level.taskCodes, i);
    const int32_t index = TallyIndexOfCode(code);
    // Codes with no tally slot, such as kNoTaskCode, are skipped.
    if (index < 0 || (size_t)index >= tally.size()) continue;
    const int32_t t = tally[index], r = level.chainTaskCounts[i];
    if (t <= 0) continue;
    // Every window task whose slot is positive is appended to the caller's lists, whether or not
    // the slot covers it.
    taskIndexes.push_back(i);
    codes.push_back(code);
    if (t >= r) {
      // A covered task uses up its length from the slot. Example: slot 7 and two tasks of length
      // 4: the first is satisfied and leaves 3, the second is listed but not satisfied.
      tally[index] -= r;
      ++satisfied;
    }
  }
  return satisfied;
}

// ---- Drops ----

void MarkDropCollected(int32_t kind) {
  for (int32_t& drop : CurrentLevel.drops)
    if (drop == kind + 100) {
      drop += 100;
      return;
    }
}

bool AreDropsCollected() {
  const std::vector<int32_t>& drops = CurrentLevel.drops;
  // An empty drop list counts as collected.
  return std::all_of(drops.begin(), drops.end(), [](int32_t d) { return d >= 200; });
}

void CountDropsByKind(std::vector<int32_t>& kinds, std::vector<int32_t>& totals, std::vector<int32_t>& collected) {
  kinds.clear(), totals.clear(), collected.clear();
  for (int32_t drop : CurrentLevel.drops) {
    // The remainder strips either offset: 103 and 203 are both kind 3.
    const int32_t kind = drop % 100;
    const int32_t got = drop >= 200 ? 1 : 0;
    // The three lists run in parallel, in the order each kind is first seen.
    auto it = std::find(kinds.begin(), kinds.end(), kind);
    if (it == kinds.end()) {
      kinds.push_back(kind);
      totals.push_back(1);
      collected.push_back(got);
    } else {
      const size_t i = (size_t)(it - kinds.begin());
      ++totals[i];
      collected[i] += got;
    }
  }
}

// ---- Goal parts ----

bool LevelGoal::CountPart(int32_t code, int32_t& index) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].code == code && parts[i].current < parts[i].required) {
      ++parts[i].current;
      index = (int32_t)i;
      return true;
    }
  return false;
}

namespace {
char ColourLetter(int32_t code) {
  const std::vector<std::string>& names = CurrentLevel.chipColourNames;
  // The code is mapped through ChipSlotOrder to a colour name. Any lookup out of range or an empty
  // name gives '0'.
  if (code < 0 || (size_t)code >= ChipSlotOrder.size()) return '0';
  const unsigned slot = ChipSlotOrder[code];
  return slot < names.size() && !names[slot].empty() ? names[slot][0] : '0';
}

void AddPart(std::vector<LevelGoalPart>& parts, std::string icon, int32_t required, int32_t current, int32_t code) {
  // Fields not set here keep their default values.
  LevelGoalPart& part = parts.emplace_back();
  part.iconName = std::move(icon);
  part.required = required;
  part.current = current;
  part.code = code;
}

void SettleTaskState(Level& level) {
  LevelGoal& goal = level.goal;
  // Only a fresh state 0, including one just reset from 4, is judged again. States 1 to 3 are
  // kept.
  if (goal.taskState == 4) goal.taskState = 0;
  if (goal.taskState != 0) return;
  goal.taskState = 1;
  // With no task waiting beyond the window, the state stays 1, so the last tasks never move the
  // window.
  if (GetRemainingTaskCount() <= 0) return;
  const int32_t first = goal.firstVisibleTask;
  // A new first task that was already completed while it sat in the window goes straight back to
  // state 2, so the window can move again.
  if (level.mode == kModeChipTasks)
    goal.taskState = At(level.taskCollected, first) == At(level.chipTaskCounts, first) ? 2 : 1;
  else if (level.mode == kModeChainTasks)
    goal.taskState = At(level.chainTaskCounts, first) == 0 ? 2 : 1;
}
}  // namespace

char ChipTaskLetter(int32_t code) {
  // Codes below 6, negatives included, use ColourLetter. Zero tells the caller to write the code
  // as a number.
  if (code < 6) return ColourLetter(code);
  return 0;  // written as the number
}

std::string ChainTaskIcon(int32_t code) {
  const std::string icon = "goal_chain";
  if (code == kKindWildcard) return icon + "a";
  if (code == kKindDiamond) return icon + "m";
  // By the colour's number, never its letter: "amber" would read as the wildcard's "a".
  const std::vector<std::string>& names = CurrentLevel.chipColourNames;
  // The number stays 0 when any lookup is out of range.
  int number = 0;
  if (code >= 0 && code < (int32_t)names.size() && (size_t)code < ChipSlotOrder.size() &&
      ChipSlotOrder[code] < names.size())
    number = ChipColourNumber(names[ChipSlotOrder[code]]);
  // Numbers outside 1 to kChipArtColours fall back to 0.
  return icon + std::to_string(number >= 1 && number <= kChipArtColours ? number : 0);
}

void BuildLevelGoalParts() {
  Level& level = CurrentLevel;
  // The visible task lists below read the task state through the window width, so the state is
  // settled first.
  SettleTaskState(level);
  std::vector<LevelGoalPart>& parts = level.goal.parts;
  parts.clear();
  // The score part comes first, which is why CountCutChain subtracts one position under
  // scoreRequired.
  if ((level.mode == kModeScore || level.scoreRequired) && level.scoreEnabled)
    AddPart(parts, "goal_score", ScoreTarget(level), level.score, kGoalCodeScore);
  const BaseField* field = CurrentField;
  switch (level.mode) {
    case kModeTiles: {
      // One goal for the moss: the layers left to clear, a double cell as two. A count per layer
      // would rise as double cells turn single.
      int32_t now[3] = {0, 0, 0};
      if (field) field->CountPlatesByLevel(now);
      const int32_t* start = level.startLayerCounts;
      // The top layer is the highest one with plates at start. With none, no part is added.
      const int top = start[2] > 0 ? 2 : start[1] > 0 ? 1 : 0;
      if (top == 0) break;
      const int32_t required = start[1] + 2 * start[2];
      const int32_t left = std::min(required, now[1] + 2 * now[2]);
      // Example: start layers 4 and 3 give a requirement of 10. Now 5 and 1 leave 7, so the part
      // shows 3 of 10 with the icon "goal_tile2".
      AddPart(parts, "goal_tile" + std::to_string(top), required, required - left, kGoalCodeScore);
      break;
    }
    case kModeChipTasks: {
      std::vector<int32_t> required, collected, codes;
      GetVisibleChipTasks(required, collected, codes);
      for (size_t i = 0; i < required.size(); ++i) {
        const char letter = ChipTaskLetter(codes[i]);
        // Example: code 101 has no letter, giving "goal_chip101".
        const std::string suffix = letter ? std::string(1, letter) : std::to_string(codes[i]);
        AddPart(parts, "goal_chip" + suffix, required[i], collected[i], codes[i]);
      }
      break;
    }
    case kModeDrops: {
      std::vector<int32_t> kinds, totals, collected;
      CountDropsByKind(kinds, totals, collected);
      for (size_t i = 0; i < kinds.size(); ++i)
        AddPart(parts, "goal_drop" + std::to_string(kinds[i]), totals[i], collected[i], kGoalCodeDrop + kinds[i]);
      break;
    }
    case kModeChainTasks: {
      std::vector<int32_t> counts, codes;
      GetVisibleTasks(counts, codes);
      for (size_t i = 0; i < counts.size(); ++i)
        AddPart(parts, ChainTaskIcon(codes[i]), counts[i], 0, codes[i]);
      break;
    }
    case kModeObstacles: {
      int32_t now[5] = {0, 0, 0, 0, 0};
      if (field) field->CountObstaclesByType(now);
      // Only obstacle types present at start get a part. The icon number is the type index plus
      // one.
      for (int k = 0; k < 5; ++k)
        if (level.startObstacleCounts[k] > 0)
          AddPart(parts, "goal_obstacle" + std::to_string(k + 1), level.startObstacleCounts[k],
                  level.startObstacleCounts[k] - now[k], kGoalCodeObstacle);
      break;
    }
    case kModeAlchemy: {
      std::vector<int32_t> elements;
      int32_t found = 0;
      ListAlchemyFinalElements(elements, found);
      for (size_t j = 0; j < elements.size(); ++j) {
        // One part per final element. The first `found` elements in the list are shown as found.
        AddPart(parts, "", 1, (int32_t)j < found ? 1 : 0, kGoalCodeScore);
        parts.back().element = elements[j];
      }
      break;
    }
    default: break;
  }
}
