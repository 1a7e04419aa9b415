// "statistics.txt" (JSON, scrambled) as the game reads it at start, then saved and read again.
#include <cstdlib>

#include "FuzzStore.h"
#include "game/online/Statistics.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFile("statistics.txt", data, size);
  statistics.ResetCounters();
  LoadStatistics();
  const std::string first = statistics.Save();
  statistics.WriteFile();
  statistics.ResetCounters();
  LoadStatistics();
  if (statistics.Save() != first) std::abort();
  return 0;
}
