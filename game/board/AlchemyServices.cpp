// The alchemy board's game services: sounds through the sound host, the board effects, the
// booster bookkeeping and the statistics.
#include "Engine/Sound/GameSounds.h"
#include "game/board/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/BoardServices.h"
#include "game/board/Level.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

namespace {
// The kind number passed with every booster-used event this board sends.
constexpr int kBoosterEventKind = 5;

// The alchemy board's services, kept behind the GameAlchemyServices accessor; sounds either go
// through the installed board services or are played directly.
class GameAlchemyServicesImpl : public AlchemyServices {
 public:
  void PlaySound(const std::string& name) override { GetBoardServices().PlaySound(name); }
  void Match3Sound(int index) override { PlayMatch3Sound(index); }
  void AlchemySound(int index) override { PlayAlchemyLevelSound(index); }
  void RecordLevelScore() override { statistics.RecordLevelWon(CurrentLevel.score); }

  // The order is statistics, then the level snapshot's action list, then the in-game action event
  // with the payer flag, then the stock, the booster-used event and finally the settings save. The
  // settings are saved on every call, even when no stock was taken.
  void BoosterUsed(int booster) override {
    statistics.RecordInGameAction(booster);  // counts boosters 3 to 9
    CurrentLevel.snapshot.actionsUsed.push_back(booster);
    GameEventBus::NotifyInGameAction(CurrentLevel.snapshot, booster, rfmHost.IsPayer());
    // An index outside 0..kBoosterCount-1 is still counted and announced, but no booster is taken
    // from the stock.
    if (booster >= 0 && booster < BoosterHost::kBoosterCount) boosterHost.boosters[booster].UseOne();
    auto* field = dynamic_cast<AlchemyField*>(CurrentField);
    // On a board that is not an AlchemyField the cast gives null, so the use is always announced
    // there.
    if (!field || !field->tutorial->HidesBoosterUse()) {
      LevelWithType key;
      GetCurrentLevel(key);
      GameEventBus::NotifyBoosterUsed(booster, key.level, kBoosterEventKind, key);
    }
    SettingsStore::SaveTo("settings.txt");
  }
};
}  // namespace

// A function-local static, built on the first call and returned by reference from then on.
AlchemyServices& GameAlchemyServices() {
  static GameAlchemyServicesImpl services;
  return services;
}
