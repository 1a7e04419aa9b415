/*
 * Counts play sessions and stamps the start of the running session. The count is merged from the
 * saved statistics by maximum and written back under one key.
 */
#include "game/online/GameSessionStatHost.h"

#include <algorithm>
#include <climits>

#include "Platform/Clock.h"
#include "game/core/settings/SavedRange.h"
#include "game/online/StatisticsJson.h"

GameSessionStatHost::GameSessionStatHost() : sessionStartTime(GetTimeNow()) {}

void GameSessionStatHost::OnSessionStart() {
  sessionStartTime = GetTimeNow();
  // A count still at 0 waits for OnGameLoaded, so the first session is counted only once.
  if (sessionCount > 0 && sessionCount < INT32_MAX) ++sessionCount;
}

void GameSessionStatHost::OnGameLoaded() {
  if (sessionCount < INT32_MAX) ++sessionCount;
}

void GameSessionStatHost::ReadJson(const Json::Value& root) {
  if (!root.isObject()) return;
  // The begin and end pointers of the key, which is 18 characters long.
  const Json::Value* v = root.find("CurrentGameSession", "CurrentGameSession" + 18);
  int32_t stored = 0;
  if (v && JsonInt32(*v, stored)) {
    saved::Clamp("statistics.txt", "CurrentGameSession", stored);
    sessionCount = std::max(sessionCount, stored);
  }
}

void GameSessionStatHost::WriteJson(Json::Value& root) const { root["CurrentGameSession"] = sessionCount; }
