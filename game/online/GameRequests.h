#pragma once
// Friend requests as the scenes hand them over: key, sender, recipient and kind ("sendlife",
// "asklife", "sendbooster"). Callers ask the network check first. No transport exists in this
// game: a request is logged and dropped.
#include <string>

struct GameRequestRecord {
  std::string key;
  std::string fromId;
  std::string toId;
  std::string kind;
};

void PerformGameRequest(const GameRequestRecord& request);
