/*
 * Builds the ordered list of save-file blocks the settings store writes and reads, one per
 * meta-game part. Each block pairs a tag with a writer and a reader, plus optional hooks run
 * before or after loading. InstallMoneyLedger routes every money spend and earning into the
 * statistics.
 */
#include "game/app/SettingsRegistry.h"

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"
#include "game/board/level/LevelPack.h"
#include "game/core/settings/MoneyLedger.h"
#include "game/core/settings/SavedRange.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/Buildings.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Offers.h"
#include "game/meta/WheelOfFortune.h"
#include "game/online/Statistics.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

// A block made here is read through loadBlock, which gets the body of each block carrying its tag.
SettingsBlock Part(const char* tag, std::function<void(ScriptWriter&)> save,
                   std::function<void(ScriptReader&)> loadBlock) {
  SettingsBlock part;
  part.tag = tag;
  part.save = std::move(save);
  part.loadBlock = std::move(loadBlock);
  return part;
}

// Passes slot and amount through unchanged, so the statistics record exactly what the store spends
// or earns.
class StatisticsMoneyLedger : public MoneyLedger {
 public:
  void MoneySpent(int32_t slot, int32_t amount) override { statistics.RecordMoneySpent(slot, amount); }
  void MoneyEarned(int32_t slot, int32_t amount) override { statistics.RecordMoneyEarned(slot, amount); }
};

}  // namespace

void RegisterSettingsBlocks() {
  // Clearing first means a second registration replaces the list rather than doubling every block.
  ClearSettingsBlocks();
  // Level-pack progress has no tag. It is read through loadFile, which is handed the whole file
  // reader instead of one block's body.
  SettingsBlock levelPacks;
  levelPacks.save = [](ScriptWriter& w) { SaveLevelPackProgress(w); };
  levelPacks.loadFile = [](ScriptReader& file) { LoadLevelPackProgress(file); };
  RegisterSettingsBlock(std::move(levelPacks));
  RegisterSettingsBlock(SettingsStore::MoneyPart());
  RegisterSettingsBlock(Part(
      "<LivesRefillTimer>",
      [](ScriptWriter& w) {
        ScriptWriter lives = w.BeginBlock("<LivesRefillTimer>");
        livesRefillTimer.Write(lives);
        w.EndBlock(lives);
      },
      [](ScriptReader& body) {
        livesRefillTimer.Read(body);
        // A start in the future would hold the refill back for good: it starts again now.
        saved::CheckTime(SettingsStore::kFileName, "<LivesRefillTimer> Time", livesRefillTimer.time, GetTimeNow());
      }));
  SettingsBlock pushTimers = SettingsStore::RemotePushTimerPart();
  pushTimers.settledOnce = true;  // one block per timer still to come
  RegisterSettingsBlock(std::move(pushTimers));
  RegisterSettingsBlock(Part(
      "<BoosterHost>", [](ScriptWriter& w) { boosterHost.Save(w, "<BoosterHost>"); },
      [](ScriptReader& body) {
        // Every booster index from 0 to kBoosterCount - 1 is loaded from the same body, each told
        // its own index.
        for (int i = 0; i < BoosterHost::kBoosterCount; ++i) BoosterState::Load(boosterHost.boosters[i], body, i);
      }));
  SettingsBlock dailyBonuses = Part(
      "<DailyBonuses>", [](ScriptWriter& w) { SaveDailyBonuses(w, "<DailyBonuses>"); },
      [](ScriptReader& body) { LoadDailyBonuses(body); });
  dailyBonuses.afterLoad = [] { return SettleDailyBonusesAfterLoad(); };
  RegisterSettingsBlock(std::move(dailyBonuses));
  RegisterSettingsBlock(Part("<Building>", [](ScriptWriter& w) { SaveBuildings(w); },
                             [](ScriptReader& body) {
                               // Each "<Building>" block names its building. When LoadBuildings
                               // finds none for that name, the body is skipped, so an unknown name
                               // leaves nothing changed.
                               std::string name;
                               body.GetString("Name", name);
                               if (Building* building = LoadBuildings(name)) building->Read(body);
                             }));
  RegisterSettingsBlock(Part(
      "<Tutorials>", [](ScriptWriter& w) { TutorialHost::SaveCompleted(w, "<Tutorials>"); },
      [](ScriptReader& body) { TutorialHost::LoadCompleted(body); }));
  SettingsBlock offers = Part(
      "<Offers>", [](ScriptWriter& w) { SaveOfferState(w, "<Offers>"); },
      [](ScriptReader& body) { LoadOfferState(body); });
  offers.settledOnce = true;
  RegisterSettingsBlock(std::move(offers));
  SettingsBlock wheel = Part(
      "<WheelOfFortune>", [](ScriptWriter& w) { SaveWheelOfFortune(w, "<WheelOfFortune>"); },
      [](ScriptReader& body) { LoadWheelOfFortune(body); });
  wheel.beforeLoad = [] { WheelPendingPrize() = 0; };  // only a "<WheelOfFortune>" block holds one
  wheel.settledOnce = true;
  // A prize drawn before the program ended is settled once.
  wheel.afterFileLoad = [] { return SettleWheelPrizeAfterLoad(); };
  RegisterSettingsBlock(std::move(wheel));
}

void InstallMoneyLedger() {
  // A function-local static is built once and lives until exit. Calling this again re-installs the
  // same object.
  static StatisticsMoneyLedger ledger;
  SetMoneyLedger(&ledger);
}
