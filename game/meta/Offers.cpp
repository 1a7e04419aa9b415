/*
 * Holds the special offers read from the loader's "<Offer>" blocks, plus the host state of one
 * running offer and one cooldown. StartFirstOffer starts the first offer whose rule holds, and
 * only while neither slot is in use. UpdateOffers fills in product details, moves an expired offer
 * into its cooldown and later clears the cooldown. Load/SaveOfferState keep the host state and
 * each offer's counters in "settings.txt" by offer name, so the offers must be loaded first for
 * names to resolve. OldPriceText derives the pre-discount price shown beside the offer.
 */
#include "game/meta/Offers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Text/ScriptReader.h"
#include "game/core/settings/SavedRange.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Products.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"
#include "game/core/loop/ItemStrings.h"

std::vector<Offer*> Offers;
bool OffersNeedUpdate = true;

namespace {

OfferHostState hostState;

constexpr int64_t kSecondsPerHour = 3600;

int64_t HoursToSeconds(int64_t hours) {
  // Clamping the hours first keeps the product inside int64, so huge or negative hour counts
  // saturate; 48 hours gives 172800 seconds.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / kSecondsPerHour;
  return std::clamp(hours, -kMax, kMax) * kSecondsPerHour;
}

// What is left of `length` seconds started at `start`, clamped to 0 .. length, without overflow.
int64_t TimeLeft(int64_t length, int64_t start, int64_t now) {
  if (length <= 0) return 0;
  int64_t elapsed;
  // An overflowing difference saturates toward its side, so a start far in the past reads as
  // expired and one far in the future as untouched.
  if (__builtin_sub_overflow(now, start, &elapsed))
    elapsed = now < start ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  // With length 7200, start 1000 and now 3000, elapsed is 2000 and 5200 seconds are left.
  if (elapsed >= length) return 0;
  if (elapsed <= 0) return length;
  return length - elapsed;
}

int32_t ToInt32(int64_t v) {
  return (int32_t)std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

Offer* OfferAt(int32_t index) {
  // The bounds check makes -1, which FindOffer returns and UpdateOffers stores, read as no offer.
  return index >= 0 && (size_t)index < Offers.size() ? Offers[(size_t)index] : nullptr;
}

int32_t FindOffer(const std::string& name) {
  // An empty name never matches, so an empty saved "CurrentOffer" maps to -1.
  if (name.empty()) return -1;
  for (size_t i = 0; i < Offers.size(); ++i)
    if (Offers[i]->name == name) return (int32_t)i;
  return -1;
}

bool OfferRunning() { return OfferAt(hostState.currentOffer) != nullptr; }
bool CooldownRunning() { return OfferAt(hostState.cooldownOffer) != nullptr; }

bool IsAnyOfferOpen(const std::vector<std::string>& names) {
  for (const Offer* offer : Offers)
    if (offer->state == 0)
      for (const std::string& n : names)
        if (offer->MatchesName(n)) return true;
  return false;
}

// A start time later than now (clock set back, damaged save) is brought back to now, so an offer
// or a cooldown never runs longer than its length from here.
bool ClampStartToNow(int64_t& start, int64_t now) {
  if (start <= now) return false;
  start = now;
  return true;
}

// `save`: false where a later save takes the start with it (a level's end).
template <class Condition>
void StartFirstOffer(Condition canStart, bool save = true) {
  // Offers are tried in load order, so the earliest eligible one wins.
  if (OfferRunning() || CooldownRunning()) return;
  for (size_t i = 0; i < Offers.size(); ++i) {
    if (!canStart(*Offers[i])) continue;
    hostState.currentOffer = (int32_t)i;
    hostState.currentOfferStartTime = GetTimeNow();
    if (save) SettingsStore::Save();
    return;
  }
}

void UpdateOfferProducts() {
  if (!OffersNeedUpdate) return;
  std::vector<ProductInfo> products;
  GetOfferProducts(products);
  bool pending = false;
  for (Offer* offer : Offers) {
    if (offer->productId.empty()) {
      for (const ProductInfo& p : products) {
        if (!offer->MatchesName(p.id)) continue;
        offer->productId = p.id;
        offer->productText = p.title;
        offer->priceText = p.price;
        offer->productFlag = p.flag;
        break;
      }
    }
    // An offer stays pending until its name or product ids match a listed product; while any is
    // pending, the flag stays set and the list is read again on later calls.
    pending = pending || offer->productId.empty();
  }
  OffersNeedUpdate = pending;
}

}  // namespace

OfferHostState& OfferState() { return hostState; }

// ---- Offer ----

void Offer::Read(const ScriptReader& r) {
  r.GetString("Name", name);
  r.GetInt("StartType", startType);
  r.GetInt("TotalCount", totalCount);
  r.GetStringList("InactiveOffers", inactiveOffers);
  std::vector<int32_t> lv;
  // The "Level" list needs both the level and the type; a shorter list leaves the default.
  if (r.GetIntList("Level", lv) && lv.size() >= 2) level = {lv[0], lv[1]};
  int64_t hours;
  // Times are given in hours in the data and kept in seconds.
  if (r.GetInt64("OfferTime", hours)) offerTime = HoursToSeconds(hours);
  if (r.GetInt64("CooldownTime", hours)) cooldownTime = HoursToSeconds(hours);
  r.GetInt("Discount", discount);
  r.GetInt("Diamonds", diamonds);
  r.GetStringList("ProductIds", productIds);
  r.GetFloat("DebugPrice", debugPrice);
  r.GetInt("TotalFailsNum", totalFails);
}

bool Offer::MatchesName(const std::string& productName) const {
  for (const std::string& id : productIds)
    if (productName == id || productName == name) return true;
  return false;
}

bool Offer::CanStartCommon() const {
  if (state != 0) return false;
  if (!inactiveOffers.empty() && IsAnyOfferOpen(inactiveOffers)) return false;
  LevelWithType furthest;
  GetLastOpenLevelKey(furthest);
  // The furthest open level must be strictly past the offer's level (on the same level, a higher
  // type). The fail count, which a win resets, must also reach TotalFailsNum.
  const bool beyond =
      furthest.level > level.level || (furthest.level == level.level && furthest.type > level.type);
  return beyond && currentFails >= totalFails;
}

bool Offer::CanStartOnLoad() const {
  if (startType != 1 || !CanStartCommon()) return false;
  // The offer named "offersp" also waits for a second session.
  return name != "offersp" || statistics.sessionCount >= 2;
}

bool Offer::CanStartOnFail() const { return startType == 2 && CanStartCommon(); }

WString Offer::GetOldPriceText() const { return productId.empty() ? WString() : OldPriceText(priceText, discount); }

WString OldPriceText(const WString& priceText, int32_t discount) {
  const size_t first = priceText.find_first_of(u"0123456789");
  // With no digit, or a discount outside 0..99 (100 would divide by zero), the text comes back
  // unchanged.
  if (first == WString::npos || discount < 0 || discount > 99) return priceText;
  const size_t last = priceText.find_last_of(u"0123456789");
  // A comma anywhere in the text makes comma the decimal separator; otherwise a dot is used.
  const WChar sep = priceText.find(u',') != WString::npos ? u',' : u'.';

  // Whole part up to the first separator, fraction after it; other kept characters are skipped.
  double whole = 0, fraction = 0, scale = 1;
  bool inFraction = false;
  for (WChar c : priceText) {
    if (c >= u'0' && c <= u'9') {
      if (inFraction) {
        scale /= 10;
        fraction += (c - u'0') * scale;
      } else {
        whole = whole * 10 + (c - u'0');
      }
    } else if (c == sep) {
      inFraction = true;
    }
  }
  // Beyond any real price the arithmetic below would leave the integer range: keep the text.
  if (whole + fraction >= 1e7) return priceText;
  // Single precision on purpose: the old price follows the shop's float arithmetic.
  const float price = (float)(whole + fraction);
  const float hundredths = price * 100.0f;
  // For "$5.00" with discount 20: price 5, hundredths 500, 500 / 80 = 6.25, scaled 625, so the old
  // price is "$6.25".
  const int64_t cents = (int64_t)hundredths;
  const float divided = hundredths / (float)(100 - discount);
  const float scaled = divided * 100.0f;
  int64_t old = (int64_t)scaled;
  // When the current price's cents end in 9, the old price ends in 9 too; for example, a computed
  // 1253 becomes 1259.
  if (cents % 10 == 9) old = (old / 10) * 10 + 9;

  // `old` is in hundredths, so 625 becomes "6", the separator, then "25". These digits replace the
  // span from the first digit to the last one, and the text around it is kept.
  std::string digits = std::to_string(old / 100);
  const int64_t rest = old % 100;
  digits += (char)sep;
  digits += (char)('0' + rest / 10);
  digits += (char)('0' + rest % 10);
  WString out = priceText.substr(0, first);
  out.append(digits.begin(), digits.end());
  out += priceText.substr(last + 1);
  return out;
}

// ---- Loading and saving ----

void LoadOffers(const ScriptReader& reader) {
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<Offer>") continue;
    ScriptReader body(block.value);
    // The list owns the offers through raw pointers, and ReleaseOffers deletes them; each call
    // appends.
    Offer* offer = new Offer();
    offer->Read(body);
    Offers.push_back(offer);
  }
  // The loader's per-offer strings carry the first product id of each offer.
  std::vector<std::string>& strings = OfferItemStrings();
  // One string per offer by index, empty when the offer lists no product id.
  strings.resize(Offers.size());
  for (size_t i = 0; i < Offers.size(); ++i)
    strings[i] = Offers[i]->productIds.empty() ? std::string() : Offers[i]->productIds.front();
}

