// A level's decal file ("level003.lvl_d", scrambled) as the game reads it with the level, then
// saved the way the decal editor saves it and read again unchanged.
#include <cstdlib>

#include "FuzzStore.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelDecals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFile("level003.lvl_d", data, size);
  CurrentLevel = Level{};
  LoadLevelDecals("level003.lvl");
  const std::string first = BuildLevelDecalsText(CurrentLevel);
  SaveLevelDecals("level003.lvl");
  CurrentLevel = Level{};
  LoadLevelDecals("level003.lvl");
  if (BuildLevelDecalsText(CurrentLevel) != first) std::abort();
  return 0;
}
