// "rfm.txt" as the game reads it at start (after the session's activation), cleaned and saved;
// the saved record read back must be the same.
#include <cstdlib>

#include "FuzzStore.h"
#include "Platform/Clock.h"
#include "game/core/settings/SaveFile.h"
#include "game/online/RFMHost.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders();
  SetClockSource([] { return TimeOfDay{1700000000, 0}; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFile(RFMHost::RFMFileName, data, size);
  RFMHost host;
  host.AddActivation(1700000000);
  host.Load();
  const std::string first = host.BuildText();
  std::string saved;
  ReadSaveText(RFMHost::RFMFileName, saved);
  RFMHost again;
  again.LoadText(saved);
  if (again.BuildText() != first) std::abort();
  return 0;
}
