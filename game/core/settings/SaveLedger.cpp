// The saves handed to the store's writer and what became of them: the owners' registrations of
// how their files are made, the owed-save ledger (a file whose save failed owes one until a save
// of it lands, made again from its owner's state), the notice for the player, the end of the
// saves (SaveFile.h).
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Font/Font.h"
#include "Engine/Store/Store.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SaveFileParts.h"

namespace save_parts {
namespace {

// What makes each file's save, by file name: its owner's state as it stands when called.
using SaveBytesMaker = std::function<std::string()>;

struct SaveLedger {
  std::map<std::string, SaveBytesMaker> makers;
  std::map<std::string, bool> madeFromText;  // by file name: its last save was a text given as such
  // Files whose last save failed, by file name: true while a newer save of it is on its way.
  std::map<std::string, bool> owing;
  bool writeFailed = false;       // a save failed in this run
  bool noticePending = false;     // the player is to be told
  bool resultWaiting = false;     // a level's result is on its way: a failure tells the player again
  bool retrying = false;          // the owed saves are being made again
  bool retriedThisFrame = false;  // the owed saves were made again since the frame began
  std::set<std::string> saved;         // lookup keys of the files saved in this run
  std::vector<std::string> setAside;  // saves set aside with no last good copy, not told yet
  std::vector<std::string> keptAs;    // their damaged copies, as paths in the save folder
  bool setAsidePartly = false;        // what could be read of one of them is used
  int failures = 0;                   // saves told as failed in this run
  // Who waits for the saves made so far to be done (AfterSavesLand), with the failures then.
  std::vector<std::pair<int, std::function<void(bool)>>> landingWaits;
};
SaveLedger& TheLedger() {
  static SaveLedger ledger;
  return ledger;
}

// How the files of owners that live as long as the game are made, registered once by each owner:
// kept across the run's resets.
std::map<std::string, SaveBytesMaker>& Registered() {
  static std::map<std::string, SaveBytesMaker> registered;
  return registered;
}

// What makes `fileName` again: what its last save was made from, unless that was a text given as
// such and its owner registered how the file is made.
const SaveBytesMaker* MakerOf(const std::string& fileName) {
  auto made = TheLedger().makers.find(fileName);
  if (made != TheLedger().makers.end() && !TheLedger().madeFromText[fileName]) return &made->second;
  if (auto it = Registered().find(fileName); it != Registered().end()) return &it->second;
  return made != TheLedger().makers.end() ? &made->second : nullptr;
}

void TellWriteFailed(const std::string& fileName) {
  LogDebug("Cannot write %s\n", fileName.c_str());
  // The first file that stops being kept tells the player; so does a level's result that is not.
  if (TheLedger().owing.empty() || TheLedger().resultWaiting) TheLedger().noticePending = true;
  TheLedger().resultWaiting = false;
  TheLedger().owing[fileName] = false;
  TheLedger().writeFailed = true;
  ++TheLedger().failures;
}

// Every save made so far is done: those waiting for it are told, in the order they asked.
void RunLandingWaits() {
  while (!TheLedger().landingWaits.empty()) {
    std::vector<std::pair<int, std::function<void(bool)>>> waits;
    waits.swap(TheLedger().landingWaits);
    for (auto& [failuresBefore, then] : waits) then(!SavesNothing() && TheLedger().failures == failuresBefore);
  }
}

void NoteLanded(const std::string& fileName) {
  if (TheLedger().owing.erase(fileName) == 0) return;
  LogDebug("Saved %s again: it could not be written before\n", fileName.c_str());
  if (TheLedger().owing.empty()) LogDebug("Every save is written again\n");
}

// The text's file work goes to the save writer, in the order saves are made: the file, then its
// last good copy when the file loaded cleanly, then the folder sync unless a batch is open.
bool QueueMadeSave(const std::string& fileName, std::string bytes) {
  TheLedger().saved.insert(Store::LookupKey(fileName));
  if (auto owed = TheLedger().owing.find(fileName); owed != TheLedger().owing.end()) owed->second = true;
  Store& store = GetStore();
  const std::string copy = LoadedClean(fileName) ? ".prev" : "";
  if (!store.QueueSave(store.SaveRoot(), fileName, std::move(bytes), copy, OpenBatches() == 0)) {
    TellWriteFailed(fileName);
    return false;
  }
  // Without the writer thread the work is done: its failure is known now.
  return CollectFailures(fileName);
}

}  // namespace

// A run without a save folder (none could be made safely) saves nothing: no attempt, nothing owed.
bool SavesNothing() { return SaveFolder().empty(); }

bool CollectFailures(const std::string& fileName) {
  const bool idle = !Store::SavesWaiting();  // looked at first: every save done by then is told now
  bool ok = true;
  for (const Store::SaveResult& result : GetStore().TakeSaveResults()) {
    if (result.landed) {
      NoteLanded(result.name);
      continue;
    }
    TellWriteFailed(result.name);
    if (result.name == fileName) ok = false;
  }
  if (idle && OpenBatches() == 0) {
    TheLedger().resultWaiting = false;
    RunLandingWaits();
  }
  return ok;
}

void WaitForQueuedSaves() {
  Store::WaitForSaves();
  CollectFailures();
}

void RetryOwedSaves(bool always) {
  if (TheLedger().retrying || (TheLedger().retriedThisFrame && !always)) return;
  std::vector<std::string> due;
  for (const auto& [name, onItsWay] : TheLedger().owing)
    if (!onItsWay) due.push_back(name);
  if (due.empty()) return;
  TheLedger().retrying = true;
  TheLedger().retriedThisFrame = true;
  for (const std::string& name : due)
    if (const SaveBytesMaker* maker = MakerOf(name)) QueueMadeSave(name, (*maker)());
  TheLedger().retrying = false;
}

void ExpectLevelResult() { TheLedger().resultWaiting = true; }

bool SavedThisRun(const std::string& fileName) {
  std::string key = Store::LookupKey(fileName);
  if (key.size() > 5 && key.compare(key.size() - 5, 5, ".prev") == 0) key.resize(key.size() - 5);  // its copy
  return TheLedger().saved.count(key) > 0;
}

void NoteSetAside(const std::string& fileName, const std::string& kept, bool partly) {
  SaveLedger& l = TheLedger();
  const std::string relative = RelativeSavePath(fileName);
  const std::string shown = relative.substr(relative.find_last_of('/') + 1);  // npos + 1 is 0
  if (std::find(l.setAside.begin(), l.setAside.end(), shown) == l.setAside.end()) {
    l.setAside.push_back(shown);
    l.keptAs.push_back(relative.substr(0, relative.size() - shown.size()) + kept);
  }
  l.setAsidePartly = l.setAsidePartly || partly;
}

void ForgetLedger() { TheLedger() = SaveLedger(); }

namespace {
bool QueueSave(const std::string& fileName, SaveBytesMaker make, bool fromText) {
  if (SavesNothing()) return false;
  CollectFailures();  // the files the writer could not write owe a save from now on
  // This save makes its own file again; the others owed are made again first, outside a batch
  // (a batch makes them again at its end).
  if (auto owed = TheLedger().owing.find(fileName); owed != TheLedger().owing.end()) owed->second = true;
  if (OpenBatches() == 0) RetryOwedSaves();
  std::string bytes = make();
  TheLedger().makers[fileName] = std::move(make);
  TheLedger().madeFromText[fileName] = fromText;
  return QueueMadeSave(fileName, std::move(bytes));
}

}  // namespace
}  // namespace save_parts

