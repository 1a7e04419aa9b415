#pragma once
// Online and analytics services the frame calls. Nothing leaves the process; these keep the
// local records the session steps read and write.
#include <cstdint>
#include <string>
#include <vector>

#include "game/online/CrossPromo.h"
#include "game/online/GameRVCardsHost.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

// Hosts with a private record; released at shut-down when they exist.
class GameFacebook {
 public:
  void Release() {}

  // ---- Level results and log-in (the level-end scene) ----
  // Posts the level's result as an action of the local player; nothing without a back end.
  static void ShareLevelResult(int32_t levelNumber, int32_t score);
  // Starts the back end's log-in; nothing without a back end.
  static void Login();
};
// False without a back end, else whether the back end has a logged-in player.
bool IsFacebookLoggedIn();
// The object URL of a level result: the game's web service, "/complete_level.php?title=" TITLE
// "&score=" SCORE. The title is used as given (already encoded).
std::string OpenGraphObjectUrl(const std::string& title, int32_t score);
extern GameFacebook* gameFacebook;

class ScriptReader;
void QueueFriendRequestEntities();
