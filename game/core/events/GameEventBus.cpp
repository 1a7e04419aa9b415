/*
 * Broadcasts game events to the registered analytics listeners, calling them in list order through
 * one loop helper. Three pieces of state are file-local: the listener list, a once-only initialize
 * flag and the last purchase's context. Outside code reaches them through StatListeners::Get and
 * PurchaseContext::Get. NotifyGameLoaded and NotifySessionStart send the initialize event first if
 * it has not gone out yet, so initialize comes before them. ResetState clears all three pieces of
 * state, while ReleaseState drops only the listeners and their storage.
 */
#include "game/core/events/GameEventBus.h"

namespace {

// Constant-initialised, so any initialiser may broadcast before the globals are built.
std::vector<AnalyticsSystem*> listeners;
// Set by the first NotifyInitialize. Only ResetState clears it, so initialize goes out once per
// reset.
bool initializeSent = false;
// Holds the values of the last ReportPurchaseStarted; other code reads and writes it through
// PurchaseContext::Get.
PurchaseContext purchaseContext;

// The count is taken once: a listener appended during a broadcast does not receive it. The size
// check keeps a listener that shrinks the list from sending us past its end.
template <class Call>
void ForEachListener(Call&& call) {
  const size_t count = listeners.size();
  // Example: with listeners A, B and C, if B removes itself, count stays 3 but the loop stops when
  // i reaches the new size 2, so C, now in slot 1, is skipped for this broadcast.
  for (size_t i = 0; i < count && i < listeners.size(); ++i) call(*listeners[i]);
}

}  // namespace

// Hands out the list itself, so callers add and remove listeners directly; changes made during a
// broadcast follow the rules of ForEachListener.
std::vector<AnalyticsSystem*>* StatListeners::Get() { return &listeners; }

PurchaseContext& PurchaseContext::Get() { return purchaseContext; }

namespace GameEventBus {

void ResetState() {
  // Listeners are only dropped from the list, not deleted, since the list holds plain pointers.
  listeners.clear();
  initializeSent = false;
  purchaseContext = PurchaseContext{};
}

void ReleaseState() {
  listeners.clear();
  // Unlike ResetState, this keeps the initialize flag and the purchase context; shrink_to_fit asks
  // the vector to give back the storage that clear alone keeps.
  listeners.shrink_to_fit();
}

bool InitializeSent() { return initializeSent; }

// Each function copies its arguments into locals first: every listener of one broadcast sees the
// same copy, whatever a listener does to the originals meanwhile.

void NotifyInitialize() {
  // Later calls return here, so a listener attached after the first call gets no OnInitialize
  // until ResetState.
  if (initializeSent) return;
  // The flag is set before the broadcast, so a listener that triggers another notify cannot make
  // initialize go out twice.
  initializeSent = true;
  ForEachListener([](AnalyticsSystem& l) { l.OnInitialize(); });
}

void NotifyGameLoaded(const LevelWithType& level) {
  // The copy is taken before NotifyInitialize, so nothing an OnInitialize listener does to the
  // original changes the level sent next.
  const LevelWithType c = level;
  NotifyInitialize();
  ForEachListener([&](AnalyticsSystem& l) { l.OnGameLoaded(c); });
}

void NotifySessionStart() {
  NotifyInitialize();
  ForEachListener([](AnalyticsSystem& l) { l.OnSessionStart(); });
}

// Unlike session start, closing does not send initialize first.
void BroadcastSessionClosed() {
  ForEachListener([](AnalyticsSystem& l) { l.OnSessionClosed(); });
}

void NotifySessionCount(int32_t sessionCount) {
  // Plain values are captured by copy, so these broadcasts need no local copies.
  ForEachListener([=](AnalyticsSystem& l) { l.OnSessionCount(sessionCount); });
}

void NotifySessionEnd(const LevelWithType& level, int32_t sessionCount, int32_t sessionSeconds,
                      int32_t levelsStarted, int32_t sceneId, int32_t lives) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) {
    l.OnSessionEnd(c, sessionCount, sessionSeconds, levelsStarted, sceneId, lives);
  });
}

void NotifyLevelStarted(const LevelSnapshot& snapshot, bool payer) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnLevelStarted(c, payer); });
}

void NotifyLevelProgress(int32_t percent, const LevelSnapshot& snapshot, bool payer) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnLevelProgress(percent, c, payer); });
}

void NotifyLevelComplete(const LevelSnapshot& snapshot, bool payer) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnLevelComplete(c, payer); });
}

void NotifyLevelGoalComplete(const LevelSnapshot& snapshot, bool payer) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnLevelGoalComplete(c, payer); });
}

void NotifyLevelCompleteFirstTime(const LevelWithType& level, int32_t tries, bool payer) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnLevelCompleteFirstTime(c, tries, payer); });
}

void NotifyLevelFailed(const LevelSnapshot& snapshot, bool payer) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnLevelFailed(c, payer); });
}

void NotifyContinueTutorialStarted(const LevelSnapshot& snapshot) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnContinueTutorialStarted(c); });
}

