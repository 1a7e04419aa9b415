#pragma once
// What the player can buy with real money: diamond packs for the shop and offer products for
// the special offers. Products arrive from a store's purchase host; none is attached in this
// build, so both lists stay empty and every call that would reach a host is skipped.
#include <string>
#include <vector>

#include "Platform/Types.h"

struct ProductInfo {
  std::string id;  // the store's product id
  WString title;
  WString price;  // shown as it stands
  bool flag = false;
};

// A product as a store delivers it: title and price in UTF-8.
struct RawProduct {
  std::string id;
  std::string title;
  std::string price;
};

// A store's in-app purchase service. Every caller skips it while `productHost` is null.
class ProductHost {
 public:
  virtual ~ProductHost() = default;
  virtual void Release() {}
  virtual void Update() {}
  virtual void RequestProducts(const std::vector<std::string>& productIds) { (void)productIds; }
  virtual void Purchase(const ProductInfo& product) { (void)product; }
};
extern ProductHost* productHost;

// Copies of the diamond list and of the offer list.
void GetProducts(std::vector<ProductInfo>& out);
void GetOfferProducts(std::vector<ProductInfo>& out);
// Empties both lists, then asks the host (when one is attached) for the game's product ids.
void RefreshProducts();
// The only way in: ids holding "Offer" or "offer" go to the offer list, the rest to the diamond
// list; each list stays in byte order of the id, a new product before an equal id.
void AddProduct(const RawProduct& raw);
// Where a product goes.
bool IsOfferProductId(const std::string& id);
// Exit: destroys the host and frees both lists.
void ReleaseProducts();
