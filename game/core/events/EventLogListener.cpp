/*
 * Turns each bus event into one debug log line that starts with "event: " and the event name,
 * followed by its numbers and a short text form of any level record. Three local helpers format
 * the shared parts. A snapshot becomes its key plus moves, score, progress and stars, a level
 * becomes its ToString text, and a flag becomes "1" or "0". Invalid levels and snapshots with an
 * empty key show as "-". AttachEventLog appends the single static logger to the bus's listener
 * list.
 */
#include "game/core/events/EventLogListener.h"

#include <algorithm>

#include "Platform/Log.h"
#include "game/core/events/GameEventBus.h"

namespace {
// A level record in one short field: key, moves, score, percent, stars.
std::string Level(const LevelSnapshot& s) {
  // The key stands alone and the numbers follow as name=value pairs: an empty key with 20 moves,
  // score 3000, 60 percent and 2 stars gives "- moves=20 score=3000 progress=60 stars=2".
  return (s.levelKey.empty() ? std::string("-") : s.levelKey) + " moves=" + std::to_string(s.moves) +
         " score=" + std::to_string(s.score) + " progress=" + std::to_string(s.progressPercent) +
         " stars=" + std::to_string(s.stars);
}
// An invalid level is never passed to ToString. It logs as "-", the same mark an empty snapshot
// key gets.
std::string Key(const LevelWithType& l) { return l.IsValid() ? l.ToString() : std::string("-"); }
// Flags print as digits, so every line keeps the name=value form.
const char* Flag(bool b) { return b ? "1" : "0"; }
}  // namespace

