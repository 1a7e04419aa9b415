#pragma once
// Meta-game services the frame and the settings call. The meta-game comes later; these hold
// its empty state (no refill running, no boosters, no bonuses, no offers).
#include <cstdint>
#include <string>
#include <vector>

#include "game/meta/AchievementRegistry.h"

class ScriptReader;
class ScriptWriter;

// Lives refill clock: start of the running period (0 = none) and "now", written by the frame.
struct LivesRefillTimer {
  int64_t startTime = 0;
  int64_t now = 0;
};
extern LivesRefillTimer livesRefillTimer;
extern int32_t LivesRefillPeriod;  // seconds
void RefillLives();

struct BoosterState {
  int amount = 0;
  bool owned = false;
  bool unlocked = false;
  int64_t refillTime = 0;
  static void Load(BoosterState& record, ScriptReader& reader, int index);
};
class BoosterHost {
 public:
  static constexpr int kBoosterCount = 13;
  BoosterState boosters[kBoosterCount];
  void Update() {}
  void Save(ScriptWriter& writer, const char* tag);
};
extern BoosterHost boosterHost;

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
void LoadScores(const std::string& fileName);
void RefreshBoosterAvailability();