void ReleaseOffers() {
  for (Offer* offer : Offers) delete offer;
  // Swapping with an empty vector frees the storage too. The host state returns to its defaults,
  // and product lookup runs again.
  std::vector<Offer*>().swap(Offers);
  hostState = OfferHostState{};
  OffersNeedUpdate = true;
}

void LoadOfferState(const ScriptReader& reader) {
  std::string name;
  if (reader.GetString("CurrentOffer", name)) hostState.currentOffer = FindOffer(name);
  reader.GetInt64("CurrentOfferStartTime", hostState.currentOfferStartTime);
  name.clear();
  if (reader.GetString("CooldownOffer", name)) hostState.cooldownOffer = FindOffer(name);
  reader.GetInt64("CooldownStartTime", hostState.cooldownStartTime);
  // A name that matches no loaded offer drops its start time too.
  if (hostState.currentOffer < 0) hostState.currentOfferStartTime = 0;
  if (hostState.cooldownOffer < 0) hostState.cooldownStartTime = 0;
  saved::CheckTime("settings.txt", "CurrentOfferStartTime", hostState.currentOfferStartTime);
  saved::CheckTime("settings.txt", "CooldownStartTime", hostState.cooldownStartTime);

  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<Offer>") continue;
    ScriptReader body(block.value);
    name.clear();
    body.GetString("Name", name);
    // Counters go to the loaded offer of the same name; blocks with unknown names are skipped.
    Offer* offer = OfferAt(FindOffer(name));
    if (!offer) continue;
    body.GetInt("CurrentCount", offer->currentCount);
    body.GetInt("State", offer->state);
    body.GetInt("CurrentFailsNum", offer->currentFails);
    saved::Clamp("settings.txt", "<Offer> " + name + " CurrentCount", offer->currentCount);
    saved::Clamp("settings.txt", "<Offer> " + name + " CurrentFailsNum", offer->currentFails);
  }
}

