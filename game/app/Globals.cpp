#include "game/app/Globals.h"

#include "Engine/Texture/TextureHost.h"
#include "game/app/BoardSeams.h"
#include "game/app/OnlineSeams.h"
#include "game/app/SettingsRegistry.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/core/settings/MoneyLedger.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/meta/GameRVCardsHost.h"
#include "game/meta/Meta.h"
#include "game/meta/Scores.h"
#include "game/online/Online.h"
#include "game/online/CloudTables.h"
#include "game/online/GameRequests.h"
#include "game/online/Players.h"
#include "game/scenes/popups/CreditsScene.h"
#include "game/scenes/popups/DailyBonusScene.h"
#include "game/scenes/startup/Scenes.h"
// The economy pop-ups and the ad host.
#include "game/online/GameAdHost.h"
#include "game/scenes/level/ContinueGameScene.h"
#include "game/scenes/popups/RefillLivesScene.h"
#include "game/scenes/popups/WheelOfFortuneScene.h"
#include "game/scenes/popups/AddMoneyScene.h"
#include "game/scenes/popups/BoosterInfoScene.h"
#include "game/scenes/popups/FacebookConnectScene.h"
#include "game/scenes/popups/LocalNotificationScene.h"
// The messages pop-up.
#include "game/scenes/popups/MessagesScene.h"

