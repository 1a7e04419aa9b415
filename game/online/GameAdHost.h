#pragma once
// The game's ad host: its two rewarded placements with their reward and failure routing, and the
// pacing of interstitials. The scenes of the placements put their handlers in the routing table.
//
// A provider may answer inside the request that asked for the video. Such an answer is handed
// to the callback queue and reaches the scene after the request has returned, so a scene never
// sees its reward before it has finished asking.
#include <cstdint>
#include <functional>
#include <string>

#include "game/core/settings/GameTimer.h"
#include "game/online/AdHost.h"

class GameAdHost : public AdHost {
 public:
  static constexpr int kPlacementCount = 2;
  static constexpr int32_t kInterstitialPeriodSeconds = 300;
  static constexpr int32_t kLevelsPerInterstitial = 3;

  struct PlacementHandlers {
    std::function<void()> completed;
    std::function<void()> failed;
  };

  // "StartBonus" for 0, "AddLife" for 1, empty otherwise.
  static std::string PlacementName(int index);
  // -1 for a name that is no placement.
  static int PlacementIndex(const std::string& name);

  // Fills the routing table entry of a placement (the scene that owns it calls this).
  void SetPlacementHandlers(int index, PlacementHandlers handlers);
  const PlacementHandlers* Handlers(int index) const;

  // Asks for the rewarded video of a placement; re-arms the video timer.
  void ShowAd(int index);
  void ShowInterstitial() override;
  void OnRewardedVideoDone(const std::string& placement) override;
  void OnRewardedVideoUnavailable(const std::string& placement) override;

  GameTimer videoTimer;         // start of the last rewarded request
  GameTimer interstitialTimer;  // start of the current interstitial period (0: never shown)
  int32_t levelsUntilInterstitial = kLevelsPerInterstitial;  // the level loader counts it down

 private:
  // Runs the answer now, or queues it when it came inside a request.
  void Deliver(const std::string& placement, bool done);
  void Route(const std::string& placement, bool done);
  PlacementHandlers handlers_[kPlacementCount];
  int requestDepth_ = 0;
};

extern GameAdHost gameAdHost;
