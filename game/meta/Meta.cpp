#include "game/meta/Meta.h"

LivesRefillTimer livesRefillTimer;
int32_t LivesRefillPeriod = 3600;
BoosterHost boosterHost;
std::vector<Offer*> Offers;
ProductHost* productHost = nullptr;

void RefillLives() { livesRefillTimer.startTime = 0; }

void BoosterState::Load(BoosterState&, ScriptReader&, int) {}
void BoosterHost::Save(ScriptWriter&, const char*) {}

void UnlockDueDailyBonuses() {}
void SaveDailyBonuses(ScriptWriter&, const char*) {}
void LoadDailyBonuses(ScriptReader&) {}

void UpdateOffers() {}
void TryStartOffer() {}
void SaveOfferState(ScriptWriter&, const char*) {}
void LoadOfferState(ScriptReader&) {}

void SaveBuildings(ScriptWriter&) {}
Building* FindBuilding(const std::string&) { return nullptr; }

bool OffersNeedUpdate = false;
void RestartDailyBonuses(bool) {}
void LoadOffers(const ScriptReader&) {}
void LoadScores(const std::string&) {}
void RefreshBoosterAvailability() {}
