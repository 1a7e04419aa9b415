#pragma once
// Meta-game services the frame and the settings call. Offers come later; they hold their fresh
// state (no offer).
#include <cstdint>
#include <string>
#include <vector>

#include "game/meta/AchievementRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/Buildings.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Products.h"

class ScriptReader;
class ScriptWriter;

struct Offer {
  std::string name;
};
extern std::vector<Offer*> Offers;
void UpdateOffers();
void TryStartOffer();
void SaveOfferState(ScriptWriter& writer, const char* tag);
void LoadOfferState(ScriptReader& reader);


// Start-up readers and steps of the meta-game.
void LoadOffers(const ScriptReader& reader);
extern bool OffersNeedUpdate;
