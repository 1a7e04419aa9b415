#pragma once
// Online and analytics services the frame calls. Nothing leaves the process; these keep the
// local records the session steps read and write.
#include <cstdint>
#include <string>
#include <vector>

#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

// Hosts with a private record; released at shut-down when they exist.
class GameNotifications {
 public:
  bool enabled = false;
  void SetEnabled(bool on);
  void Release();
};
class GameFacebook {
 public:
  void Release() {}
};
extern GameNotifications* gameNotifications;
extern GameFacebook* gameFacebook;

class ScriptReader;
void LoadPlayers(const std::string& fileName);
void QueueFriendRequestEntities();
void LoadCrossPromoDesc(const ScriptReader& reader);
// The local player's current level key text ("-1" without a local player).
std::string GetUserCurrentLevel();
