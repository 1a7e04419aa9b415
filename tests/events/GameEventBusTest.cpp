/*
 * Tests the GameEventBus notify and broadcast functions, which pass events to AnalyticsSystem
 * listeners held in StatListeners. The bus keeps shared state between calls: an initialise flag
 * that the first initialising event sets, and a PurchaseContext holding the last purchase.
 * Listeners are called in list order; a listener added during a broadcast waits for the next one;
 * one copy of a snapshot is shared by all listeners of an event. Each test starts and ends with
 * ResetState so that shared state does not carry over.
 */
#include "game/core/events/GameEventBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records each call as "<listener>:<event>" in a shared journal.
struct Recorder : AnalyticsSystem {
  // The journal pointer is shared by several recorders, so the call order across listeners lands
  // in one list.
  std::string name;
  std::vector<std::string>* journal;
  Recorder(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
  void Log(const std::string& e) { journal->push_back(name + ":" + e); }
  void OnInitialize() override { Log("Initialize"); }
  void OnGameLoaded(const LevelWithType& l) override {
    Log("GameLoaded " + std::to_string(l.level) + "/" + std::to_string(l.type));
  }
  void OnSessionStart() override { Log("SessionStart"); }
  void OnSessionEnd(const LevelWithType&, int32_t, int32_t, int32_t, int32_t sceneId,
                    int32_t) override {
    Log("SessionEnd " + std::to_string(sceneId));
  }
  void OnPlayTimeMark(int32_t s) override { Log("PlayTime " + std::to_string(s)); }
};

class GameEventBusTest : public ::testing::Test {
 protected:
  // Resetting at both ends keeps the bus state of one test out of the next.
  void SetUp() override { GameEventBus::ResetState(); }
  void TearDown() override { GameEventBus::ResetState(); }
  std::vector<std::string> journal;
};

// Every notify function with no listener: nothing happens, nothing crashes.
void CallEveryNotify() {
  using namespace GameEventBus;
  // A default snapshot and level 3 of type 0 are enough for every call below.
  LevelSnapshot s;
  LevelWithType l{3, 0};
  BroadcastSessionClosed();
  NotifySessionCount(1);
  NotifySessionEnd(l, 1, 2, 3, kNoSceneId, 5);
  NotifyLevelStarted(s, false);
  NotifyLevelProgress(50, s, true);
  NotifyLevelComplete(s, true);
  NotifyLevelGoalComplete(s, true);
  NotifyLevelCompleteFirstTime(l, 2, false);
  NotifyLevelFailed(s, false);
  NotifyContinueTutorialStarted(s);
  NotifyInGameAction(s, 4, false);
  NotifyContinueTaken(s, true, false);
  NotifyPurchaseStarted("p", 0, 0.0f, l, kPurchaseRegular, 1);
  NotifyRewardedVideoStarted(l, kPlacementAddLife);
  BroadcastRewardedVideoWatched(l, kPlacementAddLife);
  BroadcastRewardedVideoFailed(l, kPlacementStartBonus);
  NotifyResourceSpent(1, 2, kSinkBooster, 0, l);
  NotifyBoosterUsed(3, 1, 5, l);
  NotifyResourceAdded(kResourceLives, 1, kSourceTimer, l);
  BroadcastResourceAdded(kResourceDiamonds, 1, kSourceDailyBonus, l);
  NotifyBoosterAdded(3, 1, kSourceBuy, l);
  BroadcastBoosterAdded(3, 1, kSourceVideo, l);
  BroadcastSceneShown(7);
  NotifyControlPressed(7, kMapControlLevel);
  BroadcastPlayTimeMark(300);
  NotifyWheelSpin(0, kPrizeLife, l);
  BroadcastFunnelStep(1, 60);
  NotifyFacebookUserId("u", l);
  BroadcastFriendsReceived("u", 2);
  BroadcastGameRequestSent(kRequestAskLife);
  BroadcastGameRequestAccepted(kRequestSendLife);
  NotifyLevelEndClosed(l, 1);
  NotifyCrossPromoShown(9);
  NotifyCrossPromoClicked(9);
}

// None of the calls above sets the flag or adds a listener; then each of the three initialising
// events, alone after a reset, sets it.
TEST_F(GameEventBusTest, EmptyListOnlyTheInitialisingEventsSetTheFlag) {
  CallEveryNotify();
  EXPECT_FALSE(GameEventBus::InitializeSent());
  EXPECT_TRUE(StatListeners::Get()->empty());

  // The unary plus turns each captureless lambda into a function pointer, so the list has one
  // element type.
  for (auto send : {+[] { GameEventBus::NotifyInitialize(); },
                    +[] { GameEventBus::NotifyGameLoaded({1, 0}); },
                    +[] { GameEventBus::NotifySessionStart(); }}) {
    GameEventBus::ResetState();
    send();
    EXPECT_TRUE(GameEventBus::InitializeSent());
  }
}

// The first SessionStart sends Initialize ahead of itself; the second SessionStart and the
// explicit NotifyInitialize send no further Initialize.
TEST_F(GameEventBusTest, InitializeComesFirstAndOnlyOnce) {
  Recorder a("a", &journal);
  StatListeners::Get()->push_back(&a);
  GameEventBus::NotifySessionStart();
  GameEventBus::NotifySessionStart();
  GameEventBus::NotifyInitialize();
  GameEventBus::NotifyGameLoaded({12, 1});
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Initialize", "a:SessionStart", "a:SessionStart",
                                               "a:GameLoaded 12/1"}));
}

