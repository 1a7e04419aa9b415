#pragma once
// The one hub through which the game reports what the player does to analytics back ends.
// Every notify function copies its arguments once, fixes the listener range, and calls one
// AnalyticsSystem operation on each listener in list order. Nothing here registers a listener:
// a back end appends itself to StatListeners::Get() before the first event.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/model/LevelWithType.h"
#include "game/core/events/AnalyticsSystem.h"
#include "game/core/events/EventCodes.h"
#include "game/core/events/LevelSnapshot.h"

namespace StatListeners {
// The listener list. Holds pointers only; never deletes a listener.
std::vector<AnalyticsSystem*>* Get();
}  // namespace StatListeners

// What a purchase sender stores just before it reports the purchase.
struct PurchaseContext {
  LevelWithType level{-1, 0};
  int32_t kind = 0;           // PurchaseKind
  int32_t paymentNumber = 0;  // payments recorded so far + 1
  static PurchaseContext& Get();
};

namespace GameEventBus {

// Start-up state: empty listener list, initialise flag false, purchase context cleared.
void ResetState();
// Storage freed at exit; listeners are untouched.
void ReleaseState();
bool InitializeSent();

void NotifyInitialize();  // only the first call broadcasts
void NotifyGameLoaded(const LevelWithType& level);
void NotifySessionStart();
void BroadcastSessionClosed();
void NotifySessionCount(int32_t sessionCount);
void NotifySessionEnd(const LevelWithType& level, int32_t sessionCount, int32_t sessionSeconds,
                      int32_t levelsStarted, int32_t sceneId, int32_t lives);
void NotifyLevelStarted(const LevelSnapshot& snapshot, bool payer);
void NotifyLevelProgress(int32_t percent, const LevelSnapshot& snapshot, bool payer);
void NotifyLevelComplete(const LevelSnapshot& snapshot, bool payer);
void NotifyLevelGoalComplete(const LevelSnapshot& snapshot, bool payer);
void NotifyLevelCompleteFirstTime(const LevelWithType& level, int32_t tries, bool payer);
void NotifyLevelFailed(const LevelSnapshot& snapshot, bool payer);
void NotifyContinueTutorialStarted(const LevelSnapshot& snapshot);
void NotifyInGameAction(const LevelSnapshot& snapshot, int32_t action, bool payer);
void NotifyContinueTaken(const LevelSnapshot& snapshot, bool inGame, bool payer);
void NotifyPurchaseStarted(const std::string& productId, int32_t unusedInt, float unusedFloat,
                           const LevelWithType& level, int32_t purchaseKind, int32_t paymentNumber);
// Stores level, kind and payment number in PurchaseContext, then reports them (0 and 0.0 for the
// unused values), as the shop and the special-offer scene do.
void ReportPurchaseStarted(const std::string& productId, const LevelWithType& level,
                           int32_t purchaseKind, int32_t paymentNumber);
void NotifyRewardedVideoStarted(const LevelWithType& level, int32_t placement);
void BroadcastRewardedVideoWatched(const LevelWithType& level, int32_t placement);
void BroadcastRewardedVideoFailed(const LevelWithType& level, int32_t placement);
void NotifyResourceSpent(int32_t firstPart, int32_t secondPart, int32_t sink, int32_t item,
                         const LevelWithType& level);
void NotifyBoosterUsed(int32_t item, int32_t count, int32_t target, const LevelWithType& level);
void NotifyResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType& level);
void BroadcastResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType& level);
void NotifyBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType& level);
void BroadcastBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType& level);
void BroadcastSceneShown(int32_t sceneId);
void NotifyControlPressed(int32_t sceneId, int32_t controlId);
void BroadcastPlayTimeMark(int32_t seconds);
void NotifyWheelSpin(int32_t price, int32_t prize, const LevelWithType& level);
void BroadcastFunnelStep(int32_t step, int32_t playSeconds);
void NotifyFacebookUserId(const std::string& userId, const LevelWithType& level);
void BroadcastFriendsReceived(const std::string& userId, int32_t friendCount);
void BroadcastGameRequestSent(int32_t requestKind);
void BroadcastGameRequestAccepted(int32_t requestKind);
void NotifyLevelEndClosed(const LevelWithType& level, int32_t choice);
void NotifyCrossPromoShown(int32_t appId);
void NotifyCrossPromoClicked(int32_t appId);

}  // namespace GameEventBus
