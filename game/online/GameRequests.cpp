#include "game/online/GameRequests.h"

#include "Platform/Log.h"

void PerformGameRequest(const GameRequestRecord& request) {
  LogDebug("PerformGameRequest: %s from %s to %s dropped (no transport)\n", request.kind.c_str(),
           request.fromId.c_str(), request.toId.c_str());
}
