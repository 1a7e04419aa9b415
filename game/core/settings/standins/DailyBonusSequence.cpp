#include "game/core/settings/standins/DailyBonusSequence.h"

// One week of daily bonuses until the gameplay values carry the real sequence.
int DailyBonusSequenceLength() { return 7; }