void NotifyInGameAction(const LevelSnapshot& snapshot, int32_t action, bool payer) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnInGameAction(c, action, payer); });
}

void NotifyContinueTaken(const LevelSnapshot& snapshot, bool inGame, bool payer) {
  const LevelSnapshot c = snapshot;
  ForEachListener([&](AnalyticsSystem& l) { l.OnContinueTaken(c, inGame, payer); });
}

void NotifyPurchaseStarted(const std::string& productId, int32_t unusedInt, float unusedFloat,
                           const LevelWithType& level, int32_t purchaseKind, int32_t paymentNumber) {
  const std::string id = productId;
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) {
    l.OnPurchaseStarted(id, unusedInt, unusedFloat, c, purchaseKind, paymentNumber);
  });
}

void ReportPurchaseStarted(const std::string& productId, const LevelWithType& level,
                           int32_t purchaseKind, int32_t paymentNumber) {
  // The context is stored before the broadcast and the broadcast reads the stored fields, so
  // listeners see the same values through PurchaseContext::Get while they run.
  purchaseContext.level = level;
  purchaseContext.kind = purchaseKind;
  purchaseContext.paymentNumber = paymentNumber;
  // From this entry point the int and float slots are always 0.
  NotifyPurchaseStarted(productId, 0, 0.0f, purchaseContext.level, purchaseContext.kind,
                        purchaseContext.paymentNumber);
}

void NotifyRewardedVideoStarted(const LevelWithType& level, int32_t placement) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnRewardedVideoStarted(c, placement); });
}

void BroadcastRewardedVideoWatched(const LevelWithType& level, int32_t placement) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnRewardedVideoWatched(c, placement); });
}

void BroadcastRewardedVideoFailed(const LevelWithType& level, int32_t placement) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnRewardedVideoFailed(c, placement); });
}

void NotifyResourceSpent(int32_t firstPart, int32_t secondPart, int32_t sink, int32_t item,
                         const LevelWithType& level) {
  const LevelWithType c = level;
  // The ints are captured by reference, but they are this function's own by-value parameters, so
  // listeners cannot change what the others receive.
  ForEachListener(
      [&](AnalyticsSystem& l) { l.OnResourceSpent(firstPart, secondPart, sink, item, c); });
}

void NotifyBoosterUsed(int32_t item, int32_t count, int32_t target, const LevelWithType& level) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnBoosterUsed(item, count, target, c); });
}

void NotifyResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType& level) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnResourceAdded(kind, amount, source, c); });
}

void BroadcastResourceAdded(int32_t kind, int32_t amount, int32_t source,
                            const LevelWithType& level) {
  // Passes through unchanged; the copy is made inside NotifyResourceAdded.
  NotifyResourceAdded(kind, amount, source, level);
}

void NotifyBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType& level) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnBoosterAdded(item, amount, source, c); });
}

void BroadcastBoosterAdded(int32_t item, int32_t amount, int32_t source,
                           const LevelWithType& level) {
  // The same pass-through as BroadcastResourceAdded.
  NotifyBoosterAdded(item, amount, source, level);
}

// Scene ids pass through unchecked; callers send kNoSceneId when no scene is current.
void BroadcastSceneShown(int32_t sceneId) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnSceneShown(sceneId); });
}

void NotifyControlPressed(int32_t sceneId, int32_t controlId) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnControlPressed(sceneId, controlId); });
}

void BroadcastPlayTimeMark(int32_t seconds) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnPlayTimeMark(seconds); });
}

void NotifyWheelSpin(int32_t price, int32_t prize, const LevelWithType& level) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnWheelSpin(price, prize, c); });
}

void BroadcastFunnelStep(int32_t step, int32_t playSeconds) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnFunnelStep(step, playSeconds); });
}

void NotifyFacebookUserId(const std::string& userId, const LevelWithType& level) {
  // The id is copied as well as the level, since both arrive by reference.
  const std::string id = userId;
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnFacebookUserId(id, c); });
}

void BroadcastFriendsReceived(const std::string& userId, int32_t friendCount) {
  // Only the id needs a copy; the count is a plain value.
  const std::string id = userId;
  ForEachListener([&](AnalyticsSystem& l) { l.OnFriendsReceived(id, friendCount); });
}

void BroadcastGameRequestSent(int32_t requestKind) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnGameRequestSent(requestKind); });
}

void BroadcastGameRequestAccepted(int32_t requestKind) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnGameRequestAccepted(requestKind); });
}

void NotifyLevelEndClosed(const LevelWithType& level, int32_t choice) {
  const LevelWithType c = level;
  ForEachListener([&](AnalyticsSystem& l) { l.OnLevelEndClosed(c, choice); });
}

void NotifyCrossPromoShown(int32_t appId) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnCrossPromoShown(appId); });
}

void NotifyCrossPromoClicked(int32_t appId) {
  ForEachListener([=](AnalyticsSystem& l) { l.OnCrossPromoClicked(appId); });
}

}  // namespace GameEventBus