bool WriteSaveText(const std::string& fileName, const std::string& text) {
  std::string bytes = Store::EncodeText(WithChecksum(text), true);
  return save_parts::QueueSave(fileName, [bytes = std::move(bytes)] { return bytes; }, true);
}

bool WriteSaveTextW(const std::string& fileName, const WString& text) {
  std::string bytes = Store::EncodeTextW(WithChecksum(text));
  return save_parts::QueueSave(fileName, [bytes = std::move(bytes)] { return bytes; }, true);
}

bool WriteSaveText(const std::string& fileName, std::function<std::string()> makeText) {
  const auto make = [make = std::move(makeText)] { return Store::EncodeText(WithChecksum(make()), true); };
  return save_parts::QueueSave(fileName, make, false);
}

bool WriteSaveTextW(const std::string& fileName, std::function<WString()> makeText) {
  const auto make = [make = std::move(makeText)] { return Store::EncodeTextW(WithChecksum(make())); };
  return save_parts::QueueSave(fileName, make, false);
}

bool RegisterSaveMaker(const std::string& fileName, std::function<std::string()> makeText) {
  Store::AddSaveName(fileName);
  save_parts::Registered()[fileName] = [make = std::move(makeText)] {
    return Store::EncodeText(WithChecksum(make()), true);
  };
  return true;
}

