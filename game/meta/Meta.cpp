#include "game/meta/Meta.h"

#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"
#include "game/board/GameplayParams.h"
#include "game/core/settings/SettingsStore.h"

std::vector<Offer*> Offers;
ProductHost* productHost = nullptr;

void UnlockDueDailyBonuses() {}
namespace {
// The days of a fresh daily sequence: type, amount, unlock time, state.
struct DailyBonusDay {
  int64_t type, amount, unlockTime, state;
};
std::vector<DailyBonusDay> dailyBonusDays;
}  // namespace

// One locked day per entry of the sequence, day i unlocking i days from now.
void RestartDailyBonuses(bool save) {
  dailyBonusDays.clear();
  const std::vector<int>& types = gameplayParams.DailyBonusSequenceType;
  const std::vector<int>& amounts = gameplayParams.DailyBonusSequenceNum;
  const int64_t now = GetTimeNow();
  for (size_t i = 0; i < types.size(); ++i)
    dailyBonusDays.push_back({types[i], i < amounts.size() ? amounts[i] : 0, now + 86400 * (int64_t)i, 0});
  if (save) SettingsStore::Save();
}

void SaveDailyBonuses(ScriptWriter& writer, const char* tag) {
  ScriptWriter block = writer.BeginBlock(tag);
  block.WriteEntry("Number", (int32_t)dailyBonusDays.size());
  for (size_t i = 0; i < dailyBonusDays.size(); ++i) {
    const DailyBonusDay& d = dailyBonusDays[i];
    block.Key("DailyBonus" + std::to_string(i))
        << "{ " << d.type << ", " << d.amount << ", " << d.unlockTime << ", " << d.state << " }\n";
  }
  writer.EndBlock(block);
}
void LoadDailyBonuses(ScriptReader&) {}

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

void SaveBuildings(ScriptWriter&) {}
Building* FindBuilding(const std::string&) { return nullptr; }

bool OffersNeedUpdate = false;
void LoadOffers(const ScriptReader&) {}
