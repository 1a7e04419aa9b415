/*
 * Holds owned ad providers in the order they were added. Each show request goes to the first
 * provider whose ready flag is set, and the request does nothing when none is ready. Rewarded
 * outcomes return through OnRewardedVideoDone, which does nothing here, and
 * OnRewardedVideoUnavailable. The destructor deletes every provider.
 */
#include "game/online/AdHost.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/MessageBox.h"
#include "game/online/AdSystem.h"

AdHost::~AdHost() { ReleaseProviders(); }

void AdHost::AddProvider(AdSystem* provider) {
  // A null provider is never added.
  if (provider) providers.push_back(provider);
}

void AdHost::ReleaseProviders() {
  for (AdSystem* p : providers) delete p;
  // Swapping frees the storage, so a later AddProvider starts from an empty list.
  std::vector<AdSystem*>().swap(providers);
}

AdSystem* AdHost::FirstRewardedReady() const {
  for (AdSystem* p : providers)
    if (p && p->rewardedReady) return p;
  return nullptr;
}

AdSystem* AdHost::FirstInterstitialReady() const {
  for (AdSystem* p : providers)
    if (p && p->interstitialReady) return p;
  return nullptr;
}

void AdHost::ShowInterstitial() {
  if (AdSystem* p = FirstInterstitialReady()) p->ShowInterstitial();
}

void AdHost::OnRewardedVideoDone(const std::string&) {}

void AdHost::OnRewardedVideoUnavailable(const std::string&) {
  // Both localized strings are converted to UTF-8 for the message box.
  ShowMessageBox(ToUtf8(GetLocalizedString("no_video_title")), ToUtf8(GetLocalizedString("no_video_message")));
}

void AdHost::ShowRewardedVideo(const std::string& placement) {
  if (AdSystem* p = FirstRewardedReady()) p->ShowRewardedVideo(placement);
}

void AdHost::ForwardToRewardedProvider() {
  if (AdSystem* p = FirstRewardedReady()) p->ShowRewardedVideoUnplaced();
}