bool RegisterSaveMakerW(const std::string& fileName, std::function<WString()> makeText) {
  Store::AddSaveName(fileName);
  save_parts::Registered()[fileName] = [make = std::move(makeText)] {
    return Store::EncodeTextW(WithChecksum(make()));
  };
  return true;
}

bool SaveOwnedFile(const std::string& fileName) {
  const auto owner = save_parts::Registered().find(fileName);
  if (owner == save_parts::Registered().end()) {
    LogDebug("Cannot save %s: no owner says how it is made\n", fileName.c_str());
    return false;
  }
  return save_parts::QueueSave(fileName, owner->second, false);
}

void MakeOwedSaves() {
  save_parts::WaitForQueuedSaves();
  save_parts::RetryOwedSaves(true);
}

std::vector<std::string> OwedSaves() {
  save_parts::CollectFailures();
  std::vector<std::string> names;
  for (const auto& owed : save_parts::TheLedger().owing) names.push_back(owed.first);
  return names;
}

void StartSaveWriter() { Store::StartSaveWriter(); }

bool WaitForSave(const std::string& fileName) {
  Store::WaitForSaves();
  save_parts::TheLedger().retriedThisFrame = false;  // every save settled: the owed ones may be made again
  return save_parts::CollectFailures(fileName);
}

void FinishSaves() {
  Store::StopSaveWriter();
  save_parts::CollectFailures();
  if (save_parts::TheLedger().owing.empty()) return;
  std::string names;
  for (const auto& owed : save_parts::TheLedger().owing) names += (names.empty() ? "" : ", ") + owed.first;
  LogDebug("Not saved at the end: %s could not be written\n", names.c_str());
}

void CollectSaveFailures() {
  save_parts::CollectFailures();
  save_parts::TheLedger().retriedThisFrame = false;
}

void AfterSavesLand(std::function<void(bool landed)> then) {
  save_parts::TheLedger().landingWaits.emplace_back(save_parts::TheLedger().failures, std::move(then));
  save_parts::CollectFailures();  // nothing on its way: at once
}

bool SaveWriteFailed() {
  save_parts::CollectFailures();
  return save_parts::TheLedger().writeFailed;
}

std::string UnwritableSaveTitle() { return "Progress cannot be saved"; }

std::string UnwritableSaveText(const std::string& folder) {
  return "The game cannot write its save files in " + folder +
         " (read-only, full, or a folder where a file belongs). Progress is not being kept while this lasts; the "
         "game saves it again once it can.";
}

std::string DamagedSaveTitle() { return "Saved progress could not be read"; }

std::string DamagedSaveText(const std::vector<std::string>& names, const std::vector<std::string>& kept,
                            const std::string& folder, bool partly) {
  const auto list = [](const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
      text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
  };
  const bool one = names.size() == 1;
  return list(names) + (one ? " was" : " were") + " damaged, with no earlier copy: " +
         (partly ? "what could be read is used." : (one ? "it starts afresh." : "they start afresh.")) +
         " The damaged " + (one ? "copy is" : "copies are") + " kept in " + folder + " as " + list(kept) + ".";
}

void ShowPendingSaveNotice() {
  save_parts::CollectFailures();
  save_parts::SaveLedger& l = save_parts::TheLedger();
  if ((!l.noticePending && l.setAside.empty()) || !FontsLoaded) return;
  // One notice at a time replaces the other: both, when both are due.
  std::string title, text;
  if (!l.setAside.empty()) {
    title = DamagedSaveTitle();
    text = DamagedSaveText(l.setAside, l.keptAs, SaveFolder(), l.setAsidePartly);
  }
  if (l.noticePending) {
    title = title.empty() ? UnwritableSaveTitle() : title + "; " + UnwritableSaveTitle();
    text = text.empty() ? UnwritableSaveText(SaveFolder()) : text + " " + UnwritableSaveText(SaveFolder());
  }
  l.noticePending = false;
  l.setAside.clear();
  l.keptAs.clear();
  l.setAsidePartly = false;
  ShowMessageBox(title, text);
}
