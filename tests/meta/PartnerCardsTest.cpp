// Partner offer cards: reading the portal's document (peer data), the rewards and their
// messages, and the shop the portal may open.
#include "game/meta/GameRVCardsHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Platform/MessageBox.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/scene/BaseScene.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/online/Statistics.h"

namespace {

// Counts each parse notification and keeps every portal event code passed on to it.
struct Listener : RVCardsListener {
  int* parsed;
  std::vector<int32_t>* events;
  Listener(int* p, std::vector<int32_t>* e) : parsed(p), events(e) {}
  void OnOffersParsed() override { ++*parsed; }
  void OnPortalEvent(int32_t code) override { events->push_back(code); }
};

// Writes each resource-added broadcast as "kind amount source" so whole sequences compare in one
// check.
struct ResourceRecorder : AnalyticsSystem {
  std::vector<std::string> added;  // "kind amount source"
  void OnResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType&) override {
    added.push_back(std::to_string(kind) + " " + std::to_string(amount) + " " + std::to_string(source));
  }
};

class PartnerCards : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    host.Reset();
    host.listener = std::make_unique<Listener>(&parsed, &forwarded);
    SettingsStore::SetDefaults();
    // Diamonds start at 0 and lives at 5; diamonds unlock at level 4 while levels 1 to 6 are open.
    SettingsStore::Money[kMoneyFirst] = 0;
    SettingsStore::Money[kMoneyLives] = 5;
    statistics = Statistics{};
    gameplayParams = GameplayParams{};
    gameplayParams.DiamondsUnlockedLevel = 4;
    SetOpenLevels(6);
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&resources);
    // Each message box is kept as "title|text" instead of being shown.
    SetMessageBoxHandler([this](const std::string& title, const std::string& text) { boxes.push_back(title + "|" + text); });
    ClearLocalizedStrings();
    // Texts for the card ids the tests use; "%i" is filled with the reward amounts.
    AddLocalizedStrings(
        u"rvcards_message_header = Gift\n"
        u"rvcards_38925 = Diamond card\n"
        u"rvcards_38925_desc = You got %i diamonds\n"
        u"rvcards_70554_desc = %i diamonds and %i lives\n"
        u"rvcards_70554_desc_locked = Later: %i diamonds, %i lives\n"
        u"rvcards_80295_desc = %i lives, %i more\n"
        u"rvcards_37627_desc = Shop open\n"
        u"rvcards_72232_desc = A booster\n"
        u"rvcards_72232_desc_locked = No booster yet\n");
  }
  void TearDown() override {
    host.Reset();
    SetMessageBoxHandler(nullptr);
    ClearLocalizedStrings();
    GameEventBus::ResetState();
    ClearLevelPacks();
    SettingsStore::SetDefaults();
    gameplayParams = GameplayParams{};
    SaveFolderFixture::TearDown();
  }
  void SetOpenLevels(int furthest) {
    ClearLevelPacks();
    auto pack = std::make_unique<LevelPack>();
    for (int n = 1; n <= 10; ++n) pack->Levels.push_back({n, n <= furthest ? 1 : 0, 0});
    LevelPacks.packs.push_back(std::move(pack));
    // The stored current level is reset to (-1, 0) with each new pack.
    SetStoredCurrentLevel({-1, 0});
  }
  // A one-offer document with `activations` empty objects; Doc(11, 2) gives
  // {"offers":[{"offer_id":11,"activations":[{},{}]}]}, and the activation count is the array's
  // length.
  static std::string Doc(int id, int activations) {
    std::string list;
    for (int i = 0; i < activations; ++i) list += i ? ",{}" : "{}";
    return "{\"offers\":[{\"offer_id\":" + std::to_string(id) + ",\"activations\":[" + list + "]}]}";
  }

  GameRVCardsHost& host = gameRVCardsHost;
  int parsed = 0;
  std::vector<int32_t> forwarded;
  std::vector<std::string> boxes;
  ResourceRecorder resources;
};

