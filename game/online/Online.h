#pragma once
// Online and analytics services the frame calls. Nothing leaves the process; these keep the
// local records the session steps read and write.
#include <cstdint>
#include <string>
#include <vector>

#include "game/online/CrossPromo.h"
#include "game/online/GameFacebook.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

class ScriptReader;
void QueueFriendRequestEntities();
