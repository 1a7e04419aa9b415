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

// The product host is never set in this build; the frame skips it.
class ProductHost {
 public:
  virtual ~ProductHost() = default;
  virtual void Update() {}
  virtual void Release() {}
};
extern ProductHost* productHost;

// Start-up readers and steps of the meta-game.
void LoadOffers(const ScriptReader& reader);
extern bool OffersNeedUpdate;
