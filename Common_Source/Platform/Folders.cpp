/*
 * Finds and makes the game's folders and reads files for the platform layer. SaveFolderFor picks
 * the save path from the environment; MakeSaveFolder creates it directly, or under /tmp only
 * through MakePrivateFolders, which walks each part from an open descriptor and checks owner and
 * mode before going on. ReadRegularFile opens without blocking and refuses anything that is not a
 * regular file or is too large; ReadWholeFile wraps it and logs the refusals. DataFolder and
 * SaveFolder hand out function-local strings that start-up code assigns to.
 */
#include "Platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Log.h"
#include "Platform/StringConv.h"

std::string& DataFolder() {
  static std::string folder;
  return folder;
}

std::string& SaveFolder() {
  static std::string folder;
  return folder;
}

static std::string ExecutablePath() {
  char buf[4096];
  // readlink writes no terminator, so one byte is kept for it; a failure or empty result gives "",
  // which ExecutableBaseName turns into "default".
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

std::string ExecutableBaseName(const std::string& path) {
  if (path.empty()) return "default";
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // kept: "/opt/game/run.x86_64" becomes "run.x86_64", then "run".
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

WString GetExecutableName() { return AsciiToWide(ExecutableBaseName(ExecutablePath())); }

std::string GetExecutableFolder() {
  std::string path = ExecutablePath();
  size_t slash = path.find_last_of('/');
  // The slash is kept: "/opt/game/run" gives "/opt/game/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[4096];
  // A failed getcwd falls back to "/".
  std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
  if (cwd.back() != '/') cwd += '/';
  return cwd + path;
}

std::string SaveFolderFor(const char* xdgDataHome, const char* home, const std::string& exeBase, bool& fellBack) {
  std::string base;
  fellBack = false;
  // An empty variable counts as unset: with XDG_DATA_HOME empty, HOME "/home/u" and exeBase "run",
  // the result is "/home/u/.local/share/Fernhollow/run/".
  if (xdgDataHome && *xdgDataHome) {
    base = xdgDataHome;
  } else if (home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
    fellBack = true;
  }
  return AbsolutePath(base + "/Fernhollow/" + exeBase + "/");
}

bool MakePrivateFolders(const std::string& base, const std::vector<std::string>& parts, std::string& why) {
  why.clear();
  // The base is opened first; every part after it is made and opened relative to the descriptor of
  // the folder before it.
  int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    why = base + ": " + strerror(errno);
    return false;
  }
  std::string path = base;
  for (const std::string& part : parts) {
    // The path is built only for the messages in `why`.
    path += (path.empty() || path.back() == '/' ? "" : "/") + part;
    // Each step from the folder opened before it, so nothing swapped in between is walked into.
    if (part.empty() || part.find('/') != std::string::npos || part == "." || part == "..") {
      why = path + " is not a folder name";
    } else if (mkdirat(dir, part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot make " + path + ": " + strerror(errno);
    }
    // O_NOFOLLOW fails on a link at the name and O_DIRECTORY on anything that is not a folder, so
    // the fstatat below only picks the message.
    const int next = why.empty() ? openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    struct stat st {};
    if (why.empty() && next < 0) {
      // errno is saved before fstatat can overwrite it.
      const int error = errno;
      const bool there = fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      why = there && S_ISLNK(st.st_mode)  ? path + " is a link"
            : there && !S_ISDIR(st.st_mode) ? path + " is not a folder"
                                            : "cannot open " + path + ": " + strerror(error);
    } else if (why.empty() && fstat(next, &st) != 0) {
      why = path + ": " + strerror(errno);
    } else if (why.empty() && st.st_uid != geteuid()) {
      why = path + " belongs to another user";
    } else if (why.empty() && (st.st_mode & (S_IWGRP | S_IWOTH))) {
      why = path + " can be written by other users";
    } else if (why.empty() && (st.st_mode & 077) && fchmod(next, 0700) != 0) {
      why = path + " cannot be closed to other users: " + strerror(errno);
    }
    ::close(dir);
    if (!why.empty()) {
      if (next >= 0) ::close(next);
      return false;
    }
    dir = next;
  }
  ::close(dir);
  return true;
}

std::string MakeSaveFolder(std::string* refused) {
  bool fellBack = false;
  const std::string exeBase = ExecutableBaseName(ExecutablePath());
  std::string path = SaveFolderFor(getenv("XDG_DATA_HOME"), getenv("HOME"), exeBase, fellBack);
  // Outside /tmp the folder is made without checks; CreateFolder's failures are not reported and
  // the path is returned anyway.
  if (!fellBack) {
    CreateFolder(path);
    return path;
  }
  // The shared temporary folder: anyone may have put something at these names first.
  std::string why;
  // "/tmp" itself must already exist; only the two parts under it are made.
  if (!MakePrivateFolders("/tmp", {"Fernhollow", exeBase}, why)) {
    LogDebug("Save folder: neither XDG_DATA_HOME nor HOME is set, and %s; this run saves nothing\n", why.c_str());
    if (refused) *refused = why;
    return {};
  }
  LogDebug("Save folder: neither XDG_DATA_HOME nor HOME is set; saving to %s\n", path.c_str());
  return path;
}

// Entries are gathered and sorted before any visitor runs, so the order does not depend on readdir
// and the folder is already closed during the visits.
void ListDirectory(const std::string& folder, const std::function<void(const DirEntry&)>& visitor) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<DirEntry> entries;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = name;
    struct stat st {};
    std::string full = folder + "/" + name;
    // When lstat fails both flags stay false and the entry is still listed.
    if (lstat(full.c_str(), &st) == 0) {
      entry.isSymlink = S_ISLNK(st.st_mode);
      if (entry.isSymlink) {
        // A link whose target cannot be stat'ed, or is a folder, is left out of the list.
        struct stat target {};
        // A link to a file is read like a file; a link to a folder is never followed.
        if (stat(full.c_str(), &target) != 0 || S_ISDIR(target.st_mode)) continue;
      } else {
        entry.isFolder = S_ISDIR(st.st_mode);
      }
    }
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  for (const DirEntry& e : entries) visitor(e);
}

void CreateFolder(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  // Every prefix ending before a "/", and the whole path, is made in turn: "a/b/c" makes "a",
  // "a/b", "a/b/c"; starting at 1 skips the empty prefix of an absolute path, and mkdir errors
  // (such as an existing folder) are ignored.
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (!part.empty()) mkdir(part.c_str(), 0755);
    }
  }
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  out.clear();
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Only ENOENT and ENOTDIR count as Missing; any other open error, such as a denied permission,
  // is Failed.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  struct stat st {};
  FileRead result = FileRead::Ok;
  if (fstat(fd, &st) != 0) {
    result = FileRead::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    result = FileRead::NotRegular;
  } else if ((uint64_t)st.st_size > maxBytes) {
    result = FileRead::TooLarge;
  } else {
    out.resize((size_t)st.st_size);
    size_t got = 0;
    while (got < out.size()) {
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      // An interrupted read is retried; 0 (end of file) or an error stops the loop.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += (size_t)n;
    }
    // A file that shrank while being read keeps what was there; one that fails is refused.
    if (got < out.size()) out.resize(got);
    if (got == 0 && st.st_size > 0) result = FileRead::Failed;
  }
  ::close(fd);
  // Any result other than Ok leaves `out` empty.
  if (result != FileRead::Ok) out.clear();
  return result;
}

const char* FileReadText(FileRead result) {
  switch (result) {
    case FileRead::Ok: return "read";
    case FileRead::Missing: return "missing";
    case FileRead::NotRegular: return "not a regular file";
    case FileRead::TooLarge: return "too large";
    case FileRead::Failed: return "unreadable";
  }
  // Reached only for a value outside the enum.
  return "unreadable";
}

std::vector<uint8_t> ReadWholeFile(const std::string& path, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  FileRead result = ReadRegularFile(path, maxBytes, bytes);
  // Missing is not logged; every result but Ok returns an empty vector.
  if (result != FileRead::Ok && result != FileRead::Missing) LogDebug("Cannot read %s: %s\n", path.c_str(), FileReadText(result));
  return bytes;
}

bool IsNonEmptyFolder(const std::string& path) {
  // opendir follows links, so a link to a folder is read; an unopenable path gives false.
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  bool any = false;
  while (dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
      any = true;
      break;
    }
  }
  closedir(dir);
  return any;
}
