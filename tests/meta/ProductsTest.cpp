// The product registry: where products go, their order, and the refresh with and without a host.
#include "game/meta/Products.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/loop/ItemStrings.h"

namespace {

// Copies ids in list order, which these tests check as byte order.
std::vector<std::string> Ids(const std::vector<ProductInfo>& list) {
  std::vector<std::string> ids;
  for (const ProductInfo& p : list) ids.push_back(p.id);
  return ids;
}

class Products : public ::testing::Test {
 protected:
  // Each test starts from an empty registry. TearDown also empties the two item id lists, which
  // one test fills.
  void SetUp() override { ReleaseProducts(); }
  void TearDown() override {
    ReleaseProducts();
    ProductItemStrings().clear();
    OfferItemStrings().clear();
  }
};

TEST_F(Products, EmptyBeforeAndAfterARefreshWithoutHost) {
  // The stale entries show that both getters clear their output before filling it.
  std::vector<ProductInfo> diamonds{{"stale", u"", u""}}, offers{{"stale", u"", u""}};
  GetProducts(diamonds);
  GetOfferProducts(offers);
  EXPECT_TRUE(diamonds.empty());
  EXPECT_TRUE(offers.empty());
  // A refresh with no host attached empties the registry, so the product added here is gone.
  AddProduct({"gems100", "100", "$1"});
  RefreshProducts();
  GetProducts(diamonds);
  EXPECT_TRUE(diamonds.empty());
}

TEST_F(Products, OfferInTheIdRoutesToTheOfferListInByteOrder) {
  struct Case {
    const char* id;
    bool offer;
  };
  const Case cases[] = {{"gems_500", false}, {"specialOffer2", true}, {"offer_first", true},
                        {"gems_100", false}, {"bigOfferPack", true},  {"OFFER", false},
                        {"Gems_9", false},   {"pqoffers", true}};
  // The match is a substring test for offer or Offer: OFFER is not an offer, while pqoffers and
  // bigOfferPack are.
  for (const Case& c : cases) EXPECT_EQ(IsOfferProductId(c.id), c.offer) << c.id;
  for (const Case& c : cases) AddProduct({c.id, "t", "p"});
  std::vector<ProductInfo> diamonds, offers;
  GetProducts(diamonds);
  GetOfferProducts(offers);
  // Byte order puts capitals first, so Gems_9 and OFFER sort before gems_100.
  EXPECT_EQ(Ids(diamonds), (std::vector<std::string>{"Gems_9", "OFFER", "gems_100", "gems_500"}));
  EXPECT_EQ(Ids(offers), (std::vector<std::string>{"bigOfferPack", "offer_first", "pqoffers", "specialOffer2"}));
}

TEST_F(Products, ANewProductGoesBeforeAnEqualIdAndTextsAreWidenedFromUtf8) {
  // The euro sign and é arrive as UTF-8 bytes and are widened to one UTF-16 unit each.
  AddProduct({"gems", "First", "1 \xE2\x82\xAC"});
  AddProduct({"gems", "Second \xC3\xA9", "2"});
  AddProduct({"gem", "Short", "3"});
  std::vector<ProductInfo> diamonds;
  GetProducts(diamonds);
  // The second gems went before the first, so equal ids read back newest first; gem sorts ahead of
  // both as a prefix.
  ASSERT_EQ(Ids(diamonds), (std::vector<std::string>{"gem", "gems", "gems"}));
  EXPECT_EQ(diamonds[1].title, u"Second \u00e9");
  EXPECT_EQ(diamonds[2].title, u"First");
  EXPECT_EQ(diamonds[2].price, u"1 \u20ac");
  EXPECT_FALSE(diamonds[2].flag);
}

struct FakeHost : ProductHost {
  std::vector<std::vector<std::string>> requests;
  void RequestProducts(const std::vector<std::string>& ids) override { requests.push_back(ids); }
};

TEST_F(Products, ARefreshAsksAnAttachedHostForTheNonEmptyIds) {
  ProductItemStrings() = {"gems_100", "", "gems_550"};
  OfferItemStrings() = {"", "starterOffer"};
  // Allocated with new because the registry takes ownership through productHost.
  auto* host = new FakeHost;
  productHost = host;
  AddProduct({"gems_100", "t", "p"});
  AddProduct({"starterOffer", "t", "p"});
  // The refresh empties both lists and sends a single request: the product ids, then the offer
  // ids, with empty entries dropped.
  RefreshProducts();
  std::vector<ProductInfo> diamonds, offers;
  GetProducts(diamonds);
  GetOfferProducts(offers);
  EXPECT_TRUE(diamonds.empty());
  EXPECT_TRUE(offers.empty());
  ASSERT_EQ(host->requests.size(), 1u);
  EXPECT_EQ(host->requests[0], (std::vector<std::string>{"gems_100", "gems_550", "starterOffer"}));
  // ReleaseProducts (TearDown) deletes the host.
}

}  // namespace
