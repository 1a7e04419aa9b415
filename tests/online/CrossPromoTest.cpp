// Cross promotion: the weighted draw for the map, the shown events and the config address.
#include "game/online/CrossPromo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/core/events/GameEventBus.h"

namespace {

// Listener registered on StatListeners that collects, in call order, the app ids reported as
// shown.
struct ShownRecorder : AnalyticsSystem {
  std::vector<int32_t> shown;
  void OnCrossPromoShown(int32_t appId) override { shown.push_back(appId); }
};

class CrossPromoTest : public ::testing::Test {
 protected:
  // Seeding the game random generator with 7 makes each test's draws repeatable.
  void SetUp() override {
    ReleaseCrossPromo();
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&events);
    GameSrand(7);
  }
  void TearDown() override {
    ReleaseCrossPromo();
    GameEventBus::ResetState();
  }
  // One item per chance, app ids 1, 2, ...
  void Items(int onScreen, const std::vector<int>& chances) {
    std::string desc = "ItemOnScreenNum = " + std::to_string(onScreen) + "\n";
    for (size_t i = 0; i < chances.size(); ++i)
      desc += "<Item>\n{\n AppId = " + std::to_string(i + 1) + "\n Chance = " + std::to_string(chances[i]) +
              "\n Icon = cp_icon\n URL = example.org/game\n}\n";
    // Releasing first keeps items from an earlier case from piling up in allItems.
    ReleaseCrossPromo();
    LoadCrossPromoDesc(ScriptReader(desc));
  }
  // Gives the on-screen selection in draw order, so its first id is the first item drawn.
  std::vector<int32_t> Picked() {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < CrossPromoItemCount(); ++i) ids.push_back(CrossPromoItemOnScreen(i)->AppId);
    return ids;
  }

  ShownRecorder events;
};

// Only <Item> blocks become items: <Other> is skipped, and an empty <Item> still adds an item with
// defaults. After loading, cross promotion is off and the rate prompt is on.
TEST_F(CrossPromoTest, ReadsTheDescription) {
  LoadCrossPromoDesc(ScriptReader(
      "ItemOnScreenNum = 2\nStore = steam\nGameId = pq\n<Item>\n{\n AppId = 9\n Icon = a\n IconHL = a_hl\n"
      " URL = example.org/x\n Chance = 4\n}\n<Other>\n{\n AppId = 3\n}\n<Item>\n{\n}\n"));
  EXPECT_EQ(crossPromo.ItemOnScreenNum, 2);
  EXPECT_EQ(crossPromo.Store, "steam");
  EXPECT_EQ(crossPromo.GameId, "pq");
  ASSERT_EQ(crossPromo.allItems.size(), 2u);
  const CrossPromoItem& a = *crossPromo.allItems[0];
  EXPECT_EQ(a.AppId, 9);
  EXPECT_EQ(a.IconHL, "a_hl");
  EXPECT_EQ(a.URL, "example.org/x");
  EXPECT_EQ(a.Chance, 4);
  EXPECT_EQ(crossPromo.allItems[1]->Chance, 0);  // missing keys
  EXPECT_FALSE(crossPromo.crossPromoEnabled);
  EXPECT_TRUE(crossPromo.ratePromptEnabled);
}

TEST_F(CrossPromoTest, Draws) {
  struct Case {
    const char* what;
    int onScreen;
    std::vector<int> chances;
    std::set<int32_t> picked;  // the items drawn, in any order
  };
  // A count of -1 compared as unsigned becomes a huge limit, so all three items are taken. With
  // chances {0, 5} and 2 asked, item 2 is drawn first; the remaining total is then 0, so the draw
  // stops at one item.
  const Case cases[] = {
      {"more asked than there are", 3, {5, 5}, {1, 2}},
      {"a negative count, compared as unsigned, takes all", -1, {1, 1, 1}, {1, 2, 3}},
      {"chance 0 waits until the others are gone, then the draw stops", 2, {0, 5}, {2}},
      {"a total of 0", 2, {0, 0}, {}},
      {"a negative total", 2, {-5, 3}, {}},
      {"no items", 2, {}, {}},
      {"none asked", 0, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Items(c.onScreen, c.chances);
    // Twenty rounds per case check that every draw follows the rule, not just one lucky draw.
    for (int round = 0; round < 20; ++round) {
      PickCrossPromoItems();
      const std::vector<int32_t> ids = Picked();
      EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), c.picked);
      EXPECT_EQ(ids.size(), c.picked.size());  // no repeats, and each draw starts afresh
    }
  }
}

