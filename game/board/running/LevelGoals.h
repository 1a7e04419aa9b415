#pragma once
// The running level's goals: the goal test of each mode and its progress, the score target and
// stars, the chip and chain tasks with their window, the drops, the continue, and the goal parts
// the panel shows. Everything works on CurrentLevel and, for board counts, on the current board.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/level/Level.h"

// ---- Score ----
// 3 from goldScore, 2 from silverScore, 1 from completeScore, else 0.
int32_t StarsForScore(const Level& level, int32_t score);
// completeScore, or goldScore on a score-target level (moveLimit 1001 and above).
int32_t ScoreTarget(const Level& level);

// ---- Level loader steps ----
// The chosen start boosters: their start bonuses, and extra moves (or time) for the extra-moves kind.
void ApplyExtraMovesBooster();
// The first chosen start booster kind, kNoBooster (13) when none was chosen.
int32_t GetFirstStartBooster();
// The boosters chosen before the level, in the order chosen; numbers from kNoBooster on are listed
// by the auto-tests, not applied, and are left out. Replaces the earlier choice.
void ChooseStartBoosters(const std::vector<int32_t>& boosters);
// One more chosen before the level (the booster selection's choice).
void AddStartBooster(int32_t booster);

// ---- End tests ----
// The alchemy board's answers: every final element found; its final elements, found ones first.
bool IsAlchemyGoalReached();
void ListAlchemyFinalElements(std::vector<int32_t>& elements, int32_t& found);
// False with no board, else the board's own won state.
bool IsCurrentFieldWon();
// 0..1; never NaN.
float GetLevelGoalProgress();
// One step of the end-of-level bonus: time or a move taken, and its score without board bonuses.
void ApplyEndBonusStep();
// More moves on a move level (never past INT32_MAX), else more seconds with the clock clamped
// to the old limit first.
void GrantExtraMovesOrTime(int32_t moves, float seconds);
// A continue: more moves, or more time on a timed level (the clock clamped first). `payer`: the
// player has paid before, for the continue's analytics event.
void AddExtraMovesOrTime(bool paid, bool payer);

// ---- Chip codes ----
constexpr int32_t kNoTaskCode = -1;  // a collected kind no task takes
// The task code a collected chip kind (a tally index) counts for.
int32_t ChipCodeOfKind(int32_t kind);
// The tally index a task code reads.
int32_t TallyIndexOfCode(int32_t code);
// Tally layout: colours, second-kind chips, the wildcard, then bonus kinds 1..6.
int32_t TallySize();

// ---- Tasks ----
// Chip tasks (mode 2) or chain tasks (mode 4); 0 otherwise.
int32_t TaskCount();
// The window the counting uses: [first, end).
void GetCountingWindow(int32_t& first, int32_t& end);
// The window the panel lists use (keeps its width at the end of the list).
void GetPanelWindow(int32_t& first, int32_t& end);
int32_t GetRemainingTaskCount();
// A completed first task moves the window on once the in-game scene's panel change has played;
// a run without that scene (the tools, the automatic player without a window) moves it at once.
void AdvanceTaskWindowWithoutPanel();
// The in-game scene's panel starts its change for a completed first task (task state 2 -> 3).
void StartTaskPanelChange();
// The panel's change has played: the window moves on past the completed first task.
void AdvanceTaskWindow();
void GetVisibleChipTasks(std::vector<int32_t>& required, std::vector<int32_t>& collected, std::vector<int32_t>& codes);
void GetVisibleTasks(std::vector<int32_t>& chainCounts, std::vector<int32_t>& codes);
// Chips of a tally that the open visible chip tasks would still take (hint weighting).
int32_t GetChipTaskMatches(const std::vector<int32_t>& tally);
// Chain tasks of the window that the tally feeds; returns how many it satisfies.
int32_t AssignChipsToVisibleTasks(std::vector<int32_t>& tally, std::vector<int32_t>& taskIndexes,
                                  std::vector<int32_t>& codes);

// ---- Drops ----
void MarkDropCollected(int32_t kind);
bool AreDropsCollected();
void CountDropsByKind(std::vector<int32_t>& kinds, std::vector<int32_t>& totals, std::vector<int32_t>& collected);

// ---- Goal parts ----
// Rebuilds CurrentLevel.goal.parts (and settles the task state); every frame.
void BuildLevelGoalParts();
// "goal_chip" letter of a task code.
char ChipTaskLetter(int32_t code);
// The icon of a chain task: "goal_chain" and the number of the colour the task asks for, as the
// chips of that colour are drawn on the board ("goal_chain2": amber chips); "goal_chaina" for a
// wildcard chain, "goal_chainm" for diamonds, "goal_chain0" (grey) for a colour without art.
std::string ChainTaskIcon(int32_t code);
