#include "game/core/settings/SaveFile.h"

#include "Engine/Store/Store.h"
#include "Platform/Log.h"

bool ReadSaveText(const std::string& fileName, std::string& out) {
  if (GetStore().ReadText(fileName, out, true)) return true;
  LogDebug("No saved %s\n", fileName.c_str());
  return false;
}

bool WriteSaveText(const std::string& fileName, const std::string& text) {
  Store& store = GetStore();
  if (store.WriteText(store.SaveRoot(), fileName, text, true)) return true;
  LogDebug("Cannot write %s\n", fileName.c_str());
  return false;
}
