#pragma once
// The store item ids the game offers: one string per product and one per special offer (the
// first product id of each), filled by the loader and the offers, read by the product host.
#include <string>
#include <vector>

std::vector<std::string>& ProductItemStrings();
std::vector<std::string>& OfferItemStrings();
// The non-empty ids of both lists, products first.
void CollectProductIds(std::vector<std::string>& out);
