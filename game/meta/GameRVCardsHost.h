#pragma once
// The game's side of the partner offer cards: localised names, the rewards of the activated
// offers, the message that tells the player, and the shop the portal may open.
#include <cstdint>
#include <string>

#include "game/online/RVCardsHost.h"

class GameRVCardsHost : public RVCardsHost {
 public:
  // Offer ids that carry a reward.
  static constexpr int32_t kDiamondsPerActivation = 38925;  // 10 diamonds each
  static constexpr int32_t kShopFromPortal = 37627;          // lets the portal open the shop
  static constexpr int32_t kDiamondsAndLives = 70554;        // 50 diamonds and 5 lives
  static constexpr int32_t kLivesPerActivation = 80295;      // 2 lives each
  static constexpr int32_t kRandomBooster = 72232;           // one in-game booster

  bool shopFromPortalAllowed = false;

  // Back to the start-up state: no offers, no listener, the shop not allowed.
  void Reset();

  void ParseOffers(const std::string& text) override;
  void OnPortalEvent(int32_t code) override;
  // A decimal id; one that is not a whole 32-bit number grants nothing.
  void OnOfferActivated(const std::string& offerId) override;

  // Grants the listed offer's reward `count` times over (whatever the level), tells the player,
  // and saves the settings.
  void GrantOffer(int32_t offerId, int32_t count);
  void ShowOfferMessage(int32_t offerId, int32_t value1, int32_t value2, bool unlocked);
};

extern GameRVCardsHost gameRVCardsHost;
