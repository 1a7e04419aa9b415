// "players.txt" (wide, scrambled) as the game reads it at start, then saved and read again: the
// second save must equal the first.
#include <cstdlib>

#include "Engine/Store/Store.h"
#include "FuzzStore.h"
#include "game/online/Players.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzFolders();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSaveFileW("players.txt", data, size);
  LoadPlayers("players.txt");
  const WString first = PlayersText();
  SavePlayers("players.txt");
  ClearPlayers();
  LoadPlayers("players.txt");
  if (PlayersText() != first) std::abort();
  ClearPlayers();
  return 0;
}
