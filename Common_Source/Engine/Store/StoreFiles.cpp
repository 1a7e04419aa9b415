// The save files' own work: where a save lands (a link followed one step), the temporary file and
// rename of each save, and the batches of saves that land as one (Store.h, StoreFiles.h).
#include "Engine/Store/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Engine/Store/Store.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"

namespace {
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

Store::SaveLink Store::FollowSaveLink(const std::string& path, std::string* landing, std::string* why) {
  std::string unused;
  std::string& reason = why ? *why : unused;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return SaveLink::NotALink;
  std::string target(4096, '\0');
  const ssize_t n = readlink(path.c_str(), target.data(), target.size());
  if (n <= 0 || (size_t)n >= target.size()) {
    reason = "is a link to nothing";
    return SaveLink::Gone;
  }
  target.resize((size_t)n);
  if (target[0] != '/') target = FolderOf(path) + "/" + target;
  const size_t slash = target.find_last_of('/');
  const std::string base = target.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") {  // "x -> folder/"
    const bool there = stat(target.c_str(), &st) == 0;
    reason = !there ? "is a link to nothing" : S_ISDIR(st.st_mode) ? "is a link to a folder" : "is a link to something that is not a file";
    return there ? SaveLink::NoFile : SaveLink::Gone;
  }
  // The folder it names is walked as the player wrote it; what stands at the name there is not.
  char* real = realpath(slash == 0 ? "/" : target.substr(0, slash).c_str(), nullptr);
  const std::string folder = real ? real : "";
  free(real);
  if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    reason = "is a link to nothing";
    return SaveLink::Gone;
  }
  // Whoever may write that folder may put anything at the name: a save there would go wherever
  // they point it. The save folder's own rule (Platform/Folders.cpp); a sticky folder keeps others'
  // hands off the names it holds.
  if (st.st_uid != geteuid()) {
    reason = "is a link into " + folder + ", which belongs to another user";
    return SaveLink::Unsafe;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) {
    reason = "is a link into " + folder + ", which other users can write";
    return SaveLink::Unsafe;
  }
  const std::string named = (folder == "/" ? "" : folder) + "/" + base;
  if (landing) *landing = named;
  if (lstat(named.c_str(), &st) != 0) {
    reason = "is a link to nothing";
    return SaveLink::Gone;
  }
  if (S_ISREG(st.st_mode)) return SaveLink::File;
  if (S_ISLNK(st.st_mode)) {
    reason = "is a link to a link";
    return SaveLink::LinkThere;
  }
  reason = S_ISDIR(st.st_mode) ? "is a link to a folder" : "is a link to something that is not a file";
  return SaveLink::NoFile;
}

namespace store_files {
bool LandingPath(const std::string& path, std::string& landing, std::string& why) {
  std::string named;
  switch (Store::FollowSaveLink(path, &named, &why)) {
    case Store::SaveLink::NotALink:
      landing = path;
      return true;
    case Store::SaveLink::File:
    case Store::SaveLink::LinkThere:  // replaced by the save's rename, never followed
      landing = named;
      return true;
    default:
      return false;
  }
}

namespace {
// A temporary file beside `target` holding the bytes, synced; its path, or "" (nothing left).
std::string WriteTemp(const std::string& target, const void* bytes, size_t count, bool hooked) {
  std::string temp = target + ".saving-XXXXXX";  // IsSaveTempName knows this pattern
  int fd = mkostemp(temp.data(), O_CLOEXEC);  // no child started meanwhile inherits it
  if (fd < 0) {
    LogDebug("Store: cannot create a temporary file for %s\n", target.c_str());
    return std::string();
  }
  bool ok = !hooked || Store::SaveStepAllowed(Store::SaveStep::Write);
  const char* p = static_cast<const char*>(bytes);
  size_t left = ok ? count : 0;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= (size_t)n;
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return std::string();
  }
  return temp;
}

// The temporary file renamed over its target; on failure it is removed, or kept for a batch whose
// record names it.
bool Land(const std::string& temp, const std::string& target, bool hooked, bool keepTemp = false) {
  if ((!hooked || Store::SaveStepAllowed(Store::SaveStep::Rename)) && std::rename(temp.c_str(), target.c_str()) == 0) {
    NoteChangedFolder(target);
    return true;
  }
  if (!keepTemp) ::unlink(temp.c_str());
  return false;
}

void SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

// The checksum ending a batch record (FNV-1a of the lines before it).
uint32_t RecordSum(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}
// Lines "TEMP<tab>TARGET", each with '\\', tab and newline escaped; an older version wrote them
// bare, under the head without the "2".
constexpr char kRecordHead[] = "pebblequest save batch 2\n";
constexpr char kBareRecordHead[] = "pebblequest save batch\n";

std::string EscapeName(const std::string& name) {
  std::string out;
  for (char c : name) out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : std::string(1, c);
  return out;
}
bool UnescapeName(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    if (text[i] == '\\') out += '\\';
    else if (text[i] == 't') out += '\t';
    else if (text[i] == 'n') out += '\n';
    else return false;
  }
  return true;
}

