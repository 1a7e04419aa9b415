#pragma once
// Session analytics: the count of play sessions (saved as "CurrentGameSession"), the start of the
// running session and the levels entered in it.
#include <cstdint>

#include <json/value.h>

class GameSessionStatHost {
 public:
  virtual ~GameSessionStatHost() = default;

  int32_t sessionCount = 0;
  int64_t sessionStartTime = 0;   // seconds since 1970
  int32_t levelsThisSession = 0;  // not saved

  GameSessionStatHost();

  // Start time now; a count above 0 is raised (a fresh record stays at 0 until the game loaded).
  virtual void OnSessionStart();
  virtual void SaveIfStarted() {}
  // The game finished loading: one more session.
  virtual void OnGameLoaded();

  // "CurrentGameSession" merged by maximum when it is an integer.
  void ReadJson(const Json::Value& root);
  void WriteJson(Json::Value& root) const;
};
