/*
 * Declares the event logger, a listener that overrides each of the forty operations of
 * AnalyticsSystem. Every event the bus broadcasts therefore produces a log line instead of falling
 * to a do-nothing default. The logger holds no state of its own. Its single instance lives inside
 * AttachEventLog, which places it on the bus's listener list.
 */
#pragma once
// A developer's listener of the game event bus: one log line per event ("event: FunnelStep 3 12").
// Attached by the "--log-events" option; nothing else registers it.
#include "game/core/events/AnalyticsSystem.h"

// The base destructor is protected, so the logger cannot be deleted through an AnalyticsSystem
// pointer; the bus list only points to it.
class EventLogListener : public AnalyticsSystem {
 public:
  // Arrives at most once per bus reset, since the bus guards initialize with a sent flag.
  void OnInitialize() override;
  void OnGameLoaded(const LevelWithType& level) override;
  void OnSessionStart() override;
  void OnSessionClosed() override;
  void OnSessionCount(int32_t sessionCount) override;
  void OnSessionEnd(const LevelWithType& level, int32_t sessionCount, int32_t sessionSeconds,
                    int32_t levelsStarted, int32_t sceneId, int32_t lives) override;
  void OnLevelStarted(const LevelSnapshot& s, bool payer) override;
  void OnLevelProgress(int32_t percent, const LevelSnapshot& s, bool payer) override;
  void OnLevelComplete(const LevelSnapshot& s, bool payer) override;
  void OnLevelGoalComplete(const LevelSnapshot& s, bool payer) override;
  void OnLevelCompleteFirstTime(const LevelWithType& level, int32_t tries, bool payer) override;
  void OnLevelFailed(const LevelSnapshot& s, bool payer) override;
  void OnContinueTutorialStarted(const LevelSnapshot& s) override;
  void OnInGameAction(const LevelSnapshot& s, int32_t action, bool payer) override;
  void OnContinueTaken(const LevelSnapshot& s, bool inGame, bool payer) override;
  // The two placeholder parameters stay in the signature so the override matches; the definition
  // ignores them.
  void OnPurchaseStarted(const std::string& productId, int32_t unused, float unusedFloat,
                         const LevelWithType& level, int32_t purchaseKind, int32_t paymentNumber) override;
  // GameEventBus.cpp defines no broadcast for these four outcomes or for OnResourceBalance, so
  // these lines appear only when something calls the listener directly.
  void OnPurchaseCompleted(const std::string& productId) override;
  void OnPurchaseFailed(const std::string& productId) override;
  void OnPurchaseCancelled(const std::string& productId) override;
  void OnPurchaseRestored(const std::string& productId) override;
  void OnRewardedVideoStarted(const LevelWithType& level, int32_t placement) override;
  void OnRewardedVideoWatched(const LevelWithType& level, int32_t placement) override;
  void OnRewardedVideoFailed(const LevelWithType& level, int32_t placement) override;
  void OnResourceSpent(int32_t firstPart, int32_t secondPart, int32_t sink, int32_t item,
                       const LevelWithType& level) override;
  void OnBoosterUsed(int32_t item, int32_t count, int32_t target, const LevelWithType& level) override;
  void OnResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType& level) override;
  void OnResourceBalance(int32_t kind, int32_t amount) override;
  void OnBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType& level) override;
  // Scene and control ids are logged as raw numbers; EventCodes.h names a few of them, such as
  // kNoSceneId for no current scene.
  void OnSceneShown(int32_t sceneId) override;
  void OnControlPressed(int32_t sceneId, int32_t controlId) override;
  void OnPlayTimeMark(int32_t seconds) override;
  void OnWheelSpin(int32_t price, int32_t prize, const LevelWithType& level) override;
  void OnFunnelStep(int32_t step, int32_t playSeconds) override;
  void OnFacebookUserId(const std::string& userId, const LevelWithType& level) override;
  void OnFriendsReceived(const std::string& userId, int32_t friendCount) override;
  void OnGameRequestSent(int32_t requestKind) override;
  void OnGameRequestAccepted(int32_t requestKind) override;
  void OnLevelEndClosed(const LevelWithType& level, int32_t choice) override;
  void OnCrossPromoShown(int32_t appId) override;
  void OnCrossPromoClicked(int32_t appId) override;
};

// Appends the one event logger to the bus's listeners (once).
void AttachEventLog();
