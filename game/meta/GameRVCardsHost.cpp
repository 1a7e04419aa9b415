/*
 * Turns the partner offer cards into game rewards. ParseOffers gives each parsed offer its
 * localised name and grants any activations already counted, while OnOfferActivated parses one
 * decimal id and grants it once. GrantOffer credits diamonds, lives or a random booster for listed
 * offers and tells the player through ShowOfferMessage. It saves the settings on every call,
 * listed offer or not. Granting the portal-shop offer sets shopFromPortalAllowed, and from then on
 * OnPortalEvent opens the shop for that code instead of passing it to the base class.
 */
#include "game/meta/GameRVCardsHost.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/scene/BaseScene.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/online/Statistics.h"

GameRVCardsHost gameRVCardsHost;

namespace {

// Money sources reported with the rewards.
constexpr int32_t kSourceCard = 7;
constexpr int32_t kSourceCardBundle = 8;

int32_t Times(int32_t each, int32_t count) {
  // The product is taken in 64 bits and clamped to 0..INT32_MAX, so a count of 0 or less gives 0
  // (nothing granted) and 10 × 300000000 gives INT32_MAX instead of wrapping.
  return (int32_t)std::clamp<int64_t>((int64_t)each * count, 0, std::numeric_limits<int32_t>::max());
}

void AddLives(int32_t lives) {
  // Partner rewards go past the lives maximum.
  int32_t& stock = SettingsStore::Money[kMoneyLives];
  // The sum is taken in 64 bits and capped at INT32_MAX, and the statistics record the amount
  // passed in.
  stock = (int32_t)std::min<int64_t>((int64_t)stock + lives, std::numeric_limits<int32_t>::max());
  statistics.RecordMoneyEarned(kMoneyLives, lives);
}

}  // namespace

void GameRVCardsHost::Reset() {
  listener.reset();
  offers.clear();
  isRVUser = false;
  shopFromPortalAllowed = false;
}

void GameRVCardsHost::ParseOffers(const std::string& text) {
  RVCardsHost::ParseOffers(text);
  // Granting may not change the list, but index anyway: the list is ours to walk.
  for (size_t i = 0; i < offers.size(); ++i) {
    offers[i].name = GetLocalizedString("rvcards_" + std::to_string(offers[i].offerId));
    if (offers[i].activations > 0) GrantOffer(offers[i].offerId, offers[i].activations);
  }
}

void GameRVCardsHost::OnPortalEvent(int32_t code) {
  // Any other code, and the shop code before its offer has been granted, goes to the base class.
  if (code != kShopFromPortal || !shopFromPortalAllowed) {
    RVCardsHost::OnPortalEvent(code);
    return;
  }
  BaseScene* shop = SceneInSlot(SceneSlot::kShop);
  if (!shop) {
    LogDebug("GameRVCardsHost: no shop scene to open\n");
    return;
  }
  // Already on the shop, so no switch is made.
  if (currentScene == shop) return;
  shop->parent = SceneInSlot(SceneSlot::kMap);
  SwitchScene(shop);
}

void GameRVCardsHost::OnOfferActivated(const std::string& offerId) {
  int32_t id = 0;
  const char* end = offerId.data() + offerId.size();
  const auto [at, error] = std::from_chars(offerId.data(), end, id);
  // from_chars stops at the first character it cannot use, so requiring `at == end` rejects
  // trailing text such as "12a"; out-of-range numbers come back as an error.
  if (offerId.empty() || error != std::errc() || at != end) {
    LogDebug("GameRVCardsHost: activated offer id \"%s\" is not a number; nothing granted\n", offerId.c_str());
    return;
  }
  GrantOffer(id, 1);
}

void GameRVCardsHost::GrantOffer(int32_t offerId, int32_t count) {
  LevelWithType level;
  GetCurrentLevel(level);
  const int32_t unlockLevel = gameplayParams.DiamondsUnlockedLevel;
  // The level counts as past the unlock when it is beyond DiamondsUnlockedLevel, or on it with a
  // type of 0 or more. With unlock level 12, level 13 of any type passes and level 12 with type -1
  // does not. Only the message text depends on this; the rewards are given either way.
  const bool unlocked = level.level > unlockLevel || (level.level == unlockLevel && level.type >= 0);
  // Ids not in the parsed list grant nothing, but the settings are still saved below.
  if (FindOffer(offerId)) {
    switch (offerId) {
      case kDiamondsPerActivation: {
        // For example, count 3 gives 30 diamonds; a count of 0 or less gives 0 and shows no
        // message.
        const int32_t d = Times(10, count);
        if (d > 0) {
          AddMoney(d);
          GameEventBus::NotifyResourceAdded(kMoneyFirst, d, kSourceCard, level);
          ShowOfferMessage(offerId, d, 0, unlocked);
        }
        break;
      }
      case kShopFromPortal:
        ShowOfferMessage(offerId, 0, 0, unlocked);
        shopFromPortalAllowed = true;
        break;
      // Fixed amounts whatever `count` is; the diamonds are reported with the bundle source and
      // the lives with the card source.
      case kDiamondsAndLives:
        AddMoney(50);
        GameEventBus::NotifyResourceAdded(kMoneyFirst, 50, kSourceCardBundle, level);
        AddLives(5);
        GameEventBus::NotifyResourceAdded(kMoneyLives, 5, kSourceCard, level);
        ShowOfferMessage(offerId, 50, 5, unlocked);
        break;
      case kLivesPerActivation: {
        const int32_t l = Times(2, count);
        if (l > 0) {
          AddLives(l);
          GameEventBus::NotifyResourceAdded(kMoneyLives, l, kSourceCard, level);
          ShowOfferMessage(offerId, l, 0, unlocked);
        }
        break;
      }
      case kRandomBooster: {
        // The message follows whether a booster was actually given, not the level check, so it
        // picks the "_locked" text when none was.
        const bool given = boosterHost.GiveRandom();
        ShowOfferMessage(offerId, 0, 0, given);
        break;
      }
      default:
        break;
    }
  }
  SettingsStore::Save();
}

void GameRVCardsHost::ShowOfferMessage(int32_t offerId, int32_t value1, int32_t value2, bool unlocked) {
  const WString caption = GetLocalizedString("rvcards_message_header");
  // The key is "rvcards_<id>_desc", with "_locked" appended when not unlocked; for example, id
  // 80295 locked gives "rvcards_80295_desc_locked".
  WString text = GetLocalizedString("rvcards_" + std::to_string(offerId) + "_desc" + (unlocked ? "" : "_locked"));
  // Each positive value fills the next integer marker in turn; a zero leaves its marker untouched.
  if (value1 > 0) ReplaceFirstIntMarker(text, value1);
  if (value2 > 0) ReplaceFirstIntMarker(text, value2);
  ShowMessageBox(ToUtf8(caption), ToUtf8(text));
}
