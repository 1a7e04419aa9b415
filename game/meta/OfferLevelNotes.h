#pragma once
// What the special offers learn of each finished level (kept in Offers.cpp): a win resets every
// offer's fail count; a loss raises it and may start an offer that waits for failed levels. The
// notes save nothing themselves: they come as the board ends, and the level's end, seconds later,
// saves "settings.txt" in one batch with its statistics and achievements (the quit's last saves,
// when the game ends first), so a kill between never keeps the counters without the rest.
#include "game/core/model/LevelWithType.h"
#include "game/online/LevelOutcomeListener.h"

void NoteLevelWonForOffers(const LevelWithType& level);
void NoteLevelFailedForOffers(const LevelWithType& level);

// The same notes as the level analytics' listener, which the game installs at start-up.
class OfferLevelNotes : public LevelOutcomeListener {
 public:
  void LevelWon(const LevelWithType& level) override;
  void LevelFailed(const LevelWithType& level) override;
};
OfferLevelNotes& TheOfferLevelNotes();
