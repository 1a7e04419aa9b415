#include "game/online/GameRequests.h"

#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/online/Players.h"

const char* const GameRequestTypeNames[kGameRequestTypeCount] = {"sendlife", "asklife", "sendbooster"};

GameRequestList SendLifeRequests;
GameRequestList AskLifeRequests;
GameRequestList IncomingRequests;

int32_t GameRequestKindOf(const std::string& typeName) {
  for (int32_t i = 0; i < kGameRequestTypeCount; ++i)
    if (typeName == GameRequestTypeNames[i]) return i;
  return kGameRequestNone;
}

std::string MakeRequestKey(const std::string& a, const std::string& b) {
  return a + "_" + b + "_" + std::to_string(GetTimeNow());
}

void QueueFriendRequestEntities() {}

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
  SendLifeRequests.clear();
  AskLifeRequests.clear();
  IncomingRequests.clear();
}

bool PerformGameRequest(const GameRequest& request) {
  LogDebug("PerformGameRequest: %s dropped\n", request.Type.c_str());
  return false;
}

void SendGameRequest(const GameRequest&, int32_t) {}

bool CanSendGameRequest(const GameRequest& request) {
  return CanSendRequest(request.From, request.To, GameRequestKindOf(request.Type));
}

int32_t GameRequestCooldownLeft(const GameRequest& request) {
  const Player* recipient = FindPlayer(request.To);
  return recipient ? GetRequestCooldownLeft(request.From, *recipient, GameRequestKindOf(request.Type)) : 0;
}