void SaveOfferState(ScriptWriter& writer, const char* tag) {
  const Offer* current = OfferAt(hostState.currentOffer);
  const Offer* cooling = OfferAt(hostState.cooldownOffer);
  ScriptWriter block = writer.BeginBlock(tag);
  block.WriteEntry("CurrentOffer", current ? current->name : std::string());
  // Start times are written only for a live slot, otherwise 0, the same as the cleared state on
  // load.
  block.WriteEntry("CurrentOfferStartTime", current ? hostState.currentOfferStartTime : (int64_t)0);
  block.WriteEntry("CooldownOffer", cooling ? cooling->name : std::string());
  block.WriteEntry("CooldownStartTime", cooling ? hostState.cooldownStartTime : (int64_t)0);
  for (const Offer* offer : Offers) {
    ScriptWriter o = block.BeginBlock("<Offer>");
    o.WriteEntry("Name", offer->name);
    o.WriteEntry("CurrentCount", offer->currentCount);
    o.WriteEntry("State", offer->state);
    o.WriteEntry("CurrentFailsNum", offer->currentFails);
    block.EndBlock(o);
  }
  writer.EndBlock(block);
}

// ---- Start points and the frame ----

void TryStartOffer() {
  StartFirstOffer([](const Offer& o) { return o.CanStartOnLoad(); });
}

