#include "game/core/settings/SaveFile.h"

#include <sys/stat.h>

#include <map>
#include <set>

#include "Engine/Font/Font.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"

namespace {

// What this run did with each save file, by lookup key. Damaged is final for the run.
enum class FileState { Clean, Damaged };
std::map<std::string, FileState>& States() {
  static std::map<std::string, FileState> states;
  return states;
}
bool g_writeFailed = false;
bool g_noticePending = false;

void NoteClean(const std::string& fileName) { States().emplace(Store::LookupKey(fileName), FileState::Clean); }
void NoteDamaged(const std::string& fileName) { States()[Store::LookupKey(fileName)] = FileState::Damaged; }
bool LoadedClean(const std::string& fileName) {
  auto it = States().find(Store::LookupKey(fileName));
  return it != States().end() && it->second == FileState::Clean;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The save-folder entry of a file, or null.
Store::Entry* SaveEntry(const std::string& fileName) {
  Store::Entry* e = GetStore().Find(fileName);
  if (!e) return nullptr;
  const Store::Entry* root = e;
  while (root->parent) root = root->parent;
  return root == GetStore().SaveRoot() ? e : nullptr;
}

void AfterWrite(const std::string& fileName, bool ok) {
  if (ok) {
    if (LoadedClean(fileName)) GetStore().CopyAside(fileName, ".prev");
    return;
  }
  LogDebug("Cannot write %s\n", fileName.c_str());
  if (!g_writeFailed) g_noticePending = true;
  g_writeFailed = true;
}

}  // namespace

SaveRead ReadSave(const std::string& fileName, std::string& out) {
  Store& store = GetStore();
  Store::Entry* e = store.Find(fileName);
  // A save file that does not exist yet is normal: one line of its own, not the store's miss.
  if (!e) {
    static std::set<std::string> told;
    if (told.insert(Store::LookupKey(fileName)).second) LogDebug("No saved %s\n", fileName.c_str());
    NoteClean(fileName);
    return SaveRead::Missing;
  }
  out.clear();
  if (!store.ReadText(fileName, out, true) && e->lastRead != FileRead::Ok) return SaveRead::Unreadable;
  NoteClean(fileName);
  return SaveRead::Read;
}

SaveRead ReadSaveW(const std::string& fileName, WString& out) {
  Store& store = GetStore();
  Store::Entry* e = store.Find(fileName);
  if (!e) {
    NoteClean(fileName);
    return SaveRead::Missing;
  }
  out.clear();
  if (!store.ReadTextW(fileName, out, true)) {
    // Blank is fine; an odd or cut byte count, or a file the store does not read, is not.
    if (e->lastRead != FileRead::Ok) return SaveRead::Unreadable;
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(e->FullPath(), Store::kMaxTextBytes, bytes) != FileRead::Ok) return SaveRead::Unreadable;
    if (!bytes.empty() && (bytes.size() < 3 || bytes.size() % 2 != 0)) return SaveRead::Unreadable;
  }
  NoteClean(fileName);
  return SaveRead::Read;
}

bool IsInSaveFolder(const std::string& fileName) { return SaveEntry(fileName) != nullptr; }

bool ReadSaveText(const std::string& fileName, std::string& out) {
  std::string text;
  if (ReadSave(fileName, text) != SaveRead::Read || text.empty()) return false;
  out.swap(text);
  return true;
}

bool SaveTextIsDamaged(const std::string& text) {
  if (text.find('\0') != std::string::npos) return true;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  ScriptReader reader(text);
  return reader.values.empty() && reader.blocks.empty();
}

