/*
 * Turns a partner's JSON offer document into offer records, one per id, and updates a record
 * already held for an id in place rather than adding a second one. Offers absent from the document
 * stay in the list. Parse completion and portal events go on to the listener when one is attached,
 * and activation notices are ignored.
 */
#include "game/online/RVCardsHost.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <limits>

#include "Engine/Text/JsonAccess.h"
#include "Engine/Text/StringUtils.h"

namespace {

// An integer in the 32-bit range; anything else (wrong type, out of range) reads 0.
int32_t IntOrZero(const Json::Value& v) {
  // An unsigned JSON integer counts only when it fits in int64. A value such as 3000000000 passes
  // that test, fails the 32-bit range below and reads 0, and a real such as 2.5 reads 0 too.
  if (v.type() == Json::intValue || (v.type() == Json::uintValue && v.isInt64())) {
    const Json::Int64 n = v.asInt64();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) return (int32_t)n;
  }
  return 0;
}

// Missing keys and non-object inputs both give a shared static null, so callers test its type
// without checking for absence.
const Json::Value& Member(const Json::Value& object, const char* key) {
  static const Json::Value null;
  if (!object.isObject()) return null;
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  return v ? *v : null;
}

}  // namespace

RVCardsOffer* RVCardsHost::FindOffer(int32_t offerId) {
  for (RVCardsOffer& o : offers)
    if (o.offerId == offerId) return &o;
  return nullptr;
}

void RVCardsHost::ParseOffers(const std::string& text) {
  Json::Value root;
  if (JsonParse(text, root) && root.isObject()) {
    const Json::Value& rvUser = Member(root, "rv_user");
    isRVUser = rvUser.isBool() && rvUser.asBool();
    const Json::Value& list = Member(root, "offers");
    const Json::ArrayIndex count = list.isArray() ? list.size() : 0;
    // Only the first kMaxOffers entries are visited, and no new id is added once the list is full.
    // An entry without an offer_id reads id 0, so all such entries share one record.
    for (Json::ArrayIndex i = 0; i < count && i < kMaxOffers; ++i) {
      const Json::Value& e = list[i];
      const int32_t id = IntOrZero(Member(e, "offer_id"));
      RVCardsOffer* offer = FindOffer(id);
      if (!offer) {
        if (offers.size() >= kMaxOffers) continue;
        offers.push_back(RVCardsOffer{});
        offer = &offers.back();
        offer->offerId = id;
      }
      const Json::Value& name = Member(e, "name");
      offer->name = name.isString() ? FromUtf8(name.asString()) : WString();
      offer->startTime = IntOrZero(Member(e, "start_time"));
      offer->endTime = IntOrZero(Member(e, "end_time"));
      offer->timeToActivate = (float)IntOrZero(Member(e, "timeToActivate"));
      const Json::Value& activations = Member(e, "activations");
      offer->activations =
          activations.isArray() ? (int32_t)std::min<Json::ArrayIndex>(activations.size(), INT32_MAX) : 0;
      const Json::Value& show = Member(e, "show");
      // An absent or non-bool show leaves the offer visible.
      offer->show = !show.isBool() || show.asBool();
    }
  }
  // Called even when the text did not parse, so the listener hears of every document.
  if (listener) listener->OnOffersParsed();
}

void RVCardsHost::OnPortalEvent(int32_t code) {
  if (listener) listener->OnPortalEvent(code);
}

void RVCardsHost::OnOfferActivated(const std::string&) {}