// A temporary file of this batch's making for `target`: its name with the mark, beside it.
bool IsTempOf(const std::string& temp, const std::string& target) {
  const size_t slash = temp.find_last_of('/');
  return !target.empty() && temp.size() == target.size() + 14 && temp.compare(0, target.size(), target) == 0 &&
         Store::IsSaveTempName(slash == std::string::npos ? temp : temp.substr(slash + 1));
}

// The renames a batch left undone, with its record, which stays until they have landed.
struct PendingRename {
  std::string temp, target;
  bool told = false;
};
struct PendingBatch {
  std::string recordPath;
  std::vector<PendingRename> renames;
};
std::mutex g_pendingMutex;
PendingBatch& Pending() {
  static auto* pending = new PendingBatch;  // never destroyed, as the hook
  return *pending;
}

// Under g_pendingMutex: once nothing is left to land, the record goes.
void ClosePendingIfDone() {
  PendingBatch& p = Pending();
  if (p.recordPath.empty() || !p.renames.empty()) return;
  Store::SyncChangedFolders();
  if (Store::SaveStepAllowed(Store::SaveStep::BatchDone)) ::unlink(p.recordPath.c_str());
  p.recordPath.clear();
}

// A newer save of `target` lands next: the older text a pending batch holds for it goes first.
void DropPendingFor(const std::string& target) {
  const std::lock_guard<std::mutex> lock(g_pendingMutex);
  auto& renames = Pending().renames;
  for (auto it = renames.begin(); it != renames.end();) {
    if (it->target != target) {
      ++it;
      continue;
    }
    ::unlink(it->temp.c_str());
    it = renames.erase(it);
  }
  ClosePendingIfDone();
}

