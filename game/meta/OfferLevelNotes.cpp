#include "game/meta/OfferLevelNotes.h"

void NoteLevelWonForOffers(const LevelWithType&) {}
void NoteLevelFailedForOffers(const LevelWithType&) {}
