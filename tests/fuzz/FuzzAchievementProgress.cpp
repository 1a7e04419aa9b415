// "ap.txt", the achievements' progress, read over the shipped achievements ("ad.desc") as the
// game does at start, then saved and read again unchanged.
#include <cstdlib>

#include "FuzzStore.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/meta/AchievementRegistry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders({"ad.desc"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFile(vocab::kAchievementProgressFile, data, size);
  CreateAchievements();
  ReadAchievementProgress();
  const std::string first = AchievementProgressText();
  WriteAchievementProgress();
  CreateAchievements();
  ReadAchievementProgress();
  if (AchievementProgressText() != first) std::abort();
  return 0;
}