// b was pushed first, so it hears each event first; a kNoSceneId scene reaches listeners as 32.
TEST_F(GameEventBusTest, ListenersAreCalledInListOrder) {
  Recorder a("a", &journal), b("b", &journal);
  StatListeners::Get()->push_back(&b);
  StatListeners::Get()->push_back(&a);
  GameEventBus::BroadcastPlayTimeMark(600);
  GameEventBus::NotifySessionEnd({-1, 0}, 1, 2, 0, kNoSceneId, 5);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:PlayTime 600", "a:PlayTime 600",
                                               "b:SessionEnd 32", "a:SessionEnd 32"}));
}

// A listener that recaptures the level mid-broadcast must not change what the next one sees.
struct Mutator : AnalyticsSystem {
  // Records the address and contents it was given, then resets and changes the caller's snapshot,
  // so a second listener can tell whether it got that snapshot or a copy.
  LevelSnapshot* global;
  std::vector<const LevelSnapshot*> seen;
  std::vector<std::vector<int>> continues, actions;
  explicit Mutator(LevelSnapshot* g) : global(g) {}
  void OnLevelComplete(const LevelSnapshot& s, bool) override {
    seen.push_back(&s);
    continues.push_back(s.continues);
    actions.push_back(s.actionsUsed);
    global->Reset();
    global->actionsUsed.push_back(9);
    global->levelKey = "changed";
  }
};

// Both listeners see the same address, which is not the caller's, and the second still sees {0, 1}
// and {3, 5} after the first changed the original, so the bus copies once before calling them.
TEST_F(GameEventBusTest, ListenersShareOneCopyOfTheSnapshot) {
  LevelSnapshot global;
  global.levelKey = "level007";
  global.continues = {0, 1};
  global.actionsUsed = {3, 5};
  Mutator first(&global), second(&global);
  StatListeners::Get()->push_back(&first);
  StatListeners::Get()->push_back(&second);

  GameEventBus::NotifyLevelComplete(global, true);

  ASSERT_EQ(first.seen.size(), 1u);
  ASSERT_EQ(second.seen.size(), 1u);
  EXPECT_EQ(first.seen[0], second.seen[0]);
  EXPECT_NE(first.seen[0], &global);
  for (auto* m : {&first, &second}) {
    EXPECT_EQ(m->continues[0], (std::vector<int>{0, 1}));
    EXPECT_EQ(m->actions[0], (std::vector<int>{3, 5}));
  }
}

TEST_F(GameEventBusTest, ListenerAddedDuringBroadcastWaitsForTheNextOne) {
  struct Adder : AnalyticsSystem {
    AnalyticsSystem* other;
    int marks = 0;
    // Only on the first mark does it push the recorder into the list.
    void OnPlayTimeMark(int32_t) override {
      ++marks;
      if (marks == 1) StatListeners::Get()->push_back(other);
    }
  } adder;
  Recorder late("late", &journal);
  adder.other = &late;
  StatListeners::Get()->push_back(&adder);
  GameEventBus::BroadcastPlayTimeMark(300);
  // The recorder added during the 300 mark is not called for it.
  EXPECT_TRUE(journal.empty());
  GameEventBus::BroadcastPlayTimeMark(600);
  EXPECT_EQ(journal, (std::vector<std::string>{"late:PlayTime 600"}));
}

TEST_F(GameEventBusTest, PurchaseContextKeepsTheLastPurchase) {
  struct Buyer : AnalyticsSystem {
    std::string id;
    LevelWithType level;
    int kind = -1, number = -1, unusedInt = -1;
    float unusedFloat = -1;
    void OnPurchaseStarted(const std::string& p, int32_t i, float f, const LevelWithType& l,
                           int32_t k, int32_t n) override {
      // Keeps every argument so the test can check what the report passed on.
      id = p, unusedInt = i, unusedFloat = f, level = l, kind = k, number = n;
    }
  } buyer;
  StatListeners::Get()->push_back(&buyer);

  // Before any purchase the stored level is (-1, 0).
  EXPECT_EQ(PurchaseContext::Get().level, LevelWithType(-1, 0));
  // The report passes 0 and 0.0f for the two middle arguments and records level, kind and payment
  // number in PurchaseContext.
  GameEventBus::ReportPurchaseStarted("offer1", {14, 0}, kPurchaseOffer, 3);
  EXPECT_EQ(buyer.id, "offer1");
  EXPECT_EQ(buyer.level, LevelWithType(14, 0));
  EXPECT_EQ(buyer.kind, kPurchaseOffer);
  EXPECT_EQ(buyer.number, 3);
  EXPECT_EQ(buyer.unusedInt, 0);
  EXPECT_EQ(buyer.unusedFloat, 0.0f);

  GameEventBus::BroadcastSceneShown(4);  // unrelated events leave it alone
  EXPECT_EQ(PurchaseContext::Get().level, LevelWithType(14, 0));
  EXPECT_EQ(PurchaseContext::Get().kind, kPurchaseOffer);
  EXPECT_EQ(PurchaseContext::Get().paymentNumber, 3);

  // A second report overwrites the stored level and payment number.
  GameEventBus::ReportPurchaseStarted("diamonds_s", {15, 0}, kPurchaseRegular, 4);
  EXPECT_EQ(PurchaseContext::Get().level, LevelWithType(15, 0));
  EXPECT_EQ(PurchaseContext::Get().paymentNumber, 4);
}

}  // namespace
