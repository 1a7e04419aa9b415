#pragma once
// Online and analytics services the frame calls. Nothing leaves the process; these keep the
// local records the session steps read and write.
#include <cstdint>
#include <string>
#include <vector>

#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

// Hosts with a private record; released at shut-down when they exist.
class GameFacebook {
 public:
  void Release() {}
};
extern GameFacebook* gameFacebook;

class ScriptReader;
void QueueFriendRequestEntities();
void LoadCrossPromoDesc(const ScriptReader& reader);
