/*
 * Keeps the installed statistics recorder in one file-level pointer, which starts out null.
 */
#include "game/board/PlayRecords.h"

namespace {
PlayRecords* g_records = nullptr;
}  // namespace

void SetPlayRecords(PlayRecords* records) { g_records = records; }

PlayRecords* GetPlayRecords() { return g_records; }
