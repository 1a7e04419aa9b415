// Special offers: when one starts, how it runs and cools down, what the save keeps, the product
// matching and the pre-discount price.
#include "game/meta/Offers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/loop/ItemStrings.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Products.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

namespace {

// Keeps the product id, level, kind and payment number of each purchase-started broadcast, in call
// order.
struct PurchaseRecorder : AnalyticsSystem {
  std::vector<std::string> products;
  std::vector<int32_t> kinds, payments;
  std::vector<LevelWithType> levels;
  void OnPurchaseStarted(const std::string& id, int32_t, float, const LevelWithType& level, int32_t kind,
                         int32_t payment) override {
    products.push_back(id);
    levels.push_back(level);
    kinds.push_back(kind);
    payments.push_back(payment);
  }
};

// Product host that appends each requested product id to a vector the test owns instead of buying
// anything.
struct RecordingProductHost : ProductHost {
  std::vector<std::string>* bought;
  explicit RecordingProductHost(std::vector<std::string>* b) : bought(b) {}
  void Purchase(const ProductInfo& p) override { bought->push_back(p.id); }
};

class OffersTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    // Offers, products and level packs are released before settings and statistics reset, so no
    // earlier test's offers leak in.
    ReleaseOffers();
    ReleaseProducts();
    ClearLevelPacks();
    SettingsStore::SetDefaults();
    statistics = Statistics{};
    rfmHost = RFMHost{};
    GameEventBus::ResetState();
    // Registered once per test so every purchase broadcast in the test reaches the recorder.
    StatListeners::Get()->push_back(&purchases);
  }
  void TearDown() override {
    GameEventBus::ResetState();
    ReleaseOffers();
    ReleaseProducts();
    ClearLevelPacks();
    OfferItemStrings().clear();
    SaveFolderFixture::TearDown();
  }

  void Load(const std::string& desc) {
    // Releasing first makes each description replace the offer list rather than add to it.
    ReleaseOffers();
    LoadOffers(ScriptReader(desc));
  }
  // Main levels 1..10; every level up to `furthest` open (alchemy `furthest` too when asked).
  void SetFurthest(int furthest, bool alchemyOpen = false) {
    ClearLevelPacks();
    auto pack = std::make_unique<LevelPack>();
    for (int n = 1; n <= 10; ++n) {
      // Main level n is open when n is at most furthest; alchemy opens only at furthest itself, so
      // the same level number can be reached with a higher type.
      pack->Levels.push_back({n, n <= furthest ? 1 : 0, 0});
      pack->Alchemy.push_back({n, n == furthest && alchemyOpen ? 1 : 0, 0});
    }
    LevelPacks.packs.push_back(std::move(pack));
  }
  std::string Running() { return GetCurrentOfferName(); }
  // What "settings.txt" would bring back on the next start.
  void Reload(const std::string& desc) {
    // The settings text is built before the offers are reloaded, because Load resets them; loading
    // it afterwards shows exactly what the save would bring back.
    const std::string saved = SettingsStore::BuildText();
    Load(desc);
    SettingsStore::LoadText(saved);
  }

  PurchaseRecorder purchases;
};

// The first offer needs a level beyond 5, runs 24 hours and cools down 2; the second opens from
// level 1 and runs 1 hour.
const char* kTwoOffers =
    "<Offer>\n{\n Name = first\n Level = { 5, 0 }\n OfferTime = 24\n CooldownTime = 2\n ProductIds = { pq_offer_1 }\n}\n"
    "<Offer>\n{\n Name = second\n Level = { 1, 0 }\n OfferTime = 1\n ProductIds = { pq_offer_2 }\n}\n";