void EventLogListener::OnInitialize() { LogDebug("event: Initialize\n"); }
void EventLogListener::OnGameLoaded(const LevelWithType& l) { LogDebug("event: GameLoaded %s\n", Key(l).c_str()); }
void EventLogListener::OnSessionStart() { LogDebug("event: SessionStart\n"); }
void EventLogListener::OnSessionClosed() { LogDebug("event: SessionClosed\n"); }
void EventLogListener::OnSessionCount(int32_t n) { LogDebug("event: SessionCount %d\n", n); }
void EventLogListener::OnSessionEnd(const LevelWithType& l, int32_t count, int32_t seconds, int32_t levels,
                                    int32_t sceneId, int32_t lives) {
  // The counters are labelled in the order the bus passes them: session number, seconds, levels
  // started, scene id, lives.
  LogDebug("event: SessionEnd %s session=%d seconds=%d levels=%d scene=%d lives=%d\n", Key(l).c_str(), count,
           seconds, levels, sceneId, lives);
}
void EventLogListener::OnLevelStarted(const LevelSnapshot& s, bool payer) {
  LogDebug("event: LevelStarted %s payer=%s\n", Level(s).c_str(), Flag(payer));
}
void EventLogListener::OnLevelProgress(int32_t percent, const LevelSnapshot& s, bool payer) {
  LogDebug("event: LevelProgress %d %s payer=%s\n", percent, Level(s).c_str(), Flag(payer));
}
void EventLogListener::OnLevelComplete(const LevelSnapshot& s, bool payer) {
  LogDebug("event: LevelComplete %s payer=%s\n", Level(s).c_str(), Flag(payer));
}
void EventLogListener::OnLevelGoalComplete(const LevelSnapshot& s, bool payer) {
  LogDebug("event: LevelGoalComplete %s payer=%s\n", Level(s).c_str(), Flag(payer));
}
void EventLogListener::OnLevelCompleteFirstTime(const LevelWithType& l, int32_t tries, bool payer) {
  // This event takes a plain level rather than a snapshot, so only the level's key and the try
  // count are logged.
  LogDebug("event: LevelCompleteFirstTime %s tries=%d payer=%s\n", Key(l).c_str(), tries, Flag(payer));
}
void EventLogListener::OnLevelFailed(const LevelSnapshot& s, bool payer) {
  LogDebug("event: LevelFailed %s payer=%s\n", Level(s).c_str(), Flag(payer));
}
void EventLogListener::OnContinueTutorialStarted(const LevelSnapshot& s) {
  LogDebug("event: ContinueTutorialStarted %s\n", Level(s).c_str());
}
void EventLogListener::OnInGameAction(const LevelSnapshot& s, int32_t action, bool payer) {
  LogDebug("event: InGameAction %d %s payer=%s\n", action, Level(s).c_str(), Flag(payer));
}
void EventLogListener::OnContinueTaken(const LevelSnapshot& s, bool inGame, bool payer) {
  // inGame is logged before the level record, while the payer flag ends the line, as on the other
  // payer lines.
  LogDebug("event: ContinueTaken inGame=%s %s payer=%s\n", Flag(inGame), Level(s).c_str(), Flag(payer));
}
void EventLogListener::OnPurchaseStarted(const std::string& id, int32_t, float, const LevelWithType& l,
                                         int32_t kind, int32_t number) {
  // The unnamed int and float arguments are left out of the line; only the product id, level, kind
  // and payment number appear.
  LogDebug("event: PurchaseStarted %s %s kind=%d payment=%d\n", id.c_str(), Key(l).c_str(), kind, number);
}
// The four purchase outcomes log only the product id.
void EventLogListener::OnPurchaseCompleted(const std::string& id) { LogDebug("event: PurchaseCompleted %s\n", id.c_str()); }
void EventLogListener::OnPurchaseFailed(const std::string& id) { LogDebug("event: PurchaseFailed %s\n", id.c_str()); }
void EventLogListener::OnPurchaseCancelled(const std::string& id) { LogDebug("event: PurchaseCancelled %s\n", id.c_str()); }
void EventLogListener::OnPurchaseRestored(const std::string& id) { LogDebug("event: PurchaseRestored %s\n", id.c_str()); }
void EventLogListener::OnRewardedVideoStarted(const LevelWithType& l, int32_t placement) {
  LogDebug("event: RewardedVideoStarted %s placement=%d\n", Key(l).c_str(), placement);
}
void EventLogListener::OnRewardedVideoWatched(const LevelWithType& l, int32_t placement) {
  LogDebug("event: RewardedVideoWatched %s placement=%d\n", Key(l).c_str(), placement);
}
void EventLogListener::OnRewardedVideoFailed(const LevelWithType& l, int32_t placement) {
  LogDebug("event: RewardedVideoFailed %s placement=%d\n", Key(l).c_str(), placement);
}
void EventLogListener::OnResourceSpent(int32_t first, int32_t second, int32_t sink, int32_t item,
                                       const LevelWithType& l) {
  // The first two amounts print unlabelled, in the order they arrive, before the sink and the
  // item.
  LogDebug("event: ResourceSpent %d %d sink=%d item=%d %s\n", first, second, sink, item, Key(l).c_str());
}
void EventLogListener::OnBoosterUsed(int32_t item, int32_t count, int32_t target, const LevelWithType& l) {
  LogDebug("event: BoosterUsed %d count=%d target=%d %s\n", item, count, target, Key(l).c_str());
}
void EventLogListener::OnResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType& l) {
  // The amount sits unlabelled between the kind and the source.
  LogDebug("event: ResourceAdded kind=%d %d source=%d %s\n", kind, amount, source, Key(l).c_str());
}
void EventLogListener::OnResourceBalance(int32_t kind, int32_t amount) {
  LogDebug("event: ResourceBalance kind=%d %d\n", kind, amount);
}
void EventLogListener::OnBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType& l) {
  // Unlike ResourceAdded, both the item and the amount print unlabelled.
  LogDebug("event: BoosterAdded %d %d source=%d %s\n", item, amount, source, Key(l).c_str());
}
void EventLogListener::OnSceneShown(int32_t sceneId) { LogDebug("event: SceneShown %d\n", sceneId); }
void EventLogListener::OnControlPressed(int32_t sceneId, int32_t controlId) {
  LogDebug("event: ControlPressed scene=%d control=%d\n", sceneId, controlId);
}
void EventLogListener::OnPlayTimeMark(int32_t seconds) { LogDebug("event: PlayTimeMark %d\n", seconds); }
void EventLogListener::OnWheelSpin(int32_t price, int32_t prize, const LevelWithType& l) {
  LogDebug("event: WheelSpin price=%d prize=%d %s\n", price, prize, Key(l).c_str());
}
void EventLogListener::OnFunnelStep(int32_t step, int32_t seconds) {
  // Both numbers are unlabelled: the step first, then the play seconds.
  LogDebug("event: FunnelStep %d %d\n", step, seconds);
}
void EventLogListener::OnFacebookUserId(const std::string& id, const LevelWithType& l) {
  // Logged under the name SocialUserId, not under the method's name.
  LogDebug("event: SocialUserId %s %s\n", id.c_str(), Key(l).c_str());
}
void EventLogListener::OnFriendsReceived(const std::string& id, int32_t count) {
  LogDebug("event: FriendsReceived %s %d\n", id.c_str(), count);
}
void EventLogListener::OnGameRequestSent(int32_t kind) { LogDebug("event: GameRequestSent %d\n", kind); }
void EventLogListener::OnGameRequestAccepted(int32_t kind) { LogDebug("event: GameRequestAccepted %d\n", kind); }
void EventLogListener::OnLevelEndClosed(const LevelWithType& l, int32_t choice) {
  LogDebug("event: LevelEndClosed %s choice=%d\n", Key(l).c_str(), choice);
}
void EventLogListener::OnCrossPromoShown(int32_t appId) { LogDebug("event: CrossPromoShown %d\n", appId); }
void EventLogListener::OnCrossPromoClicked(int32_t appId) { LogDebug("event: CrossPromoClicked %d\n", appId); }

void AttachEventLog() {
  // A function-local static: it is built on the first call and lives until program exit, so the
  // bus can keep a raw pointer to it.
  static EventLogListener logger;
  std::vector<AnalyticsSystem*>* list = StatListeners::Get();
  // std::find compares pointers, so a second call finds this logger already listed and adds
  // nothing, and each event is logged once.
  if (std::find(list->begin(), list->end(), &logger) == list->end()) list->push_back(&logger);
}
