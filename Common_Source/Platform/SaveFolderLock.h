#pragma once
// One running copy per save folder. The game holds an advisory lock (flock) on the save folder
// itself for as long as it runs: no name in the folder can stand in for it and no file deleted
// there lets it go. The kernel drops it when the process ends, however it ends, so a crash never
// leaves a stale lock behind. The file "game.lock" is locked too, for older copies of the game,
// which know only that one.
#include <string>

enum class SaveFolderLock {
  Held,         // this process holds it until it ends
  InUse,        // another process holds it; nothing in the folder was changed
  Unavailable,  // no lock could be had (`why` says why); the caller runs on
};

// Takes the lock of `folder` (ending with "/"). The folder is opened as a folder only and closed
// on exec, so no helper process started later keeps it. Held may come with a `why` too: what kept
// "game.lock" from being locked (older copies are not kept out). Where a folder cannot be locked
// (a file system without flock on folders), "game.lock" alone is the lock, as it was.
// "game.lock" is made empty (mode 0600) when missing, never opened through a link nor waited on
// as a fifo; in a folder that cannot be written an existing one is locked as read.
SaveFolderLock LockSaveFolder(const std::string& folder, std::string& why);
// Lets the lock go (tests; the game keeps it to its end).
void ReleaseSaveFolderLock();

// The older copies' lock file's name in the save folder.
constexpr const char* kSaveFolderLockName = "game.lock";
