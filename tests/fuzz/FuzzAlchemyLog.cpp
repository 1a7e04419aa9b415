// "alchemylog.txt" as the game reads it at start, then saved and read again unchanged.
#include <cstdlib>

#include "FuzzStore.h"
#include "game/board/alchemy/AlchemyLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFile("alchemylog.txt", data, size);
  AlchemyLogReactions.clear();
  AllowDuplicateReactions = false;
  LoadAlchemyLog("alchemylog.txt");
  const std::string first = AlchemyLogText();
  SaveAlchemyLog("alchemylog.txt");
  AlchemyLogReactions.clear();
  AllowDuplicateReactions = false;
  LoadAlchemyLog("alchemylog.txt");
  if (AlchemyLogText() != first) std::abort();
  return 0;
}
