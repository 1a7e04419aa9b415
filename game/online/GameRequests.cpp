/*
 * Keeps the three request lists and carries out request actions. Outgoing send-life and ask-life
 * requests are queued per known friend, and PerformGameRequest sends, accepts or answers one,
 * checking incoming requests against the address book first. Sending composes the cloud-table
 * insertion and stamps the sender's cooldown timer, which CanSendGameRequest and
 * GameRequestCooldownLeft read back. Request keys join two ids with the current second, and
 * lookups walk all three lists.
 */
#include "game/online/GameRequests.h"

#include <climits>
#include <set>

#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/events/EventCodes.h"
#include "game/core/events/GameEventBus.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/CloudTables.h"
#include "game/online/Players.h"
#include "game/online/Statistics.h"

// The order matches the request kinds: the index of a name is its kind.
const char* const GameRequestTypeNames[kGameRequestTypeCount] = {"sendlife", "asklife", "sendbooster"};

GameRequestList SendLifeRequests;
GameRequestList AskLifeRequests;
GameRequestList IncomingRequests;

namespace {

// Refused incoming requests already logged (one line each, however often they are acted on).
std::set<std::string> refusedLogged;

// An incoming request acts only from a friend the address book knows, addressed to us.
bool IsTrustedIncoming(const GameRequest& request, const std::string& localId) {
  return request.To == localId && request.From != localId && FindPlayer(request.From) != nullptr;
}

void NoteRefused(const GameRequest& request) {
  // The fields are joined with line breaks so that different splits of the same characters give
  // different signatures; the set makes each refused request log only once.
  const std::string signature = request.Key + '\n' + request.From + '\n' + request.To + '\n' + request.Type;
  if (!refusedLogged.insert(signature).second) return;
  LogDebug("GameRequests: %s request \"%s\" is not from a known friend to this player; ignored\n",
           request.Type.c_str(), request.Key.c_str());
}

void Queue(GameRequestList& list, const std::string& localId, const std::string& friendId, const char* type) {
  // Example: local "fb1", friend "fb2" and "sendlife" at second 1000 give "fb1_fb2sendlife_1000".
  const std::string key = MakeRequestKey(localId, friendId + type);
  // A key already present in any of the three lists is not queued twice.
  if (FindRequestByKey(key)) return;
  list.push_back(std::make_unique<GameRequest>(GameRequest{key, localId, friendId, type}));
}

void AcceptLife(const GameRequest& request) {
  // May pass the lives maximum.
  int32_t& lives = SettingsStore::Money[kMoneyLives];
  // Raised past the lives maximum, but held below integer overflow.
  if (lives < INT32_MAX) ++lives;
  statistics.RecordMoneyEarned(kResourceLives, 1);
  GameEventBus::NotifyResourceAdded(kResourceLives, 1, kSourceFromFriend, CurrentLevelKey());
  GameEventBus::BroadcastGameRequestAccepted(kRequestSendLife);
  // The table entity is deleted only after the life has been credited and reported.
  ComposeDeleteRequest(request);
}

}  // namespace

int32_t GameRequestKindOf(const std::string& typeName) {
  for (int32_t i = 0; i < kGameRequestTypeCount; ++i)
    if (typeName == GameRequestTypeNames[i]) return i;
  return kRequestNone;
}

std::string MakeRequestKey(const std::string& a, const std::string& b) {
  return a + "_" + b + "_" + std::to_string(GetTimeNow());
}

void QueueFriendRequestEntities() {
  const std::string localId = GetLocalPlayerId();
  for (const auto& player : KnownPlayers) {
    if (player->Id == localId) continue;
    Queue(SendLifeRequests, localId, player->Id, GameRequestTypeNames[kRequestSendLife]);
    Queue(AskLifeRequests, localId, player->Id, GameRequestTypeNames[kRequestAskLife]);
  }
}

GameRequest* FindRequestByKey(const std::string& key) {
  for (GameRequestList* list : {&IncomingRequests, &SendLifeRequests, &AskLifeRequests})
    for (auto& r : *list)
      if (r->Key == key) return r.get();
  return nullptr;
}

void RemoveIncomingRequest(const GameRequest* request) {
  for (auto it = IncomingRequests.begin(); it != IncomingRequests.end(); ++it) {
    if (it->get() != request) continue;
    IncomingRequests.erase(it);
    return;
  }
}

void ClearGameRequests() {
  // Swapping with an empty list frees both the records and the list's storage.
  GameRequestList().swap(SendLifeRequests);
  GameRequestList().swap(AskLifeRequests);
  GameRequestList().swap(IncomingRequests);
  refusedLogged.clear();
}

bool PerformGameRequest(const GameRequest& request) {
  const int32_t kind = GameRequestKindOf(request.Type);
  const std::string localId = GetLocalPlayerId();
  bool acted = false;
  if (kind == kRequestSendLife || kind == kRequestAskLife) {
    if (request.From == localId) {
      // Outgoing requests are sent here without a cooldown check; the callers gate them.
      SendGameRequest(request, kind);
      acted = true;
    } else if (!IsTrustedIncoming(request, localId)) {
      NoteRefused(request);
    } else if (kind == kRequestSendLife) {
      AcceptLife(request);
      acted = true;
    } else {
      // A friend asks us: send a life back, then the question is answered.
      SendGameRequest(GameRequest{"", localId, request.From, GameRequestTypeNames[kRequestSendLife]},
                      kRequestSendLife);
      ComposeDeleteRequest(request);
      acted = true;
    }
  }
  // Saved on every path, including kinds other than send-life and ask-life, which do nothing else
  // here.
  SettingsStore::SaveTo(SettingsStore::kFileName);
  statistics.WriteFile();
  return acted;
}

void SendGameRequest(const GameRequest& request, int32_t kind) {
  // A kind outside the name table is dropped before anything is composed.
  if (kind < 0 || kind >= kGameRequestTypeCount) return;
  ComposeInsertRequest(request.From, request.To, GameRequestTypeNames[kind]);
  if (Player* sender = FindPlayer(request.From)) {
    sender->TouchRequestTimer(request.To, kind);
    SavePlayers("players.txt");
  }
  statistics.RecordRequestSent(kind);
  GameEventBus::BroadcastGameRequestSent(kind);
}

bool CanSendGameRequest(const GameRequest& request) {
  return CanSendRequest(request.From, request.To, GameRequestKindOf(request.Type));
}

int32_t GameRequestCooldownLeft(const GameRequest& request) {
  const Player* recipient = FindPlayer(request.To);
  // A recipient missing from the address book may still be an invitable friend; with neither, the
  // result is 0.
  if (!recipient) recipient = FindInvitableFriend(request.To);
  return recipient ? GetRequestCooldownLeft(request.From, *recipient, GameRequestKindOf(request.Type)) : 0;
}
