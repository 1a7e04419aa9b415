#pragma once
// One running copy per save folder. The game holds an advisory lock (flock) on the file
// "game.lock" in its save folder for as long as it runs; the kernel drops it when the process
// ends, however it ends, so a crash never leaves a stale lock behind.
#include <string>

enum class SaveFolderLock {
  Held,         // this process holds it until it ends
  InUse,        // another process holds it; nothing in the folder was changed
  Unavailable,  // no lock could be had (`why` says what stands there); the caller runs on
};

// Takes the lock of `folder` (ending with "/"). The file is made empty (mode 0600) when missing,
// never opened through a link nor waited on as a fifo, and closed on exec, so no helper process
// started later keeps it; in a folder that cannot be written an existing one is locked as read.
SaveFolderLock LockSaveFolder(const std::string& folder, std::string& why);
// Lets the lock go (tests; the game keeps it to its end).
void ReleaseSaveFolderLock();

// The lock file's name in the save folder.
constexpr const char* kSaveFolderLockName = "game.lock";