namespace {

struct GlobalSlot {
  const char* name;
  void (*construct)();
  void (*destroy)();  // null: the object lives on until exit
};

// The construction order. Constructors only set their own object's initial state: files,
// textures, data tables and GUI elements come later from the start steps and scene entry.
// Scenes and hosts that are not part of this build yet have no slot; they go in at their place:
//   shop, alchemy tables and log, booster info, comics, continue,
//   cross-promotion, social connect, partner cards, decal editor, ad host, effect
//   host, request vectors, game scene, sound tables and host, texture host, GUI registry, level
//   end, level packs, loading, local notifications, map, messages, pause, quit, rate,
//   refill lives, auto-test scenes, booster selection, settings scene, special offer,
//   start-alchemy-level, tutorials, wheel of fortune.
const GlobalSlot kSlots[] = {
    {"StatListeners", [] { GameEventBus::ResetState(); }, [] { GameEventBus::ReleaseState(); }},
    // Built without a registered destruction: its records outlive everything.
    {"BoosterHost", [] { boosterHost = BoosterHost{}; }, nullptr},
    {"CloudTableStrings",
     [] {
       vocab::CloudTableAccountName().clear();
       vocab::CloudTableAccessToken().clear();
     },
     [] {
       vocab::CloudTableAccountName() = std::string();
       vocab::CloudTableAccessToken() = std::string();
     }},
    {"TextureHost", [] { InitTextureHost(); },
     [] {
       DestroyTextures();
       DestroyTextureAtlases();
     }},
    {"GameTextureHost", [] { InitGameTextureHost(); }, [] { gameTextureHost.Reset(); }},
    {"GameLoader", [] { GetGameLoader().Reset(); }, [] {}},
    {"GameplayParams", [] { ResetGameplayParams(); }, [] { FreeGameplayParams(); }},
    {"LevelPacks", [] { ClearLevelPacks(); }, [] { ClearLevelPacks(); }},
    {"CurrentLevel", [] { CurrentLevel = Level{}; }, [] { CurrentLevel = Level{}; }},
    {"DescBuildings", [] { ClearDescBuildings(); }, [] { ClearDescBuildings(); }},
    {"Buildings", [] { ClearBuildings(); }, [] { ClearBuildings(); }},
    {"DailyBonuses", [] { DailyBonuses.clear(); }, [] { std::vector<DailyBonus>().swap(DailyBonuses); }},
    {"Offers", [] { ReleaseOffers(); }, [] { ReleaseOffers(); }},
    {"SettingsDefaults",
     [] {
       RegisterSettingsBlocks();
       SettingsStore::SetDefaults();
     },
     [] {
       SettingsStore::ReleaseLists();
       ClearSettingsBlocks();
     }},
    {"Statistics",
     [] {
       statistics = Statistics{};
       InstallMoneyLedger();
       InstallOnlineSeams();
     },
     [] {
       RemoveOnlineSeams();
       SetMoneyLedger(nullptr);
       statistics = Statistics{};
     }},
    {"RFMHost", [] { rfmHost = RFMHost{}; }, [] { rfmHost = RFMHost{}; }},
    // What the boards record, spend and read of tutorials reaches the layers above them.
    {"BoardSeams", InstallBoardSeams, RemoveBoardSeams},
    {"GameRVCardsHost", [] { gameRVCardsHost.Reset(); }, [] { gameRVCardsHost.Reset(); }},
    {"CrossPromo", [] { ReleaseCrossPromo(); }, [] { ReleaseCrossPromo(); }},
    // The lists outlive the achievements that subscribe to them.
    {"AchievementEventLists", [] { DestroyAchievementEventLists(); }, [] { DestroyAchievementEventLists(); }},
    {"Achievements", [] { DestroyAchievements(); }, [] { DestroyAchievements(); }},
    {"Players", [] { ClearPlayers(); }, [] { ClearPlayers(); }},
    {"LevelScores", [] { ClearScores(); }, [] { ClearScores(); }},
    {"TitleScreen", [] { (void)TitleScene(); }, [] {}},
    {"ComicsScene", [] { (void)GetComicsScene(); }, [] { ComicsPages().clear(); }},
    {"AutoTestStartScene", [] { (void)AutoTestStartScene(); }, [] {}},
    {"LoadingScene", [] { (void)GetLoadingScene(); }, [] { GetLoadingScene().CurrentLoader.reset(); }},
    {"MapScene", [] { (void)MapScene(); }, [] {}},
    // The ad host keeps its providers until exit; the pop-ups register their slots and openers.
    {"GameAdHost", [] { gameAdHost.levelsUntilInterstitial = GameAdHost::kLevelsPerInterstitial; },
     [] { gameAdHost.ReleaseProviders(); }},
    {"RefillLivesScene", [] { (void)GetRefillLivesScene(); }, [] {}},
    {"WheelOfFortuneScene", [] { (void)GetWheelOfFortuneScene(); }, [] {}},
    // Level end and the flow's pop-ups.
    {"LevelEndScene", [] { (void)GetLevelEndScene(); }, [] {}},
    {"PauseGameScene", [] { (void)GetPauseGameScene(); }, [] {}},
    {"SpecialOfferScene", [] { (void)GetSpecialOfferScene(); }, [] {}},
    // The shop and the booster pop-up, with the product registry behind them.
    {"Products", [] {}, [] { ReleaseProducts(); }},
    {"AddMoneyScene", [] { (void)GetAddMoneyScene(); }, [] {}},
    {"BoosterInfoScene", [] { (void)GetBoosterInfoScene(); }, [] {}},
    {"SelectBoosterScene", [] { (void)GetSelectBoosterScene(); }, [] {}},
    {"CreditsScene", [] { (void)GetCreditsScene(); }, [] {}},
    {"DailyBonusScene", [] { (void)GetDailyBonusScene(); }, [] {}},
    {"ContinueGameScene", [] { (void)GetContinueGameScene(); }, [] {}},
    {"QuitGameScene", [] { (void)GetQuitGameScene(); }, [] {}},
    {"RateGameScene", [] { (void)GetRateGameScene(); }, [] {}},
    {"SettingsScene", [] { (void)GetSettingsScene(); }, [] {}},
    // Friend requests and the cloud-table settings behind them.
    {"GameRequests", [] { ClearGameRequests(); }, [] { ClearGameRequests(); }},
    {"CloudTables", [] { ResetCloudTables(); }, [] { ResetCloudTables(); }},
    // The social connect and notification permission pop-ups.
    {"FacebookConnectScene", [] { (void)GetFacebookConnectScene(); }, [] {}},
    {"LocalNotificationScene", [] { (void)GetLocalNotificationScene(); }, [] {}},
    // The messages pop-up.
    {"MessagesScene", [] { (void)GetMessagesScene(); }, [] {}},
};

constexpr size_t kSlotCount = sizeof(kSlots) / sizeof(kSlots[0]);
size_t constructedCount = 0;
bool constructed = false;
std::function<void(const std::string&, bool)> globalsTrace;

}  // namespace

void ConstructGlobals() {
  if (constructed) return;
  constructed = true;
  for (constructedCount = 0; constructedCount < kSlotCount; ++constructedCount) {
    const GlobalSlot& slot = kSlots[constructedCount];
    slot.construct();
    if (globalsTrace) globalsTrace(slot.name, true);
  }
}

void DestroyGlobals() {
  if (!constructed) return;
  while (constructedCount > 0) {
    const GlobalSlot& slot = kSlots[--constructedCount];
    if (!slot.destroy) continue;
    slot.destroy();
    if (globalsTrace) globalsTrace(slot.name, false);
  }
  constructed = false;
}

bool GlobalsConstructed() { return constructed; }

std::vector<std::string> GlobalNames() {
  std::vector<std::string> names;
  for (const GlobalSlot& slot : kSlots) names.push_back(slot.name);
  return names;
}

void SetGlobalsTrace(std::function<void(const std::string&, bool)> trace) {
  globalsTrace = std::move(trace);
}
