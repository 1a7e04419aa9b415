#include "game/core/settings/SaveFile.h"

#include "Engine/Store/Store.h"
#include "Platform/Log.h"

#include <set>

bool ReadSaveText(const std::string& fileName, std::string& out) {
  Store& store = GetStore();
  // A save file that does not exist yet is normal: one line of its own, not the store's miss.
  if (!store.Find(fileName)) {
    static std::set<std::string> told;
    if (told.insert(Store::LookupKey(fileName)).second) LogDebug("No saved %s\n", fileName.c_str());
    return false;
  }
  return store.ReadText(fileName, out, true);
}

bool WriteSaveText(const std::string& fileName, const std::string& text) {
  Store& store = GetStore();
  if (store.WriteText(store.SaveRoot(), fileName, text, true)) return true;
  LogDebug("Cannot write %s\n", fileName.c_str());
  return false;
}
