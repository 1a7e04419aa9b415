#pragma once
// The meta-game services the frame, the loader and the settings call.
#include <cstdint>
#include <string>
#include <vector>

#include "game/meta/AchievementRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/Buildings.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Offers.h"
#include "game/meta/Products.h"

class ScriptReader;
class ScriptWriter;