// Something other than a regular file standing at the record's name (a folder, a fifo, a link)
// would fail every batch: it is moved aside to the first free "saves.batch.bad" name, as anything
// at a save's name that is no file is. False when it stays.
bool ClearRecordName(const std::string& recordPath) {
  struct stat st {};
  if (lstat(recordPath.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  const char* what = S_ISDIR(st.st_mode) ? "a folder" : S_ISLNK(st.st_mode) ? "a link" : "something that is not a file";
  for (int n = 1; n <= 5; ++n) {
    const std::string aside = recordPath + (n == 1 ? ".bad" : ".bad." + std::to_string(n));
    struct stat taken {};
    if (lstat(aside.c_str(), &taken) == 0) continue;
    if (std::rename(recordPath.c_str(), aside.c_str()) != 0) break;
    NoteChangedFolder(aside);
    LogDebug("Store: %s is %s where the record of saves made together belongs; kept as %s\n", recordPath.c_str(), what,
             aside.substr(aside.find_last_of('/') + 1).c_str());
    return true;
  }
  LogDebug("Store: %s is %s where the record of saves made together belongs, and cannot be moved aside; the saves "
           "made together are not saved until it is gone\n",
           recordPath.c_str(), what);
  return false;
}

// The files the game's saves that are links name (one step), in the save folder `root` and in its
// real sub-folders (a folder link is never walked).
void SaveLinkLandings(const std::string& root, const std::string& sub, std::vector<std::string>& out) {
  ListDirectory(root + sub, [&](const DirEntry& item) {
    if (item.isFolder) SaveLinkLandings(root, sub + item.name + "/", out);
    if (!item.isSymlink || !Store::IsOwnSaveName(sub + item.name)) return;
    std::string landing;
    const Store::SaveLink link = Store::FollowSaveLink(root + sub + item.name, &landing);
    if (link == Store::SaveLink::File || link == Store::SaveLink::LinkThere) out.push_back(landing);
  });
}

// A path a batch record may rename onto: one of the game's saves in the save folder `home` (every
// folder on the way a real one, never a link), or the file one of their links names.
bool IsBatchTarget(const std::string& home, const std::string& named, const std::vector<std::string>& landings) {
  if (named.empty()) return false;
  // A link's file kept in the save folder itself is named by its path there.
  const std::string full = named[0] == '/' ? named : home + named;
  if (std::find(landings.begin(), landings.end(), full) != landings.end()) return true;
  if (named[0] == '/') return false;
  if (!Store::IsOwnSaveName(named) || Store::LookupKey(named).rfind(Store::kBatchRecordName, 0) == 0) return false;
  std::string path = home;
  for (size_t from = 0;;) {
    const size_t slash = named.find('/', from);
    const std::string part = named.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    path += part;
    if (!IsRealFolder(path)) return false;
    path += '/';
    from = slash + 1;
  }
}
}  // namespace

bool IsPendingTemp(const std::string& path) {
  const std::lock_guard<std::mutex> lock(g_pendingMutex);
  const auto& renames = Pending().renames;
  return std::any_of(renames.begin(), renames.end(), [&](const PendingRename& r) { return r.temp == path; });
}

bool BatchPending() {
  const std::lock_guard<std::mutex> lock(g_pendingMutex);
  return !Pending().recordPath.empty();
}

void CompletePendingBatch() {
  const std::lock_guard<std::mutex> lock(g_pendingMutex);
  PendingBatch& p = Pending();
  if (p.recordPath.empty()) return;
  int landed = 0;
  for (auto it = p.renames.begin(); it != p.renames.end();) {
    struct stat st {};
    if (lstat(it->temp.c_str(), &st) != 0) {  // landed since, or dropped
      it = p.renames.erase(it);
    } else if (Land(it->temp, it->target, true, true)) {
      ++landed;
      it = p.renames.erase(it);
    } else {
      if (!it->told) LogDebug("Store: cannot complete the save of %s yet; tried again before the next save\n", it->target.c_str());
      it->told = true;
      ++it;
    }
  }
  if (landed) LogDebug("Store: completed the saves of a batch left open (%d files)\n", landed);
  ClosePendingIfDone();
}

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t count, bool hooked) {
  CompletePendingBatch();
  std::string target, why;
  if (!LandingPath(path, target, why)) {
    LogDebug("Store: %s %s: not saved, the link is kept\n", path.c_str(), why.c_str());
    return false;
  }
  DropPendingFor(target);
  const std::string temp = WriteTemp(target, bytes, count, hooked);
  const bool ok = !temp.empty() && Land(temp, target, hooked);
  if (!ok) LogDebug("Store: failed to write %s\n", path.c_str());
  return ok;
}

