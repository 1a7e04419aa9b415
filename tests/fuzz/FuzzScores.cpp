// "scores.txt" as the game reads it at start, then saved and read again unchanged.
#include <cstdlib>

#include "FuzzStore.h"
#include "game/meta/Scores.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFile("scores.txt", data, size);
  ClearScores();
  LoadScores("scores.txt");
  const std::string first = ScoresText();
  SaveScores("scores.txt");
  ClearScores();
  LoadScores("scores.txt");
  if (ScoresText() != first) std::abort();
  ClearScores();
  return 0;
}
