// Saves made together (a level's end): they land as one, with one folder sync, when the outermost
// batch ends, and the owed saves are made again once, at that end, not at each save of the batch
// (SaveFile.h).
#include "Engine/Store/Store.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SaveFileParts.h"

namespace save_parts {
namespace {
int g_batches = 0;  // SaveBatch scopes open
}  // namespace

int OpenBatches() { return g_batches; }
}  // namespace save_parts

SaveBatch::SaveBatch(BatchOf kind) {
  ++save_parts::g_batches;
  Store::BeginSaveBatch();
  if (kind == BatchOf::LevelResult) save_parts::ExpectLevelResult();
}

SaveBatch::~SaveBatch() {
  // The owed saves are made again once, at the end, with the batch's folder sync.
  const bool saves = !save_parts::SavesNothing();
  if (save_parts::g_batches == 1 && saves) {
    save_parts::CollectFailures();
    save_parts::RetryOwedSaves();
  }
  --save_parts::g_batches;
  // The batch's files land as one, all of them or none (Store::BeginSaveBatch), with one folder sync.
  GetStore().EndSaveBatch();
  // Without the writer thread they are written now: their failures are told now.
  if (save_parts::g_batches == 0 && saves) save_parts::CollectFailures();
}
