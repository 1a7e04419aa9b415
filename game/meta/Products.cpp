/*
 * Keeps two product lists, diamond packs and offer products, each held in a function-local static.
 * Products enter only through AddProduct, which files each by its id and keeps the list ordered.
 * RefreshProducts empties both lists before asking the host for ids, so they fill again only as
 * the host delivers. The getters hand out copies, and ReleaseProducts destroys the host and frees
 * both lists.
 */
#include "game/meta/Products.h"

#include <algorithm>

#include "Engine/Text/StringUtils.h"
#include "game/core/loop/ItemStrings.h"

ProductHost* productHost = nullptr;

namespace {
std::vector<ProductInfo>& DiamondList() {
  static std::vector<ProductInfo> list;
  return list;
}
std::vector<ProductInfo>& OfferList() {
  static std::vector<ProductInfo> list;
  return list;
}
}  // namespace

void GetProducts(std::vector<ProductInfo>& out) { out = DiamondList(); }
void GetOfferProducts(std::vector<ProductInfo>& out) { out = OfferList(); }

void RefreshProducts() {
  DiamondList().clear();
  OfferList().clear();
  // The lists are emptied before the host check, so a refresh without a host leaves both empty.
  if (!productHost) return;
  std::vector<std::string> ids;
  CollectProductIds(ids);
  productHost->RequestProducts(ids);
}

bool IsOfferProductId(const std::string& id) {
  return id.find("Offer") != std::string::npos || id.find("offer") != std::string::npos;
}

void AddProduct(const RawProduct& raw) {
  ProductInfo product;
  product.id = raw.id;
  product.title = FromUtf8(raw.title);
  product.price = FromUtf8(raw.price);
  std::vector<ProductInfo>& list = IsOfferProductId(raw.id) ? OfferList() : DiamondList();
  // std::string compares bytes as unsigned char, which is the byte order we want.
  auto at = std::lower_bound(list.begin(), list.end(), product.id,
                             [](const ProductInfo& p, const std::string& id) { return p.id < id; });
  // No existing entry is replaced, so an id delivered twice is listed twice.
  list.insert(at, std::move(product));
}

void ReleaseProducts() {
  delete productHost;
  productHost = nullptr;
  // Swapping with an empty vector frees the storage, which clear alone would keep.
  std::vector<ProductInfo>().swap(DiamondList());
  std::vector<ProductInfo>().swap(OfferList());
}
