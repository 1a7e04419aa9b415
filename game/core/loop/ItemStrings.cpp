/*
 * Keeps two function-local id lists, built at first use, and merges them on request.
 */
#include "game/core/loop/ItemStrings.h"

std::vector<std::string>& ProductItemStrings() {
  static std::vector<std::string> list;
  return list;
}

std::vector<std::string>& OfferItemStrings() {
  static std::vector<std::string> list;
  return list;
}

// Clears out first, then copies products before offers, skipping empty ids; duplicates are kept.
void CollectProductIds(std::vector<std::string>& out) {
  out.clear();
  for (const std::string& s : ProductItemStrings())
    if (!s.empty()) out.push_back(s);
  for (const std::string& s : OfferItemStrings())
    if (!s.empty()) out.push_back(s);
}
