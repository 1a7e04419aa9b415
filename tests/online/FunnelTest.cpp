/*
 * Checks that the funnel's game points map onto steps 0 to 100 with no gap and no duplicate. It
 * also checks that each LogFunnel call reports only the steps that have a row in the table,
 * through the OnFunnelStep listener registered on StatListeners. TotalGameTime is reset around
 * each test, because the seconds in each reported pair come from it.
 */
#include "game/online/Funnel.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"

namespace {

struct FunnelRecorder : AnalyticsSystem {
  std::vector<std::pair<int32_t, int32_t>> steps;
  void OnFunnelStep(int32_t step, int32_t seconds) override { steps.push_back({step, seconds}); }
};

class FunnelTest : public ::testing::Test {
 protected:
  FunnelRecorder recorder;
  void SetUp() override {
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&recorder);
    SettingsStore::TotalGameTime = 0;
  }
  void TearDown() override {
    GameEventBus::ResetState();
    SettingsStore::TotalGameTime = 0;
  }
};

// Comics start and finish give steps outside the swept table. The sweep tries every point over
// levels -1 to 13 and types 0 to 3, plus args -1 to 8 for the three points that take one; a
// negative result means there is no row.
TEST_F(FunnelTest, EveryStepFromZeroToOneHundredIsReachedExactlyOnce) {
  std::map<int32_t, int> seen;
  ReportComicsStarted();
  ReportComicsFinished();
  for (auto [step, seconds] : recorder.steps) ++seen[step];
  const FunnelPoint points[] = {FunnelPoint::LevelStart,   FunnelPoint::LevelEnd, FunnelPoint::MapClick,
                                FunnelPoint::BoosterStart, FunnelPoint::MapState, FunnelPoint::TutorialStep,
                                FunnelPoint::Move,         FunnelPoint::AlchemyMove};
  const bool takesArg[] = {false, false, false, false, false, true, true, true};
  for (int p = 0; p < 8; ++p)
    for (int level = -1; level <= 13; ++level)
      for (int type = 0; type <= 3; ++type)
        for (int arg = takesArg[p] ? -1 : 0; arg <= (takesArg[p] ? 8 : 0); ++arg) {
          int32_t step = FunnelStepFor(points[p], {level, type}, arg);
          if (step >= 0) ++seen[step];
        }
  ASSERT_EQ(seen.size(), 101u);
  for (auto [step, count] : seen) {
    EXPECT_GE(step, 0);
    EXPECT_LE(step, 100);
    EXPECT_EQ(count, 1) << "step " << step;
  }
}

TEST_F(FunnelTest, OperationsReportTheirRowsAndNothingElse) {
  SettingsStore::TotalGameTime = 1999;
  LogFunnelLevelStart({1, 0});
  LogFunnelMove(1, {1, 0});
  LogFunnelMove(5, {1, 0});            // past the table
  LogFunnelTutorialStep(1, {1, 0});
  LogFunnelLevelEnd({4, 0});           // won or lost alike
  LogFunnelAlchemyMove(3, {8, 1});     // alchemy 8 has two rows
  LogFunnelMapState({1, 0});
  LogFunnelMapClick({12, 0});          // beyond level 11
  LogFunnelLevelStart({1, 2});         // a branch level
  LogFunnelBoosterStart({2, 1});       // alchemy keys are not in this table
  LogFunnelLevelStart({1, 1});
  // Only six pairs arrive, in call order, each carrying 1 second from the game time of 1999; calls
  // without a row add nothing.
  EXPECT_EQ(recorder.steps, (std::vector<std::pair<int32_t, int32_t>>{
                                {2, 1}, {3, 1}, {6, 1}, {54, 1}, {10, 1}, {11, 1}}));
}

}  // namespace
