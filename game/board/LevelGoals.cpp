// Goal counting as the landings see it; the goals fill these in.
#include "game/board/Level.h"

void CountCutChip(int32_t chipKind) { (void)chipKind; }
void CountCutChain(int32_t chipKind, int32_t partIndex) { (void)chipKind, (void)partIndex; }