std::string KeepDamagedSave(const std::string& fileName, const std::string& why, bool stillUsed) {
  NoteDamaged(fileName);
  Store::Entry* e = SaveEntry(fileName);
  std::string suffix;
  if (e) {
    const std::string path = e->FullPath();
    // The first free name; with every one taken the last is replaced, the older ones stay.
    for (int n = 1; n <= kBadCopies; ++n) {
      suffix = n == 1 ? ".bad" : ".bad." + std::to_string(n);
      if (!Exists(path + suffix)) break;
    }
  }
  const std::string kept = fileName + suffix;
  Store& store = GetStore();
  if (e && (stillUsed ? store.CopyAside(fileName, suffix) : store.RenameAside(fileName, suffix))) {
    LogDebug("%s %s; kept as %s, %s\n", fileName.c_str(), why.c_str(), kept.c_str(),
             stillUsed ? "what could be read is used" : "the defaults are used");
    return kept;
  }
  LogDebug("%s %s; %s\n", fileName.c_str(), why.c_str(), stillUsed ? "what could be read is used" : "the defaults are used");
  return std::string();
}

void FillFromPreviousSave(const std::string& fileName, std::string& text) {
  const std::string prevName = fileName + ".prev";
  Store& store = GetStore();
  std::string previous;
  if (!SaveEntry(prevName) || !store.ReadText(prevName, previous, true) || SaveTextIsDamaged(previous)) return;
  std::string added;
  std::string merged = MergeMissingEntries(text, previous, &added);
  if (added.empty()) return;
  if (added.size() > 300) added = added.substr(0, 300) + "...";
  LogDebug("%s lacks %s; read from %s\n", fileName.c_str(), added.c_str(), prevName.c_str());
  // Not a clean load: the last good save stays as it is for this run, and a file still there is
  // kept for a look.
  const bool wasDamaged = !LoadedClean(fileName) && States().count(Store::LookupKey(fileName));
  if (!wasDamaged && SaveEntry(fileName))
    KeepDamagedSave(fileName, "lacks entries of its last good save", true);
  NoteDamaged(fileName);
  text.swap(merged);
}

bool ReadPreviousSave(const std::string& fileName, std::string& out) {
  const std::string prevName = fileName + ".prev";
  if (!SaveEntry(prevName) || !GetStore().ReadText(prevName, out, true)) return false;
  NoteDamaged(fileName);
  LogDebug("%s: its last good save %s is used\n", fileName.c_str(), prevName.c_str());
  return true;
}

bool ReadPreviousSaveW(const std::string& fileName, WString& out) {
  const std::string prevName = fileName + ".prev";
  if (!SaveEntry(prevName) || !GetStore().ReadTextW(prevName, out, true)) return false;
  NoteDamaged(fileName);
  LogDebug("%s: its last good save %s is used\n", fileName.c_str(), prevName.c_str());
  return true;
}

bool LoadTaggedSave(const std::string& fileName, std::string& out) {
  std::string text;
  const SaveRead read = ReadSave(fileName, text);
  if (read == SaveRead::Unreadable) {
    KeepDamagedSave(fileName, "cannot be read");
    text.clear();
  } else if (read == SaveRead::Read && SaveTextIsDamaged(text)) {
    KeepDamagedSave(fileName, "is damaged");
    text.clear();
  }
  FillFromPreviousSave(fileName, text);
  if (text.empty()) return false;
  out.swap(text);
  return true;
}

bool WriteSaveText(const std::string& fileName, const std::string& text) {
  Store& store = GetStore();
  const bool ok = store.WriteText(store.SaveRoot(), fileName, text, true);
  AfterWrite(fileName, ok);
  return ok;
}

bool WriteSaveTextW(const std::string& fileName, const WString& text) {
  Store& store = GetStore();
  const bool ok = store.WriteTextW(store.SaveRoot(), fileName, text);
  AfterWrite(fileName, ok);
  return ok;
}

bool SaveWriteFailed() { return g_writeFailed; }

std::string UnwritableSaveTitle() { return "Progress cannot be saved"; }

std::string UnwritableSaveText(const std::string& folder) {
  return "The game cannot write its save files in " + folder +
         " (read-only, full, or a folder where a file belongs). Progress made now will be lost when the game "
         "ends.";
}

void ShowPendingSaveNotice() {
  if (!g_noticePending || !FontsLoaded) return;
  g_noticePending = false;
  ShowMessageBox(UnwritableSaveTitle(), UnwritableSaveText(SaveFolder()));
}

void ResetSaveFileState() {
  States().clear();
  g_writeFailed = false;
  g_noticePending = false;
}
