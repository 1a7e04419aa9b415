#pragma once
// A listener of the game events (an analytics back end). Every operation does nothing by default,
// so a back end overrides only what it reports. The order of the operations is fixed.
#include <cstdint>
#include <string>

#include "game/core/model/LevelWithType.h"
#include "game/core/events/LevelSnapshot.h"

class AnalyticsSystem {
 public:
  virtual void OnInitialize() {}
  virtual void OnGameLoaded(const LevelWithType&) {}
  virtual void OnSessionStart() {}
  virtual void OnSessionClosed() {}
  virtual void OnSessionCount(int32_t /*sessionCount*/) {}
  virtual void OnSessionEnd(const LevelWithType& /*level*/, int32_t /*sessionCount*/,
                            int32_t /*sessionSeconds*/, int32_t /*levelsStarted*/,
                            int32_t /*sceneId*/, int32_t /*lives*/) {}
  virtual void OnLevelStarted(const LevelSnapshot&, bool /*payer*/) {}
  virtual void OnLevelProgress(int32_t /*percent*/, const LevelSnapshot&, bool /*payer*/) {}
  virtual void OnLevelComplete(const LevelSnapshot&, bool /*payer*/) {}
  virtual void OnLevelGoalComplete(const LevelSnapshot&, bool /*payer*/) {}
  virtual void OnLevelCompleteFirstTime(const LevelWithType&, int32_t /*tries*/, bool /*payer*/) {}
  virtual void OnLevelFailed(const LevelSnapshot&, bool /*payer*/) {}
  virtual void OnContinueTutorialStarted(const LevelSnapshot&) {}
  virtual void OnInGameAction(const LevelSnapshot&, int32_t /*action*/, bool /*payer*/) {}
  virtual void OnContinueTaken(const LevelSnapshot&, bool /*inGame*/, bool /*payer*/) {}
  virtual void OnPurchaseStarted(const std::string& /*productId*/, int32_t /*unused*/,
                                 float /*unused*/, const LevelWithType& /*level*/,
                                 int32_t /*purchaseKind*/, int32_t /*paymentNumber*/) {}
  // Purchase outcomes; nothing reports them yet (they keep their place for back ends).
  virtual void OnPurchaseCompleted(const std::string& /*productId*/) {}
  virtual void OnPurchaseFailed(const std::string& /*productId*/) {}
  virtual void OnPurchaseCancelled(const std::string& /*productId*/) {}
  virtual void OnPurchaseRestored(const std::string& /*productId*/) {}
  virtual void OnRewardedVideoStarted(const LevelWithType&, int32_t /*placement*/) {}
  virtual void OnRewardedVideoWatched(const LevelWithType&, int32_t /*placement*/) {}
  virtual void OnRewardedVideoFailed(const LevelWithType&, int32_t /*placement*/) {}
  virtual void OnResourceSpent(int32_t /*firstPart*/, int32_t /*secondPart*/, int32_t /*sink*/,
                               int32_t /*item*/, const LevelWithType&) {}
  virtual void OnBoosterUsed(int32_t /*item*/, int32_t /*count*/, int32_t /*target*/,
                             const LevelWithType&) {}
  virtual void OnResourceAdded(int32_t /*kind*/, int32_t /*amount*/, int32_t /*source*/,
                               const LevelWithType&) {}
  // Nothing reports it yet.
  virtual void OnResourceBalance(int32_t /*kind*/, int32_t /*amount*/) {}
  virtual void OnBoosterAdded(int32_t /*item*/, int32_t /*amount*/, int32_t /*source*/,
                              const LevelWithType&) {}
  virtual void OnSceneShown(int32_t /*sceneId*/) {}
  virtual void OnControlPressed(int32_t /*sceneId*/, int32_t /*controlId*/) {}
  virtual void OnPlayTimeMark(int32_t /*seconds*/) {}
  virtual void OnWheelSpin(int32_t /*price*/, int32_t /*prize*/, const LevelWithType&) {}
  virtual void OnFunnelStep(int32_t /*step*/, int32_t /*playSeconds*/) {}
  virtual void OnFacebookUserId(const std::string& /*userId*/, const LevelWithType&) {}
  virtual void OnFriendsReceived(const std::string& /*userId*/, int32_t /*friendCount*/) {}
  virtual void OnGameRequestSent(int32_t /*requestKind*/) {}
  virtual void OnGameRequestAccepted(int32_t /*requestKind*/) {}
  virtual void OnLevelEndClosed(const LevelWithType&, int32_t /*choice*/) {}
  virtual void OnCrossPromoShown(int32_t /*appId*/) {}
  virtual void OnCrossPromoClicked(int32_t /*appId*/) {}

 protected:
  // Listeners are never deleted through the list.
  ~AnalyticsSystem() = default;
};
