// The ad host: routing of answers to the placements' handlers, the "no video" box before the
// failure handler, requests without a ready provider, interstitial pacing, and answers that come
// inside the request that asked for them.
#include "game/online/GameAdHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Clock.h"
#include "Platform/MessageBox.h"
#include "game/core/loop/CallbackHost.h"
#include "game/online/AdSystem.h"

namespace {

// Shared record of every provider call, message box and handler, in call order; each test compares
// it with an exact expected sequence, and SetUp empties it.
std::vector<std::string> g_calls;

// A provider that records what it was asked and answers as told: "done", "unavailable", or
// nothing ("" : the answer comes later or never).
class FakeProvider : public AdSystem {
 public:
  // answerTo and answer decide whether ShowRewardedVideo calls back into the host from inside the
  // request; with the defaults it only records, so that request never gets an answer.
  FakeProvider(const char* tag, bool rewarded, bool interstitial, GameAdHost* answerTo = nullptr,
               std::string answer = {})
      : tag_(tag), host_(answerTo), answer_(std::move(answer)) {
    rewardedReady = rewarded;
    interstitialReady = interstitial;
  }
  // Recording destruction lets a test check that ReleaseProviders deletes every provider it was
  // given, in the order they were added.
  ~FakeProvider() override { g_calls.push_back(std::string(tag_) + " deleted"); }
  void ShowRewardedVideo(const std::string& placement) override {
    g_calls.push_back(std::string(tag_) + " video " + placement);
    if (host_ && answer_ == "done") host_->OnRewardedVideoDone(placement);
    if (host_ && answer_ == "unavailable") host_->OnRewardedVideoUnavailable(placement);
    // This entry is pushed after any answer, so it marks the moment the request returns; a test
    // can then see whether the host's handler ran before or after it.
    g_calls.push_back(std::string(tag_) + " returns");
  }
  void ShowInterstitial() override { g_calls.push_back(std::string(tag_) + " interstitial"); }