void WriteBatch(std::vector<BatchFile>& files, const std::string& recordPath) {
  struct Landing {
    std::string temp, target;
    BatchFile* file;  // null for a rename an earlier batch left
    bool copy;
  };
  CompletePendingBatch();
  std::vector<Landing> landings;
  bool ok = true;
  for (BatchFile& f : files) {
    f.landed = f.copyLanded = false;
    std::string target, why;
    if (!LandingPath(f.path, target, why)) {
      LogDebug("Store: %s %s: not saved, the link is kept\n", f.path.c_str(), why.c_str());
      ok = false;
      break;
    }
    const std::string temp = WriteTemp(target, f.bytes->data(), f.bytes->size(), true);
    if (temp.empty()) {
      LogDebug("Store: failed to write %s\n", f.path.c_str());
      ok = false;
      break;
    }
    landings.push_back({temp, target, &f, false});
    if (f.copyPath.empty() || !LandingPath(f.copyPath, target, why)) continue;
    const std::string copyTemp = WriteTemp(target, f.bytes->data(), f.bytes->size(), false);
    if (!copyTemp.empty()) landings.push_back({copyTemp, target, &f, true});
  }
  // Renames an earlier batch left undone, of files this one does not save again, go on in its record.
  std::vector<std::string> dropped;
  {
    const std::lock_guard<std::mutex> lock(g_pendingMutex);
    for (const PendingRename& r : Pending().renames) {
      const bool again = std::any_of(landings.begin(), landings.end(), [&](const Landing& l) { return l.target == r.target; });
      if (again) dropped.push_back(r.temp);
      else if (ok) landings.push_back({r.temp, r.target, nullptr, false});
    }
  }
  if (ok) ok = ClearRecordName(recordPath);
  // Paths in the save folder are kept relative to it, so a folder copied or moved whole still
  // completes; a file a link names elsewhere is kept by its full path.
  const std::string home = recordPath.substr(0, recordPath.find_last_of('/') + 1);
  const auto named = [&home](const std::string& path) {
    return EscapeName(!home.empty() && path.compare(0, home.size(), home) == 0 ? path.substr(home.size()) : path);
  };
  std::string record = kRecordHead;
  for (const Landing& l : landings) record += named(l.temp) + "\t" + named(l.target) + "\n";
  // The record, and the temporary files it names, on disk before any rename.
  if (ok) ok = Store::SaveStepAllowed(Store::SaveStep::BatchRecord);
  if (ok) {
    record += "end " + std::to_string(RecordSum(record)) + "\n";
    const std::string temp = WriteTemp(recordPath, record.data(), record.size(), false);
    ok = !temp.empty() && std::rename(temp.c_str(), recordPath.c_str()) == 0;
    if (!ok && !temp.empty()) ::unlink(temp.c_str());
    if (!ok) LogDebug("Store: cannot write the batch record %s\n", recordPath.c_str());
  }
  if (!ok) {
    for (const Landing& l : landings)
      if (l.file) ::unlink(l.temp.c_str());
    return;
  }
  {
    // The record names this batch's texts now: the older ones of the same files go, and what was
    // left undone is this batch's to land.
    const std::lock_guard<std::mutex> lock(g_pendingMutex);
    for (const std::string& temp : dropped) ::unlink(temp.c_str());
    Pending() = PendingBatch();
  }
  std::vector<std::string> synced;
  for (const std::string& path : [&] {
         std::vector<std::string> all{recordPath};
         for (const Landing& l : landings) all.push_back(l.target);
         return all;
       }()) {
    const std::string folder = FolderOf(path);
    if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
    synced.push_back(folder);
    SyncFolderOf(path);
  }
  PendingBatch left{recordPath, {}};
  for (const Landing& l : landings) {
    // A rename that fails keeps its temporary file and the record: tried again before the next
    // save, or at the next start, so the batch still lands whole.
    const bool landed = Land(l.temp, l.target, !l.copy, true);
    if (l.file) (l.copy ? l.file->copyLanded : l.file->landed) = landed;
    if (!landed) {
      LogDebug("Store: cannot rename %s into place yet; the batch record is kept until it lands\n", l.target.c_str());
      left.renames.push_back({l.temp, l.target, true});
    }
  }
  Store::SyncChangedFolders();
  if (!left.renames.empty()) {
    const std::lock_guard<std::mutex> lock(g_pendingMutex);
    Pending() = std::move(left);
    return;
  }
  // Left unsynced: a record that reappears after a power loss names no temporary file any more.
  if (Store::SaveStepAllowed(Store::SaveStep::BatchDone)) ::unlink(recordPath.c_str());
}

