#pragma once
// What the store's file tree (Store.cpp), its save files' work (StoreFiles.cpp) and its save writer
// (SaveWriter.cpp) share.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Store/Store.h"

namespace store_files {

// The test seam and the changed folders are shared with the save writer's thread. Never
// destroyed: an exit() waits for the writer (DrainSaveWriterAtExit), which may use them until then.
extern std::mutex g_hookMutex, g_foldersMutex;
std::function<bool(Store::SaveStep)>& FaultHook();
// Folders a rename changed since the last sync.
std::vector<std::string>& ChangedFolders();
void NoteChangedFolder(const std::string& path);

// A folder itself, not a link to one.
bool IsRealFolder(std::string path);

// Where a child keyed `key` stands among a folder's children, kept in key order.
std::vector<std::unique_ptr<Store::Entry>>::iterator ChildLowerBound(Store::Entry* folder, const std::string& key);

// Where a save of `path` lands (`landing`): the file a link standing there names, one step
// (Store::FollowSaveLink: the link stays, and a link found there is replaced); else `path` itself.
// False, with `why`, for a link that cannot be saved through (naming nothing, a folder, or into a
// folder others can write): the save is refused and the link kept.
bool LandingPath(const std::string& path, std::string& landing, std::string& why);

// Write beside the target and rename over it: a crash or a full disk mid-save leaves the previous
// file as it was. `hooked`: the test seam may fail the steps. A link at `path` naming a regular
// file is written through: the temporary file and the rename are beside the file it names.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t count, bool hooked);

// A file of a batch: written with the others, so that a kill at any moment leaves all of them
// new or all old (WriteBatch).
struct BatchFile {
  std::string path;      // the file
  std::string copyPath;  // its copy, or empty
  const std::string* bytes = nullptr;
  bool landed = false, copyLanded = false;
};
// Every file and copy written to its temporary file and synced, then the batch record naming them
// (`recordPath`, written as a save is) and the folders synced, then the renames, a folder sync and
// the record removed. A failure before the record leaves every file as it was (none landed); a
// copy that cannot be written is left out. A start finding the record completes the renames
// (CompleteCutBatch).
void WriteBatch(std::vector<BatchFile>& files, const std::string& recordPath);
// At start, before anything reads the save folder: the renames of a batch cut short after its
// record was written are completed, and the record removed. A record that does not read whole is
// removed alone (its temporary files go with the other leftovers). Only renames onto the game's
// own saves in the save folder (never through a folder link), or onto the file one of their
// links names, are done. Something other than a file at the record's name is set aside.
void CompleteCutBatch(const std::string& recordPath);
// A batch some of whose renames failed keeps its record and those temporary files: the renames
// are tried again before the next save (and at a wait for the saves, and at start) until every
// one has landed, when the record goes. A newer save of one of those files drops its older text.
bool BatchPending();
void CompletePendingBatch();
// A temporary file such a batch still has to rename (not a leftover to remove).
bool IsPendingTemp(const std::string& path);

}  // namespace store_files