TEST_F(PartnerCards, DocumentDefaultsRepeatsAndWrongTypes) {
  host.ParseOffers(
      R"({"rv_user":true,"offers":[{"offer_id":11,"name":"a","start_time":5,"end_time":9,"timeToActivate":30,)"
      R"("activations":[1,2],"show":false},{"offer_id":12}]})");
  ASSERT_EQ(host.offers.size(), 2u);
  EXPECT_TRUE(host.isRVUser);
  const RVCardsOffer& a = host.offers[0];
  EXPECT_EQ(a.startTime, 5);
  EXPECT_EQ(a.endTime, 9);
  EXPECT_FLOAT_EQ(a.timeToActivate, 30.0f);
  EXPECT_EQ(a.activations, 2);
  EXPECT_FALSE(a.show);
  // The show member defaults to true and activations to 0 when missing.
  EXPECT_TRUE(host.offers[1].show);  // missing: true
  EXPECT_EQ(host.offers[1].activations, 0);
  EXPECT_EQ(host.offers[0].name, u"rvcards_11");  // the localised name, here the missing key

  // The same id again: its record is overwritten, members of the wrong type read as defaults.
  host.ParseOffers(
      R"({"rv_user":1,"offers":[{"offer_id":11,"name":7,"start_time":"5","end_time":1.5,)"
      R"("timeToActivate":99999999999,"activations":{"a":1},"show":"no"}]})");
  ASSERT_EQ(host.offers.size(), 2u);
  // rv_user as the number 1 is not a boolean, so it reads as false.
  EXPECT_FALSE(host.isRVUser);
  EXPECT_EQ(a.startTime, 0);
  EXPECT_EQ(a.endTime, 0);
  EXPECT_FLOAT_EQ(a.timeToActivate, 0.0f);
  EXPECT_EQ(a.activations, 0);
  EXPECT_TRUE(a.show);

  // Elements and ids of the wrong type still make a record of id 0, as an element without id.
  host.ParseOffers(R"({"offers":[{"offer_id":"11"}, 5]})");
  EXPECT_EQ(host.offers.size(), 3u);
  EXPECT_EQ(host.offers[2].offerId, 0);
  // Each call notifies the listener once, three calls in all.
  EXPECT_EQ(parsed, 3);
}

TEST_F(PartnerCards, MalformedDocumentsChangeNothingButStillNotify) {
  // A trailing newline still parses; the other texts are truncated, have an array or string root,
  // are empty or have a non-array offers.
  host.ParseOffers(Doc(11, 1) + "\n");
  for (const char* text : {"{\"offers\":[{\"offer_id\":12}", "[1,2]", "", "\"text\"", "{\"offers\":7}"}) {
    SCOPED_TRACE(text);
    host.ParseOffers(text);
    ASSERT_EQ(host.offers.size(), 1u);
    EXPECT_EQ(host.offers[0].offerId, 11);
  }
  // One good document and five bad ones: the listener is told after all six.
  EXPECT_EQ(parsed, 6);
}

TEST_F(PartnerCards, AtMostAThousandOffersAreKept) {
  std::string doc = "{\"offers\":[";
  for (int i = 0; i < 1500; ++i) doc += (i ? ",{\"offer_id\":" : "{\"offer_id\":") + std::to_string(i + 1) + "}";
  host.ParseOffers(doc + "]}");
  EXPECT_EQ(host.offers.size(), RVCardsHost::kMaxOffers);
  // Once the cap is reached a new id is not added.
  host.ParseOffers(R"({"offers":[{"offer_id":5000}]})");
  EXPECT_EQ(host.offers.size(), RVCardsHost::kMaxOffers);
}

TEST_F(PartnerCards, EachDocumentGrantsItsActivations) {
  // Each document grants every activation it lists, not only new ones: 2 then 3 activations of 10
  // diamonds give 20 and 30, for 50 in all, with one message and one save per document.
  host.ParseOffers(Doc(38925, 2));
  host.ParseOffers(Doc(38925, 3));
  ASSERT_EQ(host.offers.size(), 1u);
  EXPECT_EQ(host.offers[0].activations, 3);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 50);
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, kMoneyFirst), 50);
  EXPECT_EQ(resources.added, (std::vector<std::string>{"0 20 7", "0 30 7"}));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Gift|You got 20 diamonds", "Gift|You got 30 diamonds"}));
  EXPECT_EQ(writes, 2);
}

