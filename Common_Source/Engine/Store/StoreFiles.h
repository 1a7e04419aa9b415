#pragma once
// What the store's file tree (Store.cpp) and its save writer (SaveWriter.cpp) share.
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

// Where a child keyed `key` stands among a folder's children, kept in key order.
std::vector<std::unique_ptr<Store::Entry>>::iterator ChildLowerBound(Store::Entry* folder, const std::string& key);

// Where a save of `path` lands: the file a link standing there names, when it names a regular file
// (the player's choice: the link stays); else `path` itself.
std::string LandingPath(const std::string& path);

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
// removed alone (its temporary files go with the other leftovers).
void CompleteCutBatch(const std::string& recordPath);

}  // namespace store_files
