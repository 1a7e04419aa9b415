#include "game/online/GameAdHost.h"

GameAdHost gameAdHost;
