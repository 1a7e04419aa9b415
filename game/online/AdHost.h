#pragma once
// The engine side of the ad host: an ordered list of providers. Each request goes to the first
// provider that is ready for it; with none ready the request is dropped without a word.
#include <string>
#include <vector>

class AdSystem;

class AdHost {
 public:
  AdHost() = default;
  virtual ~AdHost();
  AdHost(const AdHost&) = delete;
  AdHost& operator=(const AdHost&) = delete;

  // Takes ownership; providers are asked in the order they were added.
  void AddProvider(AdSystem* provider);
  // Deletes every provider.
  void ReleaseProviders();

  virtual void ShowInterstitial();
  virtual void OnRewardedVideoDone(const std::string& placement);
  // The "no video" box. The game's host adds the placement's failure handler after it.
  virtual void OnRewardedVideoUnavailable(const std::string& placement);
  virtual void ShowRewardedVideo(const std::string& placement);
  virtual void ForwardToRewardedProvider();

  std::vector<AdSystem*> providers;

 protected:
  // The first provider with its rewarded (or interstitial) flag set, or null.
  AdSystem* FirstRewardedReady() const;
  AdSystem* FirstInterstitialReady() const;
};
