#include "Platform/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Open until the process ends: its end releases the locks.
int g_folder = -1;
int g_lockFile = -1;

const char* KindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISFIFO(st.st_mode)) return "a fifo";
  if (S_ISDIR(st.st_mode)) return "a folder";
  return "not a regular file";
}

// Locks `fd` (closed unless held). `what` names it in `why`.
SaveFolderLock Take(int fd, const std::string& what, std::string& why) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return SaveFolderLock::Held;
  const int error = errno;
  close(fd);
  if (error == EWOULDBLOCK) return SaveFolderLock::InUse;
  why = what + " cannot be locked (" + std::strerror(error) + ")";
  return SaveFolderLock::Unavailable;
}

SaveFolderLock LockFolder(const std::string& folder, int& fd, std::string& why) {
  fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = folder + " cannot be opened (" + std::strerror(errno) + ")";
    return SaveFolderLock::Unavailable;
  }
  return Take(fd, folder, why);
}

// The older copies' lock, "game.lock": nothing at its name is followed or waited on.
SaveFolderLock LockFile(const std::string& folder, int& fd, std::string& why) {
  const std::string path = folder + kSaveFolderLockName;
  constexpr int kSafe = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  fd = open(path.c_str(), O_RDWR | O_CREAT | kSafe, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT))
    fd = open(path.c_str(), O_RDONLY | kSafe);  // a lock needs no write
  if (fd < 0) {
    const int error = errno;
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      why = path + " is " + KindOf(st);
    else
      why = path + " cannot be opened (" + std::strerror(error) + ")";
    return SaveFolderLock::Unavailable;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = path + " is " + KindOf(st);
    close(fd);
    return SaveFolderLock::Unavailable;
  }
  return Take(fd, path, why);
}
}  // namespace

SaveFolderLock LockSaveFolder(const std::string& folder, std::string& why) {
  why.clear();
  int folderFd = -1, fileFd = -1;
  std::string folderWhy, fileWhy;
  const SaveFolderLock onFolder = LockFolder(folder, folderFd, folderWhy);
  if (onFolder == SaveFolderLock::InUse) return SaveFolderLock::InUse;
  // Taken after the folder's, so a copy that finds the folder held never touches the file.
  const SaveFolderLock onFile = LockFile(folder, fileFd, fileWhy);
  const auto closeHeld = [&] {
    if (onFolder == SaveFolderLock::Held) close(folderFd);
    if (onFile == SaveFolderLock::Held) close(fileFd);
  };
  if (onFile == SaveFolderLock::InUse) {  // an older copy runs there
    closeHeld();
    return SaveFolderLock::InUse;
  }
  if (onFolder != SaveFolderLock::Held && onFile != SaveFolderLock::Held) {
    why = folderWhy + "; " + fileWhy;
    return SaveFolderLock::Unavailable;
  }
  ReleaseSaveFolderLock();  // a lock of another folder (tests)
  if (onFolder == SaveFolderLock::Held) g_folder = folderFd;
  if (onFile == SaveFolderLock::Held) g_lockFile = fileFd;
  if (onFolder != SaveFolderLock::Held)
    why = folderWhy + "; " + kSaveFolderLockName + " alone keeps other copies out";
  else if (onFile != SaveFolderLock::Held)
    why = fileWhy + "; older copies of the game on this folder would not be kept out";
  return SaveFolderLock::Held;
}

void ReleaseSaveFolderLock() {
  if (g_folder >= 0) close(g_folder);
  if (g_lockFile >= 0) close(g_lockFile);
  g_folder = g_lockFile = -1;
}
