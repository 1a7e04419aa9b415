// The game's own board seams as the start-up installs them: what a board does reaches the
// booster stock and the statistics.
#include <gtest/gtest.h>

#include "../board/FieldFixtures.h"
#include "game/app/BoardSeams.h"
#include "game/core/events/AchievementEventList.h"
#include "game/meta/BoosterHost.h"
#include "game/online/Statistics.h"

namespace {

class BoardSeams : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    statistics = Statistics{};
    boosterHost = BoosterHost{};
    InstallBoardSeams();
  }
  void TearDown() override {
    RemoveBoardSeams();
    DestroyAchievementEventLists();
    boosterHost = BoosterHost{};
    statistics = Statistics{};
    FieldTest::TearDown();
  }
};

TEST_F(BoardSeams, AUsedBoosterLeavesTheGameStockAndIsCounted) {
  boosterHost.boosters[3].count = 2;
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  field->SetActiveBooster(3);
  field->UseActiveBooster();
  EXPECT_EQ(boosterHost.boosters[3].count, 1);
  EXPECT_EQ(statistics.Get(kStatInGameActions, 3), 1);
}

// Without the seams the same use spends and counts nothing.
TEST_F(BoardSeams, RemovedSeamsLeaveStockAndStatisticsAlone) {
  RemoveBoardSeams();
  boosterHost.boosters[3].count = 2;
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  field->SetActiveBooster(3);
  field->UseActiveBooster();
  EXPECT_EQ(boosterHost.boosters[3].count, 2);
  EXPECT_EQ(statistics.Get(kStatInGameActions, 3), 0);
}

}  // namespace