TEST_F(CrossPromoTest, HeavierItemsComeFirstMoreOftenAndTheSeedDecides) {
  Items(2, {9, 1});
  int heavyFirst = 0;
  for (int round = 0; round < 400; ++round) {
    PickCrossPromoItems();
    heavyFirst += Picked().front() == 1;
  }
  // With chances 9 and 1, the heavy item should come first about 9 times in 10, around 360 of 400
  // rounds. The bounds allow for chance while ruling out "always first".
  EXPECT_GT(heavyFirst, 300);
  EXPECT_LT(heavyFirst, 400);

  auto drawWithSeed = [this](uint32_t seed) {
    GameSrand(seed);
    std::vector<int32_t> all;
    for (int round = 0; round < 10; ++round) {
      PickCrossPromoItems();
      all.push_back(Picked().front());
    }
    return all;
  };
  // The same seed gives the same sequence of first picks, so the draws depend only on GameSrand.
  EXPECT_EQ(drawWithSeed(3), drawWithSeed(3));
}

TEST_F(CrossPromoTest, ShownEventsOnlyWhileEnabled) {
  Items(2, {1, 1});
  PickCrossPromoItems();
  EXPECT_TRUE(events.shown.empty());
  crossPromo.crossPromoEnabled = true;
  PickCrossPromoItems();
  // The draw made while disabled reports nothing; once enabled, each drawn item is reported once,
  // in draw order.
  EXPECT_EQ(events.shown, Picked());
}

TEST_F(CrossPromoTest, ConfigAddress) {
  crossPromo.Store = "app store&x=1";
  crossPromo.GameId = "pq/1?a#b";
  // Store and GameId are percent-encoded with lowercase hex (space %20, & %26, = %3d, / %2f, ?
  // %3f, # %23), and a port after the host is kept.
  EXPECT_EQ(CrossPromoConfigAddress("stats.example.org:8443"),
            "https://stats.example.org:8443/emberglyph/stats.php?cmd=get_config&store=app%20store%26x%3d1"
            "&game_id=pq%2f1%3fa%23b&udid=temp&platform=Windows&version=1.1");
  // A host that is empty or holds a path, a scheme, a space or an @ yields an empty address.
  for (const char* host : {"", "evil.org/x?", "http://a", "a b", "user@host"}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(CrossPromoConfigAddress(host), "");
  }
}

// A rejected host may hold a user, a password or a key: the log says why, never what.
TEST_F(CrossPromoTest, ARejectedStatisticsHostIsNeverQuoted) {
  // The setting is returned by reference, so the test writes through it and restores the saved
  // value at the end.
  std::string& host = StatisticsHostSetting();
  const std::string kept = host;
  std::string logged;
  SetLogCapture([&](const std::string& line) { logged += line; });
  for (const char* secret : {"pquser:s3cret@stats.example.org", "stats.example.org/?key=k3y", "a b\npw"}) {
    logged.clear();
    host = secret;
    RequestCrossPromoConfig();
    EXPECT_NE(logged.find("StatisticsHost"), std::string::npos) << logged;
    EXPECT_NE(logged.find("ignored"), std::string::npos) << logged;
    for (const char* part : {"s3cret", "pquser", "k3y", "pw"}) EXPECT_EQ(logged.find(part), std::string::npos) << logged;
  }
  SetLogCapture(nullptr);
  host = kept;
}

}  // namespace
