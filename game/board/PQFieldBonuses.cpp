// Bonus landings.
#include "game/board/PQField.h"

// Placing a bonus currently changes nothing; both arguments are ignored.
void PQField::SetTileBonus(TileIdx cell, int32_t kind) { (void)cell, (void)kind; }
