#pragma once
// Meta-game services the frame and the settings call. The daily bonus, offers, buildings and
// achievements come later; these hold their fresh state (a fresh daily sequence, no offer).
#include <cstdint>
#include <string>
#include <vector>

#include "game/meta/AchievementRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/LivesRefillTimer.h"

class ScriptReader;
class ScriptWriter;

void UnlockDueDailyBonuses();
void SaveDailyBonuses(ScriptWriter& writer, const char* tag);
void LoadDailyBonuses(ScriptReader& reader);

struct Offer {
  std::string name;
};
extern std::vector<Offer*> Offers;
void UpdateOffers();
void TryStartOffer();
void SaveOfferState(ScriptWriter& writer, const char* tag);
void LoadOfferState(ScriptReader& reader);

void SaveBuildings(ScriptWriter& writer);
struct Building {
  std::string name;
  virtual ~Building() = default;
  virtual void Load(ScriptReader& reader) { (void)reader; }
};
Building* FindBuilding(const std::string& name);

// The product host is never set in this build; the frame skips it.
class ProductHost {
 public:
  virtual ~ProductHost() = default;
  virtual void Update() {}
  virtual void Release() {}
};
extern ProductHost* productHost;

// Start-up readers and steps of the meta-game.
void RestartDailyBonuses(bool save);
void LoadOffers(const ScriptReader& reader);
extern bool OffersNeedUpdate;
