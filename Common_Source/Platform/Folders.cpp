#include "Platform/Folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <vector>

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
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

std::string ExecutableBaseName(const std::string& path) {
  if (path.empty()) return "default";
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

WString GetExecutableName() { return AsciiToWide(ExecutableBaseName(ExecutablePath())); }

std::string GetExecutableFolder() {
  std::string path = ExecutablePath();
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string MakeSaveFolder() {
  std::string base;
  if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  std::string path = base + "/Fernhollow/" + ExecutableBaseName(ExecutablePath()) + "/";
  CreateFolder(path);
  return path;
}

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
    if (lstat(full.c_str(), &st) == 0) {
      entry.isSymlink = S_ISLNK(st.st_mode);
      if (entry.isSymlink) {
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
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (!part.empty()) mkdir(part.c_str(), 0755);
    }
  }
}

std::vector<uint8_t> ReadWholeFile(const std::string& path, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buf[65536];
  size_t n;
  while (bytes.size() < maxBytes && (n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  if (bytes.size() > maxBytes) bytes.resize(maxBytes);
  return bytes;
}
