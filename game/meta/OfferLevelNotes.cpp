/*
 * Forwards the analytics listener's level outcomes to the offers' notes through one function-local
 * static.
 */
#include "game/meta/OfferLevelNotes.h"

void OfferLevelNotes::LevelWon(const LevelWithType& level) { NoteLevelWonForOffers(level); }

void OfferLevelNotes::LevelFailed(const LevelWithType& level) { NoteLevelFailedForOffers(level); }

OfferLevelNotes& TheOfferLevelNotes() {
  static OfferLevelNotes notes;
  return notes;
}
