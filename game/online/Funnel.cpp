/*
 * Maps points of the first-time journey to step numbers through constant tables and reports each
 * step with the play time. Each Log* call goes through Report, which asks FunnelStepFor for the
 * step. FunnelStepFor picks the table for the point, and Lookup returns the first row matching
 * level, type and argument, or -1; on -1 nothing is reported. LogFunnelStep turns the stored total
 * game time into whole seconds, clamps it and broadcasts it with the step. Nothing is kept between
 * calls.
 */
#include "game/online/Funnel.h"

#include <algorithm>
#include <climits>

#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"

namespace {

// One table entry: a point reached at this level and type, with a matching argument when the row
// has one, reports this step.
struct Row {
  int32_t level;
  int32_t type;  // 0 main, 1 alchemy
  int32_t arg;   // -1: the point has no argument
  int32_t step;
};

// These rows carry -1, so they match any argument. For example, the level 1 main start reports 2
// and the level 1 alchemy start reports 11.
constexpr Row kLevelStart[] = {
    {1, 0, -1, 2},  {1, 1, -1, 11}, {2, 0, -1, 22}, {2, 1, -1, 25}, {3, 0, -1, 34}, {3, 1, -1, 38},
    {4, 0, -1, 47}, {5, 0, -1, 57}, {5, 1, -1, 60}, {6, 0, -1, 69}, {7, 0, -1, 76}, {8, 0, -1, 80},
    {8, 1, -1, 83}, {9, 0, -1, 90}, {10, 0, -1, 95}, {11, 0, -1, 99},
};
constexpr Row kLevelEnd[] = {
    {1, 0, -1, 9},  {1, 1, -1, 18}, {2, 0, -1, 23}, {2, 1, -1, 30}, {3, 0, -1, 36}, {3, 1, -1, 43},
    {4, 0, -1, 54}, {5, 0, -1, 58}, {5, 1, -1, 65}, {6, 0, -1, 73}, {7, 0, -1, 77}, {8, 0, -1, 81},
    {8, 1, -1, 86}, {9, 0, -1, 92}, {10, 0, -1, 96}, {11, 0, -1, 100},
};
constexpr Row kMapClick[] = {
    {2, 0, -1, 20}, {2, 1, -1, 24}, {3, 0, -1, 32}, {3, 1, -1, 37}, {4, 0, -1, 45},
    {5, 0, -1, 55}, {5, 1, -1, 59}, {6, 0, -1, 67}, {7, 0, -1, 74}, {8, 0, -1, 78},
    {8, 1, -1, 82}, {9, 0, -1, 88}, {10, 0, -1, 93}, {11, 0, -1, 97},
};
constexpr Row kBoosterStart[] = {
    {2, 0, -1, 21}, {3, 0, -1, 33}, {4, 0, -1, 46}, {5, 0, -1, 56},  {6, 0, -1, 68},
    {7, 0, -1, 75}, {8, 0, -1, 79}, {9, 0, -1, 89}, {10, 0, -1, 94}, {11, 0, -1, 98},
};
constexpr Row kMapState[] = {
    {1, 0, -1, 10}, {1, 1, -1, 19}, {2, 1, -1, 31}, {3, 1, -1, 44}, {5, 1, -1, 66}, {8, 1, -1, 87},
};
// In this table and in the move tables the argument must match exactly. Level 4 main with tutorial
// index 3 gives 51, while index 6 matches no row and reports nothing.
constexpr Row kTutorialStep[] = {
    {1, 0, 0, 4},  {1, 0, 1, 6},  {1, 1, 0, 12}, {1, 1, 1, 13}, {3, 0, 0, 35}, {3, 1, 0, 39},
    {4, 0, 0, 48}, {4, 0, 1, 49}, {4, 0, 2, 50}, {4, 0, 3, 51}, {4, 0, 4, 52}, {4, 0, 5, 53},
    {5, 1, 0, 61}, {6, 0, 0, 70}, {6, 0, 1, 71}, {6, 0, 2, 72}, {9, 0, 0, 91},
};
// Only moves 1 to 4 of level 1 main are steps; a fifth move returns -1 and is not reported.
constexpr Row kMove[] = {
    {1, 0, 1, 3}, {1, 0, 2, 5}, {1, 0, 3, 7}, {1, 0, 4, 8},
};
constexpr Row kAlchemyMove[] = {
    {1, 1, 1, 14}, {1, 1, 2, 15}, {1, 1, 3, 16}, {1, 1, 4, 17}, {2, 1, 1, 26}, {2, 1, 2, 27},
    {2, 1, 3, 28}, {2, 1, 4, 29}, {3, 1, 1, 40}, {3, 1, 2, 41}, {3, 1, 3, 42}, {5, 1, 1, 62},
    {5, 1, 2, 63}, {5, 1, 3, 64}, {8, 1, 1, 84}, {8, 1, 2, 85},
};

template <size_t N>
int32_t Lookup(const Row (&table)[N], const LevelWithType& key, int32_t arg) {
  // A linear scan is enough: the largest table has seventeen rows. The first matching row wins.
  for (const Row& r : table)
    if (r.level == key.level && r.type == key.type && (r.arg < 0 || r.arg == arg)) return r.step;
  return -1;
}

void Report(FunnelPoint point, const LevelWithType& key, int32_t arg = 0) {
  // A point that is not in its table gives -1 and produces no report.
  int32_t step = FunnelStepFor(point, key, arg);
  if (step >= 0) LogFunnelStep(step);
}

}  // namespace