 private:
  const char* tag_;
  GameAdHost* host_;
  std::string answer_;
};

class AdHostTest : public ::testing::Test {
 protected:
  // The lambda reads the `now` field on every call, so a test that adds to now moves the host's
  // clock. Message boxes are logged by title only, and each placement gets reward and failed
  // handlers tagged with PlacementName(i).
  void SetUp() override {
    g_calls.clear();
    CallbackHost::Clear();
    SetClockSource([this] { return TimeOfDay{now, 0}; });
    SetMessageBoxHandler([](const std::string& title, const std::string&) { g_calls.push_back("box " + title); });
    ClearLocalizedStrings();
    AddLocalizedStrings(u"no_video_title = No video\nno_video_message = Try later\n");
    for (int i = 0; i < GameAdHost::kPlacementCount; ++i)
      host.SetPlacementHandlers(i, {[i] { g_calls.push_back("reward " + GameAdHost::PlacementName(i)); },
                                    [i] { g_calls.push_back("failed " + GameAdHost::PlacementName(i)); }});
  }
  // Each global hook set in SetUp is undone here, so other tests see no fake clock, box handler,
  // strings or queued callbacks.
  void TearDown() override {
    CallbackHost::Clear();
    SetMessageBoxHandler(nullptr);
    SetClockSource(nullptr);
    ClearLocalizedStrings();
  }
  GameAdHost host;
  int64_t now = 1700000000;
};

// Names are case-sensitive, and any index outside the placements maps to an empty name: with two
// placements, both 2 and -1 give "".
TEST_F(AdHostTest, PlacementNamesAndTheirIndexes) {
  EXPECT_EQ(GameAdHost::PlacementName(0), "StartBonus");
  EXPECT_EQ(GameAdHost::PlacementName(1), "AddLife");
  EXPECT_EQ(GameAdHost::PlacementName(2), "");
  EXPECT_EQ(GameAdHost::PlacementName(-1), "");
  EXPECT_EQ(GameAdHost::PlacementIndex("AddLife"), 1);
  EXPECT_EQ(GameAdHost::PlacementIndex("addlife"), -1);
}

TEST_F(AdHostTest, AnswersReachTheirPlacementAndTheBoxComesBeforeTheFailure) {
  struct Case {
    const char* placement;
    bool done;
    std::vector<std::string> calls;
  };
  // An unknown placement ("Other") reaches no handler for either answer, but the unavailable
  // answer still shows the box, titled from no_video_title, before any failure handler runs.
  const Case cases[] = {
      {"StartBonus", true, {"reward StartBonus"}},
      {"AddLife", true, {"reward AddLife"}},
      {"Other", true, {}},
      {"AddLife", false, {"box No video", "failed AddLife"}},
      {"StartBonus", false, {"box No video", "failed StartBonus"}},
      {"Other", false, {"box No video"}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    if (c.done)
      host.OnRewardedVideoDone(c.placement);
    else
      host.OnRewardedVideoUnavailable(c.placement);
    EXPECT_EQ(g_calls, c.calls) << c.placement << (c.done ? " done" : " unavailable");
  }
}

TEST_F(AdHostTest, RequestsGoToTheFirstReadyProviderOnly) {
  host.ShowAd(1);  // no provider at all: nothing, no box, no handler
  EXPECT_TRUE(g_calls.empty());

  host.AddProvider(new FakeProvider("a", false, true));
  host.AddProvider(new FakeProvider("b", true, false));
  host.AddProvider(new FakeProvider("c", true, true));
  // a is skipped because its rewarded video isn't ready, and b takes the request, so c is never
  // asked even though it is ready for both kinds. The interstitial goes to a, the first provider
  // with an interstitial ready.
  host.ShowAd(0);
  host.ForwardToRewardedProvider();  // b has no unplaced entry: nothing recorded
  // The qualified call reaches the AdHost version directly, not GameAdHost's own ShowInterstitial,
  // which the pacing test uses.
  host.AdHost::ShowInterstitial();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b video StartBonus", "b returns", "a interstitial"}));
  EXPECT_EQ(host.videoTimer.time, now);

  g_calls.clear();
  for (AdSystem* p : host.providers) p->rewardedReady = false;
  // With no rewarded provider ready, the request produces nothing at all: no box and no failure
  // handler.
  host.ShowAd(1);
  EXPECT_TRUE(g_calls.empty());
  host.ReleaseProviders();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a deleted", "b deleted", "c deleted"}));
  EXPECT_TRUE(host.providers.empty());
}

TEST_F(AdHostTest, AnAnswerInsideTheRequestArrivesAfterItReturns) {
  host.AddProvider(new FakeProvider("p", true, false, &host, "done"));
  host.ShowAd(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p video AddLife", "p returns"}));
  // An answer given inside ShowRewardedVideo is queued on CallbackHost instead of being run at
  // once, so "returns" is recorded first and the reward appears only after Drain.
  EXPECT_EQ(CallbackHost::Size(), 1u);
  CallbackHost::Drain();
  EXPECT_EQ(g_calls.back(), "reward AddLife");

  host.ReleaseProviders();
  g_calls.clear();
  host.AddProvider(new FakeProvider("q", true, false, &host, "unavailable"));
  host.ShowAd(0);
  CallbackHost::Drain();
  // The unavailable answer is queued the same way, and draining it still runs the box before the
  // failure handler.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"q video StartBonus", "q returns", "box No video", "failed StartBonus"}));
}

// Each shown interstitial sets interstitialTimer to the clock and resets the level counter to 3.
// The next one shows once the counter reaches 0 or 300 seconds have passed: 299 is not enough, and
// 300 after the last show is.
TEST_F(AdHostTest, InterstitialWaitsForFiveMinutesOrThreeLevels) {
  host.AddProvider(new FakeProvider("p", false, true));
  // The log is cleared first, so the result reflects only this call.
  auto shown = [&] {
    g_calls.clear();
    host.ShowInterstitial();
    return !g_calls.empty();
  };
  EXPECT_TRUE(shown());  // never shown before: the period is long over
  EXPECT_EQ(host.interstitialTimer.time, now);
  EXPECT_EQ(host.levelsUntilInterstitial, 3);

  now += 299;
  EXPECT_FALSE(shown());
  host.levelsUntilInterstitial = 1;
  EXPECT_FALSE(shown());
  host.levelsUntilInterstitial = 0;  // three levels started within the period
  EXPECT_TRUE(shown());
  EXPECT_EQ(host.levelsUntilInterstitial, 3);

  now += 300;  // the full period with levels still to go
  EXPECT_TRUE(shown());
}

}  // namespace
