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

// Write beside the target and rename over it: a crash or a full disk mid-save leaves the previous
// file as it was. `hooked`: the test seam may fail the steps.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t count, bool hooked);

}  // namespace store_files