void CompleteCutBatch(const std::string& recordPath) {
  struct stat st {};
  if (lstat(recordPath.c_str(), &st) != 0 || !ClearRecordName(recordPath) || lstat(recordPath.c_str(), &st) != 0) return;
  std::vector<uint8_t> bytes;
  const bool regular = S_ISREG(st.st_mode) && ReadRegularFile(recordPath, 1u << 20, bytes) == FileRead::Ok;
  const std::string text(bytes.begin(), bytes.end());
  const bool bare = text.compare(0, sizeof kBareRecordHead - 1, kBareRecordHead) == 0;
  const size_t headSize = bare ? sizeof kBareRecordHead - 1 : sizeof kRecordHead - 1;
  const size_t endAt = text.rfind("end ");
  bool whole = regular && (bare || text.compare(0, headSize, kRecordHead) == 0) && endAt != std::string::npos &&
               endAt >= headSize && text[endAt - 1] == '\n' &&
               text.substr(endAt) == "end " + std::to_string(RecordSum(text.substr(0, endAt))) + "\n";
  const std::string home = recordPath.substr(0, recordPath.find_last_of('/') + 1);
  std::vector<std::pair<std::string, std::string>> pairs;  // as the record names them
  for (size_t at = headSize; whole && at < endAt;) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t tab = line.find('\t');
    std::string temp, target;
    if (tab == std::string::npos) {
      whole = false;
    } else if (bare) {
      temp = line.substr(0, tab);
      target = line.substr(tab + 1);
    } else {
      whole = UnescapeName(line.substr(0, tab), temp) && UnescapeName(line.substr(tab + 1), target);
    }
    if (whole && !IsTempOf(temp, target)) whole = false;
    if (whole) pairs.emplace_back(temp, target);
  }
  int completed = 0;
  PendingBatch left{recordPath, {}};
  if (whole) {
    std::vector<std::string> landings;
    SaveLinkLandings(home, "", landings);
    const auto full = [&home](const std::string& path) { return path[0] == '/' ? path : home + path; };
    for (const auto& [temp, target] : pairs) {
      if (lstat(full(temp).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (!IsBatchTarget(home, target, landings)) {
        LogDebug("Store: the batch record names %s, which is none of the game's saves; left alone\n", full(target).c_str());
        continue;
      }
      if (std::rename(full(temp).c_str(), full(target).c_str()) == 0) {
        NoteChangedFolder(full(target));
        ++completed;
      } else {
        LogDebug("Store: cannot complete the save of %s: %s; tried again before the next save\n", full(target).c_str(),
                 strerror(errno));
        left.renames.push_back({full(temp), full(target), true});
      }
    }
  }
  if (completed) {
    LogDebug("Store: completed the saves of a batch cut short (%d files)\n", completed);
    Store::SyncChangedFolders();
  }
  if (!whole) LogDebug("Store: the batch record %s does not read; removed, its files stay as they were\n", recordPath.c_str());
  if (!left.renames.empty()) {
    const std::lock_guard<std::mutex> lock(g_pendingMutex);
    Pending() = std::move(left);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(g_pendingMutex);
    if (Pending().recordPath == recordPath) Pending() = PendingBatch();
  }
  ::unlink(recordPath.c_str());
  NoteChangedFolder(recordPath);
}
}  // namespace store_files
