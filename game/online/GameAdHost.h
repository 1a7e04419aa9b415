#pragma once
// The game's ad host as far as the level flow needs it: the pacing count of interstitials. The
// providers and placements come with the ad host itself.
#include <cstdint>

struct GameAdHost {
  int32_t levelsUntilInterstitial = 3;  // the level loader takes one off at every level start
};

extern GameAdHost gameAdHost;
