// The sound host's default file source: the game's resource store.
#include <cstdint>
#include <string>

#include <set>

#include "Engine/Sound/OggDecoder.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"

const uint8_t* StoreGetSoundData(const std::string& name, int& count) {
  const uint8_t* bytes = GetStore().GetData(name, count);
  // A missing file reports a zero count, so a caller never reads a stale one.
  if (!bytes) count = 0;
  // Names already reported, so each damaged ogg file is logged once per run however often it is
  // loaded.
  static std::set<std::string> told;
  if (bytes && GetExtension(name) == "ogg" && !told.count(name))
    if (const char* damage = OggDamage(bytes, (size_t)count)) {
      told.insert(name);
      LogDebug("Sound: \"%s\" is damaged (%s); it plays as far as it decodes\n", name.c_str(), damage);
    }
  return bytes;
}

void StoreReleaseSoundData(const std::string& name) { GetStore().Release(name); }

bool StoreHasSoundData(const std::string& name) { return GetStore().Find(name) != nullptr; }
