#include "game/meta/Meta.h"

#include "Engine/Text/ScriptWriter.h"

std::vector<Offer*> Offers;

void UpdateOffers() {}
void TryStartOffer() {}
// No offer runs or cools down; each known offer is written in its fresh state.
void SaveOfferState(ScriptWriter& writer, const char* tag) {
  ScriptWriter block = writer.BeginBlock(tag);
  block.WriteEntry("CurrentOffer", "");
  block.WriteEntry("CurrentOfferStartTime", (int64_t)0);
  block.WriteEntry("CooldownOffer", "");
  block.WriteEntry("CooldownStartTime", (int64_t)0);
  for (const Offer* offer : Offers) {
    ScriptWriter o = block.BeginBlock("<Offer>");
    o.WriteEntry("Name", offer->name);
    o.WriteEntry("CurrentCount", (int32_t)0);
    o.WriteEntry("State", (int32_t)0);
    o.WriteEntry("CurrentFailsNum", (int32_t)0);
    block.EndBlock(o);
  }
  writer.EndBlock(block);
}
void LoadOfferState(ScriptReader&) {}

bool OffersNeedUpdate = false;
void LoadOffers(const ScriptReader&) {}