TEST_F(PartnerCards, RewardsComeWhateverTheLevelAndOnlyTheTextChanges) {
  struct Case {
    const char* what;
    int furthest;
    int id;
    int activations;
    int diamonds, lives;
    std::vector<std::string> added;
    const char* box;
  };
  // The bundle gives 50 diamonds (source 8) and 5 lives (source 7) below the unlock level too;
  // only the text changes to the locked one. The shop card grants no resource but sets the shop
  // permission checked after the loop.
  const Case cases[] = {
      {"bundle, unlocked", 4, 70554, 1, 50, 10, {"0 50 8", "2 5 7"}, "Gift|50 diamonds and 5 lives"},
      {"bundle below the unlock level", 3, 70554, 1, 50, 10, {"0 50 8", "2 5 7"}, "Gift|Later: 50 diamonds, 5 lives"},
      // Past the lives maximum; one "%i" is filled, the second stays.
      {"lives", 6, 80295, 2, 0, 9, {"2 4 7"}, "Gift|4 lives, %i more"},
      {"shop permission", 6, 37627, 1, 0, 5, {}, "Gift|Shop open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.Reset();
    SettingsStore::Money[kMoneyFirst] = 0;
    SettingsStore::Money[kMoneyLives] = 5;
    resources.added.clear();
    boxes.clear();
    SetOpenLevels(c.furthest);
    host.ParseOffers(Doc(c.id, c.activations));
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], c.diamonds);
    EXPECT_EQ(SettingsStore::Money[kMoneyLives], c.lives);
    EXPECT_EQ(resources.added, c.added);
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
  }
  EXPECT_TRUE(host.shopFromPortalAllowed);
}

TEST_F(PartnerCards, TheBoosterTextFollowsWhetherOneWasGiven) {
  // With no booster unlocked the locked text shows and nothing is given; after unlocking booster 3
  // one is added and the normal text shows.
  boosterHost = BoosterHost{};  // nothing unlocked: no booster to give
  host.ParseOffers(Doc(72232, 1));
  boosterHost.boosters[3].unlocked = true;
  host.ParseOffers(Doc(72232, 1));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Gift|No booster yet", "Gift|A booster"}));
  EXPECT_EQ(boosterHost.boosters[3].count, 1u);
  boosterHost = BoosterHost{};
}

TEST_F(PartnerCards, ActivationsGrantOnlyForListedNumericIds) {
  // An unlisted id grants nothing but still saves once.
  host.OnOfferActivated("38925");  // not listed yet
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 0);
  EXPECT_EQ(writes, 1);  // saved all the same
  host.ParseOffers(Doc(38925, 0));
  // Empty, non-numeric, space-led, suffixed and too large ids neither grant nor save.
  for (const char* id : {"", "abc", "38925x", " 38925", "99999999999"}) {
    SCOPED_TRACE(id);
    host.OnOfferActivated(id);
  }
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 0);
  EXPECT_EQ(writes, 1);
  host.OnOfferActivated("38925");
  // A listed numeric id grants one activation of this card: 10 diamonds.
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 10);
}

TEST_F(PartnerCards, ThePortalOpensTheShopOnlyAfterItsGrant) {
  // The scenes live on the stack, so the old slot scenes are kept and restored at the end.
  BaseScene map(14), shop(12);
  BaseScene* oldMap = SceneInSlot(SceneSlot::kMap);
  BaseScene* oldShop = SceneInSlot(SceneSlot::kShop);
  RegisterSceneSlot(SceneSlot::kMap, &map);
  RegisterSceneSlot(SceneSlot::kShop, &shop);
  BaseScene other(30);
  currentScene = &other;
  pendingScene = nullptr;

  // Before its grant the shop event is passed on to the listener like any other and no scene is
  // queued.
  host.OnPortalEvent(37627);
  host.OnPortalEvent(5);
  EXPECT_EQ(forwarded, (std::vector<int32_t>{37627, 5}));
  EXPECT_EQ(pendingScene, nullptr);

  host.ParseOffers(Doc(37627, 1));
  // After the grant the event is handled here and not passed on: the shop is queued with the map
  // as its parent.
  host.OnPortalEvent(37627);
  EXPECT_EQ(forwarded.size(), 2u);
  EXPECT_EQ(pendingScene, &shop);
  EXPECT_EQ(shop.parent, &map);

  currentScene = nullptr;
  pendingScene = nullptr;
  RegisterSceneSlot(SceneSlot::kMap, oldMap);
  RegisterSceneSlot(SceneSlot::kShop, oldShop);
}

}  // namespace
