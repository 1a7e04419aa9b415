/*
 * Checks the global achievement event lists: each list holds subscribed callbacks, and the
 * matching Fire function calls them newest first with its arguments. The tests also cover which
 * Fire functions drop a zero count, and the order in which DestroyAchievementEventLists empties
 * the lists. Because the lists are globals that outlive a test, the fixture clears them before and
 * after each one.
 */
#include "game/core/events/AchievementEventList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class AchievementEventListTest : public ::testing::Test {
 protected:
  // Clearing on both sides keeps subscribers from another test from firing here or leaking into
  // the next.
  void SetUp() override { DestroyAchievementEventLists(); }
  void TearDown() override { DestroyAchievementEventLists(); }
};

TEST_F(AchievementEventListTest, NewestSubscriberIsCalledFirstWithTheSameArguments) {
  std::vector<std::string> calls;
  ChainMadeEvent.Subscribe([&](int a, int b, int c) {
    calls.push_back("first " + std::to_string(a) + std::to_string(b) + std::to_string(c));
  });
  ChainMadeEvent.Subscribe([&](int a, int b, int c) {
    calls.push_back("second " + std::to_string(a) + std::to_string(b) + std::to_string(c));
  });
  FireChainMadeEvent(5, 7, 1);
  // Both callbacks see the same (5, 7, 1); the later subscriber runs first.
  EXPECT_EQ(calls, (std::vector<std::string>{"second 571", "first 571"}));
}

TEST_F(AchievementEventListTest, EmptyListsFireNothingAndZeroCountsFollowEachListsRule) {
  // No subscriber at all: every fire is a no-op.
  FireScoreForTurnEvent(10);
  FireTilesDestroyedEvent(1);
  FireChainMadeEvent(3, 3, 0);
  FireChipsDestroyedEvent(3);
  FireBonusesCreatedEvent(1);
  FireObstacleDestroyedEvent();
  FireBoosterUsedEvent(3);
  FireLevelStartedEvent();
  FireLevelFinishedEvent();

  std::vector<std::string> got;
  // Each callback keeps the name pointer by value and appends to got by reference, e.g. "tiles"
  // with 2 adds "tiles2".
  auto record = [&](const char* name) { return [&got, name](int n) { got.push_back(name + std::to_string(n)); }; };
  ScoreForTurnEvent.Subscribe(record("score"));
  TilesDestroyedEvent.Subscribe(record("tiles"));
  ChipsDestroyedEvent.Subscribe(record("chips"));
  BonusesCreatedEvent.Subscribe(record("bonuses"));
  // Fires every list with 0 first and then with 2, so the expected log shows which lists skip the
  // zero.
  for (int n : {0, 2}) {
    FireScoreForTurnEvent(n);
    FireTilesDestroyedEvent(n);
    FireChipsDestroyedEvent(n);
    FireBonusesCreatedEvent(n);
  }
  // Tiles and bonuses are never reported as 0; scores and chips are.
  EXPECT_EQ(got, (std::vector<std::string>{"score0", "chips0", "score2", "tiles2", "chips2", "bonuses2"}));
}

// A callback whose captured state reports its own destruction, so the teardown order shows.
struct Witness {
  // A pointer to the log, which must outlive every Witness.
  std::vector<std::string>* log;
  std::string name;
  // Each Witness records its name as it dies, so the log shows when a list dropped its callback.
  ~Witness() { log->push_back(name); }
};

TEST_F(AchievementEventListTest, TeardownEmptiesTheListsInTheirFixedOrder) {
  std::vector<std::string> destroyed;
  // Each callback holds the Witness through a shared_ptr, so the Witness dies only when the list
  // drops the last copy of that callback.
  auto w = [&](const char* name) { return std::shared_ptr<Witness>(new Witness{&destroyed, name}); };
  ScoreForTurnEvent.Subscribe([k = w("ScoreForTurn")](int) {});
  TilesDestroyedEvent.Subscribe([k = w("TilesDestroyed")](int) {});
  ChainMadeEvent.Subscribe([k = w("ChainMade")](int, int, int) {});
  ChipsDestroyedEvent.Subscribe([k = w("ChipsDestroyed")](int) {});
  BonusesCreatedEvent.Subscribe([k = w("BonusesCreated")](int) {});
  ObstacleDestroyedEvent.Subscribe([k = w("ObstacleDestroyed")] {});
  BoosterUsedEvent.Subscribe([k = w("BoosterUsed")](int) {});
  LevelStartedEvent.Subscribe([k = w("LevelStarted")] {});
  LevelFinishedEvent.Subscribe([k = w("LevelFinished")] {});
  LevelWonEvent.Subscribe([k = w("LevelWon")](int) {});
  // Subscribing destroys nothing: the copy held in each list still shares its Witness.
  ASSERT_TRUE(destroyed.empty());
  DestroyAchievementEventLists();
  // The expected order runs from LevelWon back to ScoreForTurn.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"LevelWon", "LevelFinished", "LevelStarted", "BoosterUsed", "ObstacleDestroyed",
                                                 "BonusesCreated", "ChipsDestroyed", "ChainMade", "TilesDestroyed",
                                                 "ScoreForTurn"}));
  EXPECT_TRUE(LevelWonEvent.Empty());
  EXPECT_TRUE(ScoreForTurnEvent.Empty());
}

}  // namespace
