#pragma once
// Game requests between friends: send a life, ask for a life, send a booster, and the answers to
// what friends sent. Every action goes through PerformGameRequest, which keeps the cooldowns,
// lives and statistics and composes the matching cloud-table message (CloudTables.h). Nothing
// is transmitted and nothing fills the incoming list unless a transport does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/events/EventCodes.h"

// One request: four strings. Ids are Player ids.
struct GameRequest {
  std::string Key;   // the table's partition key; empty for a request made on the fly
  std::string From;  // sender
  std::string To;    // recipient
  std::string Type;  // kind name, see GameRequestTypeNames
};

// Kinds by index: RequestKind (EventCodes.h); kRequestNone for a name not in the table.
inline constexpr int kGameRequestTypeCount = 3;
extern const char* const GameRequestTypeNames[kGameRequestTypeCount];  // "sendlife", "asklife", "sendbooster"
// Index of the name in GameRequestTypeNames; kRequestNone when absent.
int32_t GameRequestKindOf(const std::string& typeName);

// The three lists, in order, owning their records.
using GameRequestList = std::vector<std::unique_ptr<GameRequest>>;
extern GameRequestList SendLifeRequests;  // "sendlife" from the local player, one per friend
extern GameRequestList AskLifeRequests;   // "asklife" from the local player, one per friend
extern GameRequestList IncomingRequests;  // addressed to the local player (filled by a transport)

// a "_" b "_" seconds since 1970 in decimal.
std::string MakeRequestKey(const std::string& a, const std::string& b);

// Loader step after the players: for every known player other than the local one, one
// "sendlife" and one "asklife" request from the local player, unless its key is listed already.
void QueueFriendRequestEntities();
// Incoming, then send-life, then ask-life, each in order; null when none has the key.
GameRequest* FindRequestByKey(const std::string& key);
// Takes the record out of IncomingRequests and frees it; a record not listed is left alone.
void RemoveIncomingRequest(const GameRequest* request);
// Frees all three lists (start-up state again).
void ClearGameRequests();

// The action entry for a request row (messages scene) or a friend's row (friends on a level):
// - "sendlife" or "asklife" from the local player: sends it (SendGameRequest);
// - "sendlife" to the local player from a known friend: one life (even past the maximum), the
//   acceptance reported, the table entity deleted;
// - "asklife" to the local player from a known friend: a life sent back, the entity deleted;
// - an incoming request not addressed to us, or from an unknown player or ourselves: one log line,
//   nothing else;
// - anything else: nothing.
// "settings.txt" and "statistics.txt" are saved in every case. No network check here: callers
// gate outgoing rows by their cooldown (CanSendGameRequest). True when it sent, accepted or
// answered.
bool PerformGameRequest(const GameRequest& request);
// The send step: composes the insertion, starts the sender's cooldown for the recipient and
// kind (and saves "players.txt") when the sender is a known player, counts kinds 1 and 2 under
// "SentRequests", and tells the listeners.
void SendGameRequest(const GameRequest& request, int32_t kind);

// Whether an outgoing request's row may be acted on now: its sender's cooldown for the
// recipient and kind has run out. Incoming rows are always actionable.
bool CanSendGameRequest(const GameRequest& request);
// Seconds left on that cooldown (0 or less once over, or when the recipient is unknown).
int32_t GameRequestCooldownLeft(const GameRequest& request);
