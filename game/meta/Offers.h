#pragma once
// Special offers: timed, discounted diamond packs read from "offers.desc". At most one runs at a
// time; when its time is over a cooldown follows during which none starts:
//
//   idle -> running (a start point finds an offer) -> cooling down -> idle
//
// The running and cooling offers, their start times and each offer's counters live in the
// "<Offers>" block of "settings.txt"; every change is saved at once.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/LevelWithType.h"
#include "game/meta/OfferLevelNotes.h"

class ScriptReader;
class ScriptWriter;

struct Offer {
  std::string name;
  int32_t startType = 1;  // 1: at game load or play-session start; 2: after a failed level
  int32_t totalCount = 99;
  std::vector<std::string> inactiveOffers;  // none of these may be open
  LevelWithType level{-1, 0};               // the furthest open level must lie beyond it
  int64_t offerTime = 0;                    // seconds (the file gives hours)
  int64_t cooldownTime = 0;                 // seconds (the file gives hours)
  int32_t discount = 0;                     // percent
  int32_t diamonds = 0;
  std::vector<std::string> productIds;
  float debugPrice = 0.0f;
  int32_t totalFails = 0;  // failed levels needed before it may start
  int32_t currentCount = 0;
  int32_t state = 0;  // 0 open; anything else closed
  // The matched store product; an empty id means none yet.
  std::string productId;
  WString productText;
  WString priceText;
  bool productFlag = false;
  int32_t currentFails = 0;  // failed levels since the last won one

  void Read(const ScriptReader& reader);
  // True when `productName` is one of the offer's product ids or, for an offer with product ids,
  // its own name.
  bool MatchesName(const std::string& productName) const;
  bool CanStartOnLoad() const;
  bool CanStartOnFail() const;
  // The price before the discount, in the price text's own form; empty without a product.
  WString GetOldPriceText() const;

 private:
  bool CanStartCommon() const;
};

extern std::vector<Offer*> Offers;
// True while some offer still lacks its product; matching is retried every frame meanwhile.
extern bool OffersNeedUpdate;

// Appends one offer per "<Offer>" block and puts each offer's first product id into the
// loader's per-offer strings.
void LoadOffers(const ScriptReader& reader);
// Frees every offer and the host state (exit, tests).
void ReleaseOffers();

void LoadOfferState(const ScriptReader& reader);
void SaveOfferState(ScriptWriter& writer, const char* tag);

// Starts the first offer, in file order, that may start now (game load, play-session start).
void TryStartOffer();
void UpdateOffers();

// Seconds the running offer has left, 0 .. its offer time; 0 when none runs.
int32_t GetOfferTimeLeft();
// Seconds the cooldown has left, 0 .. its length; 0 when none runs.
int32_t GetCooldownTimeLeft();
// The running offer, or null.
const Offer* GetCurrentOffer();
std::string GetCurrentOfferName();
WString GetCurrentOfferPriceText();
WString GetCurrentOfferOldPriceText();
// Reports the purchase start and asks the product host, when there is one, to buy the running
// offer's product. The caller has passed the network check.
void BuyCurrentOffer(const LevelWithType& level);

// The host state by index (-1: none) and start times, seconds since 1970.
struct OfferHostState {
  int32_t currentOffer = -1;
  int64_t currentOfferStartTime = 0;
  int32_t cooldownOffer = -1;
  int64_t cooldownStartTime = 0;
};
OfferHostState& OfferState();

// The pre-discount price of a formatted price text: digits, ',' and '.' give the number; the
// result keeps the text around the digits. A text without digits, or a discount outside 0..99,
// gives the text unchanged.
WString OldPriceText(const WString& priceText, int32_t discount);