// Neither saves: the level's end saves "settings.txt" with its other files (OfferLevelNotes.h).
void NoteLevelWonForOffers(const LevelWithType&) {
  if (Offers.empty()) return;
  for (Offer* offer : Offers) offer->currentFails = 0;
}

void NoteLevelFailedForOffers(const LevelWithType&) {
  if (Offers.empty()) return;
  for (Offer* offer : Offers)
    if (offer->currentFails < std::numeric_limits<int32_t>::max()) ++offer->currentFails;
  StartFirstOffer([](const Offer& o) { return o.CanStartOnFail(); }, false);
}

int32_t GetOfferTimeLeft() {
  const Offer* offer = OfferAt(hostState.currentOffer);
  return offer ? ToInt32(TimeLeft(offer->offerTime, hostState.currentOfferStartTime, GetTimeNow())) : 0;
}

int32_t GetCooldownTimeLeft() {
  const Offer* offer = OfferAt(hostState.cooldownOffer);
  return offer ? ToInt32(TimeLeft(offer->cooldownTime, hostState.cooldownStartTime, GetTimeNow())) : 0;
}

void UpdateOffers() {
  if (Offers.empty()) return;
  const int64_t now = GetTimeNow();
  if (OfferRunning()) {
    UpdateOfferProducts();
    // A start ahead of now is pulled back. It is saved here only while the offer keeps running,
    // since expiry saves below anyway.
    const bool rebased = ClampStartToNow(hostState.currentOfferStartTime, now);
    if (GetOfferTimeLeft() > 0) {
      if (rebased) SettingsStore::Save();
      return;
    }
    // Expiry hands the same offer index to the cooldown starting now, so the cooldown lasts that
    // offer's CooldownTime.
    hostState.cooldownOffer = hostState.currentOffer;
    hostState.cooldownStartTime = now;
    hostState.currentOffer = -1;
    hostState.currentOfferStartTime = 0;
    SettingsStore::Save();
  } else if (CooldownRunning()) {
    const bool rebased = ClampStartToNow(hostState.cooldownStartTime, now);
    if (GetCooldownTimeLeft() > 0) {
      if (rebased) SettingsStore::Save();
      return;
    }
    hostState.cooldownOffer = -1;
    hostState.cooldownStartTime = 0;
    SettingsStore::Save();
  }
}

// ---- The scene's view of the running offer ----

const Offer* GetCurrentOffer() { return OfferAt(hostState.currentOffer); }

std::string GetCurrentOfferName() {
  const Offer* offer = GetCurrentOffer();
  return offer ? offer->name : std::string();
}

WString GetCurrentOfferPriceText() {
  const Offer* offer = GetCurrentOffer();
  return offer ? offer->priceText : WString();
}

WString GetCurrentOfferOldPriceText() {
  const Offer* offer = GetCurrentOffer();
  return offer ? offer->GetOldPriceText() : WString();
}

void BuyCurrentOffer(const LevelWithType& level) {
  const Offer* offer = GetCurrentOffer();
  if (!offer) return;
  // The payment's number is one past the payments rfmHost already counts.
  GameEventBus::ReportPurchaseStarted(offer->productId, level, kPurchaseOffer, rfmHost.PaymentCount() + 1);
  if (!productHost) return;
  ProductInfo product;
  // The purchase uses the product details UpdateOfferProducts copied in; an offer not yet matched
  // has an empty id.
  product.id = offer->productId;
  product.title = offer->productText;
  product.price = offer->priceText;
  product.flag = offer->productFlag;
  productHost->Purchase(product);
}
