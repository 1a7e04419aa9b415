#pragma once
// An advertising provider behind the ad host. None ships with the game; tests attach fakes. A
// provider reports the outcome of a rewarded video by calling the host's OnRewardedVideoDone or
// OnRewardedVideoUnavailable with the placement name, on the game thread.
#include <string>

class AdSystem {
 public:
  virtual ~AdSystem() = default;

  bool rewardedReady = false;      // can show a rewarded video now
  bool interstitialReady = false;  // can show an interstitial now

  virtual void ShowRewardedVideo(const std::string& placement) = 0;
  // The provider's own rewarded entry without a placement (nothing in the game asks for it).
  virtual void ShowRewardedVideoUnplaced() {}
  virtual void ShowInterstitial() = 0;
};
