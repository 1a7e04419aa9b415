/*
 * Routes rewarded-video answers to the handlers of the two named placements and paces interstitial
 * ads. Answers arrive through OnRewardedVideoDone and OnRewardedVideoUnavailable and go to
 * Deliver. Deliver checks requestDepth_, which ShowAd and ShowInterstitial raise around the
 * provider call. It then either routes the answer at once or wraps it in an AdAnswer queued on
 * CallbackHost, which later calls back into this host. Route maps the placement name to its index
 * and runs the completed or failed handler.
 */
#include "game/online/GameAdHost.h"

#include <utility>

#include "Platform/Log.h"
#include "game/core/loop/CallbackHost.h"

GameAdHost gameAdHost;

namespace {
// The order must match the indices used by PlacementName, PlacementIndex and the handler table.
const char* const kPlacementNames[GameAdHost::kPlacementCount] = {"StartBonus", "AddLife"};

// Holds a reference to the host, so the host must outlive the queued callback.
class AdAnswer : public CallbackHost::Callback {
 public:
  AdAnswer(GameAdHost& host, std::string placement, bool done)
      : host_(host), placement_(std::move(placement)), done_(done) {}
  // The answer passes through Deliver again, so it is queued anew if another request is open when
  // this runs.
  void Run() override {
    if (done_)
      host_.OnRewardedVideoDone(placement_);
    else
      host_.OnRewardedVideoUnavailable(placement_);
  }

 private:
  GameAdHost& host_;
  std::string placement_;
  bool done_;
};
}  // namespace

std::string GameAdHost::PlacementName(int index) {
  return index >= 0 && index < kPlacementCount ? kPlacementNames[index] : std::string();
}

int GameAdHost::PlacementIndex(const std::string& name) {
  for (int i = 0; i < kPlacementCount; ++i)
    if (name == kPlacementNames[i]) return i;
  return -1;
}

void GameAdHost::SetPlacementHandlers(int index, PlacementHandlers handlers) {
  if (index >= 0 && index < kPlacementCount) handlers_[index] = std::move(handlers);
}

const GameAdHost::PlacementHandlers* GameAdHost::Handlers(int index) const {
  return index >= 0 && index < kPlacementCount ? &handlers_[index] : nullptr;
}

void GameAdHost::ShowAd(int index) {
  // Any answer the provider gives during this call sees a depth above zero and is queued, not
  // routed.
  ++requestDepth_;
  ShowRewardedVideo(PlacementName(index));
  --requestDepth_;
  videoTimer.Update();
  // The timer is re-armed after the request, so it marks when the last request returned.
  videoTimer.time = videoTimer.now;
}

void GameAdHost::ShowInterstitial() {
  interstitialTimer.Update();
  // Seconds left in the period. Example: last shown at 1000 with now at 1100 gives 1000 - 1100 +
  // 300 = 200.
  const int64_t left = interstitialTimer.time - interstitialTimer.now + kInterstitialPeriodSeconds;
  const int64_t remaining = left > 0 ? left : 0;
  // The interstitial is skipped only when time is left and levels remain to count down. A finished
  // period or a countdown at 0 lets it through.
  if (remaining > 0 && levelsUntilInterstitial > 0) return;
  ++requestDepth_;
  AdHost::ShowInterstitial();
  --requestDepth_;
  interstitialTimer.time = interstitialTimer.now;
  levelsUntilInterstitial = kLevelsPerInterstitial;
}

void GameAdHost::OnRewardedVideoDone(const std::string& placement) { Deliver(placement, true); }

void GameAdHost::OnRewardedVideoUnavailable(const std::string& placement) { Deliver(placement, false); }

void GameAdHost::Deliver(const std::string& placement, bool done) {
  if (requestDepth_ > 0) {
    CallbackHost::Append(new AdAnswer(*this, placement, done), nullptr);
    return;
  }
  Route(placement, done);
}

void GameAdHost::Route(const std::string& placement, bool done) {
  if (!done) AdHost::OnRewardedVideoUnavailable(placement);  // the box comes first
  const int index = PlacementIndex(placement);
  // An unknown name is dropped only after the base class has seen a failure.
  if (index < 0) {
    LogDebug("GameAdHost: answer for unknown placement \"%s\" ignored\n", placement.c_str());
    return;
  }
  const PlacementHandlers& h = handlers_[index];
  const std::function<void()>& handler = done ? h.completed : h.failed;
  // A placement whose scene set no handler for this outcome does nothing.
  if (handler) handler();
}
