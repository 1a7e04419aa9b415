#include "Platform/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
int g_lockFile = -1;  // open until the process ends: its end releases the lock

const char* KindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISFIFO(st.st_mode)) return "a fifo";
  if (S_ISDIR(st.st_mode)) return "a folder";
  return "not a regular file";
}
}  // namespace

SaveFolderLock LockSaveFolder(const std::string& folder, std::string& why) {
  why.clear();
  const std::string path = folder + kSaveFolderLockName;
  constexpr int kSafe = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | kSafe, 0600);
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
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return SaveFolderLock::InUse;
    why = path + " cannot be locked (" + std::strerror(error) + ")";
    return SaveFolderLock::Unavailable;
  }
  ReleaseSaveFolderLock();  // a lock of another folder (tests)
  g_lockFile = fd;
  return SaveFolderLock::Held;
}

void ReleaseSaveFolderLock() {
  if (g_lockFile >= 0) close(g_lockFile);
  g_lockFile = -1;
}