int32_t FunnelStepFor(FunnelPoint point, const LevelWithType& key, int32_t arg) {
  switch (point) {
    case FunnelPoint::LevelStart: return Lookup(kLevelStart, key, arg);
    case FunnelPoint::LevelEnd: return Lookup(kLevelEnd, key, arg);
    case FunnelPoint::MapClick: return Lookup(kMapClick, key, arg);
    case FunnelPoint::BoosterStart: return Lookup(kBoosterStart, key, arg);
    case FunnelPoint::MapState: return Lookup(kMapState, key, arg);
    case FunnelPoint::TutorialStep: return Lookup(kTutorialStep, key, arg);
    case FunnelPoint::Move: return Lookup(kMove, key, arg);
    case FunnelPoint::AlchemyMove: return Lookup(kAlchemyMove, key, arg);
  }
  // Reached only for a value outside the enumerators, such as one made by a cast.
  return -1;
}

void LogFunnelStep(int32_t step) {
  // Whole seconds, truncated toward zero; a damaged total never wraps the 32-bit report.
  int64_t seconds = SettingsStore::TotalGameTime / 1000;
  seconds = std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX);
  GameEventBus::BroadcastFunnelStep(step, (int32_t)seconds);
}

// Steps 0 and 1 have no table rows, so they are reported directly.
void ReportComicsStarted() { LogFunnelStep(0); }
void ReportComicsFinished() { LogFunnelStep(1); }
void LogFunnelLevelStart(const LevelWithType& key) { Report(FunnelPoint::LevelStart, key); }
void LogFunnelLevelEnd(const LevelWithType& key) { Report(FunnelPoint::LevelEnd, key); }
void LogFunnelMapClick(const LevelWithType& key) { Report(FunnelPoint::MapClick, key); }
void LogFunnelBoosterStart(const LevelWithType& key) { Report(FunnelPoint::BoosterStart, key); }
void LogFunnelMapState(const LevelWithType& key) { Report(FunnelPoint::MapState, key); }
void LogFunnelTutorialStep(int32_t stepIndex, const LevelWithType& key) {
  // The tutorial step index is the argument that kTutorialStep rows must match exactly.
  Report(FunnelPoint::TutorialStep, key, stepIndex);
}
void LogFunnelMove(int32_t moves, const LevelWithType& key) { Report(FunnelPoint::Move, key, moves); }
void LogFunnelAlchemyMove(int32_t reactions, const LevelWithType& key) {
  Report(FunnelPoint::AlchemyMove, key, reactions);
}