TEST_F(OffersTest, ReadsEveryKeyAndFillsTheLoaderStrings) {
  // The Other block is skipped, and the last Offer block, with a one-entry Level, takes every
  // default.
  Load("<Offer>\n{\n Name = big\n StartType = 2\n TotalCount = 5\n InactiveOffers = { a, b }\n Level = { 7, 2 }\n"
       " OfferTime = 24\n CooldownTime = 48\n Discount = 40\n Diamonds = 300\n ProductIds = { pq_offer_big, x }\n"
       " DebugPrice = 1.5\n TotalFailsNum = 3\n}\n<Other>\n{\n Name = no\n}\n<Offer>\n{\n Level = { 4 }\n}\n");
  ASSERT_EQ(Offers.size(), 2u);
  const Offer& o = *Offers[0];
  EXPECT_EQ(o.name, "big");
  EXPECT_EQ(o.startType, 2);
  EXPECT_EQ(o.totalCount, 5);
  EXPECT_EQ(o.inactiveOffers, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(o.level, LevelWithType(7, 2));
  // Times are read in hours and kept in seconds: 24 becomes 86400 and 48 becomes 172800.
  EXPECT_EQ(o.offerTime, 86400);
  EXPECT_EQ(o.cooldownTime, 172800);
  EXPECT_EQ(o.discount, 40);
  EXPECT_EQ(o.diamonds, 300);
  EXPECT_FLOAT_EQ(o.debugPrice, 1.5f);
  EXPECT_EQ(o.totalFails, 3);
  // Defaults, and a level list too short to count.
  const Offer& d = *Offers[1];
  EXPECT_EQ(d.startType, 1);
  EXPECT_EQ(d.totalCount, 99);
  EXPECT_EQ(d.level, LevelWithType(-1, 0));
  // One loader string per offer: its first product id, or empty when it has none.
  EXPECT_EQ(OfferItemStrings(), (std::vector<std::string>{"pq_offer_big", ""}));
}

// An offer starts when the furthest open level lies beyond its Level, by number or by a higher
// type at the same number. Start type 2 waits for a failed level, unknown types never start and a
// TotalFailsNum still unmet holds it back. The offer named offersp needs two sessions. An offer is
// also blocked while an open offer whose product id is in its InactiveOffers exists.
TEST_F(OffersTest, StartConditions) {
  struct Case {
    const char* what;
    const char* desc;
    int furthest;
    bool alchemyOpen;
    int sessions;
    const char* starts;  // name of the offer that starts, "" for none
  };
  const Case cases[] = {
      {"level equal", "<Offer>\n{\n Name = a\n Level = { 5, 0 }\n}\n", 5, false, 0, ""},
      {"one level beyond", "<Offer>\n{\n Name = a\n Level = { 5, 0 }\n}\n", 6, false, 0, "a"},
      {"same number, higher type", "<Offer>\n{\n Name = a\n Level = { 5, 0 }\n}\n", 5, true, 0, "a"},
      {"start type 2 waits for a loss", "<Offer>\n{\n Name = a\n StartType = 2\n}\n", 3, false, 0, ""},
      {"unknown start type", "<Offer>\n{\n Name = a\n StartType = 7\n}\n", 3, false, 0, ""},
      {"fails still missing", "<Offer>\n{\n Name = a\n TotalFailsNum = 1\n}\n", 3, false, 0, ""},
      {"offersp, one session", "<Offer>\n{\n Name = offersp\n}\n", 3, false, 1, ""},
      {"offersp, two sessions", "<Offer>\n{\n Name = offersp\n}\n", 3, false, 2, "offersp"},
      {"blocked by an open listed offer",
       "<Offer>\n{\n Name = a\n InactiveOffers = { pq_b }\n}\n<Offer>\n{\n Name = b\n StartType = 2\n ProductIds = { pq_b }\n}\n",
       3, false, 0, ""},
      // An offer without product ids matches no name, not even its own.
      {"listed offer without product ids",
       "<Offer>\n{\n Name = a\n InactiveOffers = { b }\n}\n<Offer>\n{\n Name = b\n StartType = 2\n}\n", 3, false,
       0, "a"},
      {"first in file order wins", "<Offer>\n{\n Name = a\n Level = { 8, 0 }\n}\n<Offer>\n{\n Name = b\n}\n<Offer>\n{\n Name = c\n}\n",
       3, false, 0, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReleaseOffers();
    Load(c.desc);
    SetFurthest(c.furthest, c.alchemyOpen);
    statistics.sessionCount = c.sessions;
    // At most one offer starts per call: the first eligible one in file order.
    TryStartOffer();
    EXPECT_EQ(Running(), c.starts);
  }
}

TEST_F(OffersTest, ClosedOffersNeitherStartNorBlock) {
  Load("<Offer>\n{\n Name = a\n InactiveOffers = { pq_b }\n}\n<Offer>\n{\n Name = b\n ProductIds = { pq_b }\n}\n");
  SetFurthest(3);
  // Nonzero states count as closed: b cannot block and a cannot start.
  Offers[1]->state = 1;
  Offers[0]->state = 2;
  TryStartOffer();
  EXPECT_EQ(Running(), "");
  Offers[0]->state = 0;  // b is closed: it no longer blocks a
  TryStartOffer();
  EXPECT_EQ(Running(), "a");
}

// The offer starts and saves once; a second start call leaves it. At 1 s left nothing saves;
// reaching 0 ends it in the same update, starts a 7200 s cooldown on offer index 0 and saves
// again.
TEST_F(OffersTest, RunsItsTimeThenCoolsDownThenIdles) {
  Load(kTwoOffers);
  SetFurthest(6);
  TryStartOffer();
  ASSERT_EQ(Running(), "first");
  EXPECT_EQ(writes, 1);
  TryStartOffer();  // one at a time
  EXPECT_EQ(Running(), "first");

  now += 86400 - 1;
  UpdateOffers();
  EXPECT_EQ(GetOfferTimeLeft(), 1);
  EXPECT_EQ(writes, 1);
  now += 1;
  UpdateOffers();  // left 0 ends it in the same frame
  EXPECT_EQ(Running(), "");
  EXPECT_EQ(OfferState().cooldownOffer, 0);
  EXPECT_EQ(GetCooldownTimeLeft(), 7200);
  EXPECT_EQ(writes, 2);

  // No start point starts anything while the cooldown runs.
  TryStartOffer();
  // Switched to start type 2 so the failed level also tries the loss start path during the
  // cooldown.
  Offers[1]->startType = 2;
  NoteLevelFailedForOffers({3, 0});
  EXPECT_EQ(Running(), "");

  now += 7200;
  UpdateOffers();
  // When the cooldown runs out both cooldown fields clear, and the first offer can start again.
  EXPECT_EQ(OfferState().cooldownOffer, -1);
  EXPECT_EQ(OfferState().cooldownStartTime, 0);
  TryStartOffer();
  EXPECT_EQ(Running(), "first");
}

TEST_F(OffersTest, FailedLevelsCountAndAWinResetsThem) {
  // Each failed level adds to the offer's count, a win sets it back to 0, and the third fail meets
  // TotalFailsNum and starts the offer.
  Load("<Offer>\n{\n Name = after3\n StartType = 2\n TotalFailsNum = 3\n OfferTime = 1\n}\n");
  SetFurthest(4);
  NoteLevelFailedForOffers({4, 0});
  NoteLevelFailedForOffers({4, 0});
  NoteLevelWonForOffers({4, 0});
  EXPECT_EQ(Offers[0]->currentFails, 0);
  NoteLevelFailedForOffers({4, 0});
  NoteLevelFailedForOffers({4, 0});
  EXPECT_EQ(Running(), "");
  NoteLevelFailedForOffers({4, 0});
  EXPECT_EQ(Running(), "after3");
  EXPECT_EQ(Offers[0]->currentFails, 3);
  // The level's end saves them, with its other files.
  EXPECT_EQ(writes, 0);
  const std::string saved = SettingsStore::BuildText();
  EXPECT_NE(saved.find("CurrentOffer=after3"), std::string::npos) << saved;
  EXPECT_NE(saved.find("CurrentFailsNum=3"), std::string::npos) << saved;
}

TEST_F(OffersTest, NoOffersMeansNothingHappens) {
  // With no offers loaded every entry point does nothing: no writes, no time left and no price
  // text.
  SetFurthest(4);
  TryStartOffer();
  NoteLevelFailedForOffers({4, 0});
  NoteLevelWonForOffers({4, 0});
  UpdateOffers();
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(GetOfferTimeLeft(), 0);
  EXPECT_TRUE(GetCurrentOfferPriceText().empty());
}

TEST_F(OffersTest, AStartTimeInTheFutureNeverRunsLongerThanTheLength) {
  Load(kTwoOffers);
  struct Case {
    const char* what;
    int64_t start;
  };
  // Extreme or future start times must still give a time left within the offer length, and the
  // offer must end once a full length has passed; the same holds for the cooldown.
  for (const Case& c : {Case{"clock set back a year", now + 365 * 86400LL}, Case{"damaged: far future", INT64_MAX},
                        Case{"damaged: far past", INT64_MIN}}) {
    SCOPED_TRACE(c.what);
    // Offer 0 running from the case's start time, with no cooldown.
    OfferState() = {0, c.start, -1, 0};
    const int32_t left = GetOfferTimeLeft();
    EXPECT_GE(left, 0);
    EXPECT_LE(left, 86400);
    UpdateOffers();
    now += 86400;
    UpdateOffers();
    EXPECT_EQ(Running(), "");

    // No offer running, offer 0 cooling down since the case's start time.
    OfferState() = {-1, 0, 0, c.start};
    const int32_t cooling = GetCooldownTimeLeft();
    EXPECT_GE(cooling, 0);
    EXPECT_LE(cooling, 7200);
    UpdateOffers();
    now += 7200;
    UpdateOffers();
    EXPECT_EQ(OfferState().cooldownOffer, -1);
  }
}

// The running offer, its start time, the cooldown offer and its start, and each offer's count,
// state and fails must all survive a save and a reload.
TEST_F(OffersTest, StateRoundTripsThroughTheSettings) {
  Load(kTwoOffers);
  SetFurthest(6);
  TryStartOffer();
  Offers[0]->currentFails = 2;
  Offers[1]->state = 1;
  Offers[1]->currentCount = 4;
  OfferState().cooldownOffer = 1;
  OfferState().cooldownStartTime = now - 5;
  Reload(kTwoOffers);
  EXPECT_EQ(Running(), "first");
  EXPECT_EQ(OfferState().currentOfferStartTime, now);
  EXPECT_EQ(OfferState().cooldownOffer, 1);
  EXPECT_EQ(OfferState().cooldownStartTime, now - 5);
  EXPECT_EQ(Offers[0]->currentFails, 2);
  EXPECT_EQ(Offers[1]->state, 1);
  EXPECT_EQ(Offers[1]->currentCount, 4);

  // The block as it stands in the file.
  ScriptWriter w;
  SaveOfferState(w, "<Offers>");
  // Offer indices are written as names, the cooldown on index 1 as "second", and each offer's
  // block follows in file order.
  EXPECT_EQ(w.Text(),
            "<Offers>\n{\n   CurrentOffer=first\n   CurrentOfferStartTime=1700000000\n   CooldownOffer=second\n"
            "   CooldownStartTime=1699999995\n   <Offer>\n   {\n      Name=first\n      CurrentCount=0\n"
            "      State=0\n      CurrentFailsNum=2\n   }\n   <Offer>\n   {\n      Name=second\n"
            "      CurrentCount=4\n      State=1\n      CurrentFailsNum=0\n   }\n}\n");
}

TEST_F(OffersTest, DamagedBlocksReadAsNone) {
  Load(kTwoOffers);
  Offers[1]->state = 3;
  // The current offer names no loaded offer and the cooldown name is empty; a block names an
  // unknown offer and another names none.
  SettingsStore::LoadText(
      "<Offers>\n{\n CurrentOffer=gone\n CurrentOfferStartTime=55\n CooldownOffer=\n CooldownStartTime=9\n"
      " <Offer>\n {\n  Name=stranger\n  State=1\n }\n <Offer>\n {\n  Name=second\n  CurrentFailsNum=2\n }\n"
      " <Offer>\n {\n  CurrentFailsNum=7\n }\n}\n");
  // An unmatched current or cooldown name reads as no offer, and its start time as 0.
  EXPECT_EQ(OfferState().currentOffer, -1);
  EXPECT_EQ(OfferState().currentOfferStartTime, 0);
  EXPECT_EQ(OfferState().cooldownOffer, -1);
  EXPECT_EQ(OfferState().cooldownStartTime, 0);
  // Neither the stranger block nor the nameless one reaches the first offer.
  EXPECT_EQ(Offers[0]->state, 0);
  EXPECT_EQ(Offers[0]->currentFails, 0);
  EXPECT_EQ(Offers[1]->state, 3);  // no "State": kept
  EXPECT_EQ(Offers[1]->currentFails, 2);
}

TEST_F(OffersTest, ProductsAreMatchedEveryFrameWhilePending) {
  // The first offer is matched by its product id, the second only by its own name.
  Load("<Offer>\n{\n Name = first\n OfferTime = 1\n Discount = 50\n ProductIds = { pq_offer_1 }\n}\n"
       "<Offer>\n{\n Name = pq_offer_named\n ProductIds = { other }\n}\n");
  SetFurthest(2);
  OffersNeedUpdate = true;
  TryStartOffer();
  UpdateOffers();
  // No product is registered yet, so matching stays pending and no price text exists.
  EXPECT_TRUE(OffersNeedUpdate);
  EXPECT_TRUE(GetCurrentOfferPriceText().empty());
  EXPECT_TRUE(GetCurrentOfferOldPriceText().empty());

  AddProduct({"pq_offer_1", "Pack", "$1.99"});
  UpdateOffers();
  EXPECT_EQ(Offers[0]->productId, "pq_offer_1");
  EXPECT_EQ(Offers[0]->productText, u"Pack");
  EXPECT_EQ(GetCurrentOfferPriceText(), u"$1.99");
  // With a discount of 50 the old price shown is 3.99 for a price of 1.99.
  EXPECT_EQ(GetCurrentOfferOldPriceText(), u"$3.99");
  EXPECT_TRUE(OffersNeedUpdate);  // the second offer still waits

  AddProduct({"pq_offer_named", "By name", "$2"});  // an offer's own name matches too
  UpdateOffers();
  EXPECT_EQ(Offers[1]->productId, "pq_offer_named");
  // Once every offer has a product the pending flag clears.
  EXPECT_FALSE(OffersNeedUpdate);
}

TEST_F(OffersTest, OldPrice) {
  struct Case {
    std::u16string price;
    int discount;
    std::u16string old;
  };
  // The number inside the price text is replaced and the text around it, comma separator included,
  // is kept. Discounts of 0 or below or of 100 and above, text with no number and a number out of
  // range all return the price unchanged.
  for (const Case& c : {
           Case{u"1.99", 50, u"3.99"},
           Case{u"4.99", 50, u"9.97"},  // 4.99 x 100 in single precision truncates to 498
           Case{u"0,99 \u20ac", 50, u"1,99 \u20ac"},
           Case{u"US$ 10.00", 20, u"US$ 12.50"},
           Case{u"free", 50, u"free"},
           Case{u"$2.00", 0, u"$2.00"},
           Case{u"$2.00", 100, u"$2.00"},  // would divide by zero
           Case{u"$2.00", 150, u"$2.00"},  // would turn negative
           Case{u"$2.00", -10, u"$2.00"},
           Case{u"99999999999999999999", 50, u"99999999999999999999"},  // out of any integer range
       }) {
    SCOPED_TRACE(std::string(c.price.begin(), c.price.end()) + " " + std::to_string(c.discount));
    EXPECT_EQ(OldPriceText(c.price, c.discount), c.old);
  }
}

TEST_F(OffersTest, BuyingReportsThePaymentNumberAndAsksTheHost) {
  Load(kTwoOffers);
  SetFurthest(6);
  // Buying reports nothing while no offer runs.
  BuyCurrentOffer({6, 0});  // nothing runs
  EXPECT_TRUE(purchases.products.empty());

  TryStartOffer();
  Offers[0]->productId = "pq_offer_1";
  // Two payments are already recorded, so this purchase is reported as payment number 3.
  rfmHost.Payments = {{1, 1.0f}, {2, 1.0f}};
  std::vector<std::string> bought;
  productHost = new RecordingProductHost(&bought);
  BuyCurrentOffer({6, 0});
  // One report, of kind kPurchaseOffer for the level passed in; the number is also kept in the
  // purchase context and the host is asked for the product.
  EXPECT_EQ(purchases.products, std::vector<std::string>{"pq_offer_1"});
  EXPECT_EQ(purchases.kinds, std::vector<int32_t>{kPurchaseOffer});
  EXPECT_EQ(purchases.payments, std::vector<int32_t>{3});
  EXPECT_EQ(purchases.levels[0], LevelWithType(6, 0));
  EXPECT_EQ(PurchaseContext::Get().paymentNumber, 3);
  EXPECT_EQ(bought, std::vector<std::string>{"pq_offer_1"});
}

}  // namespace
