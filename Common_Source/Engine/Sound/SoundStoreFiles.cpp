// The sound host's default file source: the game's resource store.
#include <cstdint>
#include <string>

#include "Engine/Store/Store.h"

const uint8_t* StoreGetSoundData(const std::string& name, int& count) {
  const uint8_t* bytes = GetStore().GetData(name, count);
  if (!bytes) count = 0;
  return bytes;
}

void StoreReleaseSoundData(const std::string& name) { GetStore().Release(name); }
