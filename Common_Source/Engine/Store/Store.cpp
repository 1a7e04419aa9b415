/*
 * Indexes two folder trees, the data folder and the save folder, as Entry nodes whose children are
 * kept sorted by lower-cased key. A flat index_ of every file is sorted the same way, so a name is
 * found by its last path part alone, case-insensitively, with the language variant tried first.
 * Files are loaded on demand and unloaded again after text reads, checked against a cksum data
 * list, and written atomically through store_files. Init must run before anything else: it waits
 * for queued saves, completes a cut batch, removes stale temporaries and scans both roots; writes
 * before it are refused.
 */
#include "Engine/Store/Store.h"
#include "Engine/Store/StoreFiles.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "Engine/Store/Language.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"


namespace store_files {
// The test seam and the changed folders are shared with the save writer's thread. Never
// destroyed: an exit() waits for the writer (DrainSaveWriterAtExit), which may use them until then.
std::mutex g_hookMutex, g_foldersMutex;
std::function<bool(Store::SaveStep)>& FaultHook() {
  static auto* hook = new std::function<bool(Store::SaveStep)>;
  return *hook;
}

// Folders a rename changed since the last sync.
std::vector<std::string>& ChangedFolders() {
  static auto* folders = new std::vector<std::string>;
  return *folders;
}
// Records the folder of path once for the next SyncChangedFolders: "a/b" gives "a", "x" gives ".",
// "/x" gives "/", and "save//x" gives "save" because the run of slashes before the last part is
// skipped.
void NoteChangedFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  while (slash != std::string::npos && slash > 0 && path[slash - 1] == '/') --slash;  // "save//x"
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::lock_guard<std::mutex> lock(g_foldersMutex);
  auto& folders = ChangedFolders();
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

namespace {
bool KeyLess(const std::unique_ptr<Store::Entry>& e, const std::string& key) { return e->key < key; }
}  // namespace

// Where key sits, or would be inserted, among a folder's children, which every insertion keeps
// sorted by key so this binary search holds.
std::vector<std::unique_ptr<Store::Entry>>::iterator ChildLowerBound(Store::Entry* folder, const std::string& key) {
  return std::lower_bound(folder->children.begin(), folder->children.end(), key, KeyLess);
}

// True only for a directory that is not a symlink; path is taken by value so the trimming stays
// local.
bool IsRealFolder(std::string path) {
  // A trailing '/' would make lstat follow a link.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace store_files

// ---- Entry ----

std::string Store::Entry::FullPath() const {
  // Only a root has no parent, and Init sets its name to the full folder path; a folder adds a
  // trailing '/', so root "save", folder "levels" and file "a.lvl" give "save/levels/a.lvl".
  if (!parent) return name;
  std::string path = parent->FullPath();
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  if (!isFile) path += '/';
  return path;
}

bool Store::Entry::Load(size_t maxBytes) {
  if (!isFile) return false;
  // Bytes already loaded are kept, so an empty file is read again on every call.
  if (!data.empty()) return true;
  const Entry* root = this;
  while (root->parent) root = root->parent;
  // A file under the save root may still be queued for writing, so pending saves land before it is
  // read.
  if (root == GetStore().SaveRoot()) WaitForSaves();
  FileRead result = ReadRegularFile(FullPath(), maxBytes, data);
  // lastRead holds the previous outcome, so a file that keeps failing the same way is logged only
  // once, and again only when the failure changes.
  if (result != FileRead::Ok && result != lastRead) {
    if (result == FileRead::TooLarge)
      LogDebug("Store: %s is larger than %zu bytes; not read\n", FullPath().c_str(), maxBytes);
    else
      LogDebug("Store: %s is %s; not read\n", FullPath().c_str(), FileReadText(result));
  }
  lastRead = result;
  return result == FileRead::Ok;
}

// Swapping with an empty vector gives the memory back, which clear() would keep.
void Store::Entry::Unload() { std::vector<uint8_t>().swap(data); }

void Store::Entry::DecodeText(std::string& out, bool unscramble) const {
  std::string text(data.begin(), data.end());
  if (unscramble) XorScramble(text);
  // Carriage returns are removed only when a CRLF pair exists, so a file with lone CRs keeps them.
  if (text.find("\r\n") != std::string::npos) text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  out.swap(text);
}

bool Store::Entry::DecodeTextW(WString& out, bool unscramble) const {
  size_t n = data.size();
  // Needs an even count of at least four bytes, that is at least two UTF-16 units; anything else
  // is not decoded and out is left untouched.
  if (n < 3 || n % 2 != 0) return false;
  size_t units = n / 2;
  uint16_t first = (uint16_t)(data[0] | (data[1] << 8));
  // A first unit that reads as 0xFFFE little-endian marks big-endian bytes, so each unit is
  // swapped; either mark is dropped, and text without one is read as little-endian.
  bool swap = first == 0xFFFE;
  size_t start = (first == 0xFFFE || first == 0xFEFF) ? 1 : 0;
  WString text;
  text.resize(units - start);
  for (size_t i = start; i < units; ++i) {
    uint16_t lo = data[2 * i], hi = data[2 * i + 1];
    text[i - start] = swap ? (WChar)((lo << 8) | hi) : (WChar)(lo | (hi << 8));
  }
  if (unscramble) XorScrambleWide(text);
  // CR and NUL units are removed after unscrambling, so they are taken out of the decoded text,
  // not the stored bytes.
  text.erase(std::remove_if(text.begin(), text.end(), [](WChar c) { return c == u'\r' || c == 0; }), text.end());
  out.swap(text);
  return true;
}

std::string Store::EncodeText(const std::string& text, bool scramble) {
  std::string copy = text;
  if (scramble) XorScramble(copy);
  return copy;
}

// Always scrambles and puts the little-endian mark FF FE before the units, the form DecodeTextW
// reads back; "ab" becomes 6 bytes.
std::string Store::EncodeTextW(const WString& text) {
  WString copy = text;
  XorScrambleWide(copy);
  std::string bytes;
  bytes.reserve(2 * copy.size() + 2);
  bytes.push_back((char)0xFF);
  bytes.push_back((char)0xFE);
  for (WChar c : copy) {
    bytes.push_back((char)(c & 0xFF));
    bytes.push_back((char)(c >> 8));
  }
  return bytes;
}

bool Store::Entry::WriteText(const std::string& text, bool scramble) const {
  const std::string bytes = EncodeText(text, scramble);
  return WriteBytes(bytes.data(), bytes.size());
}

bool Store::Entry::WriteTextW(const WString& text) const {
  const std::string bytes = EncodeTextW(text);
  return WriteBytes(bytes.data(), bytes.size());
}

bool Store::Entry::WriteBytes(const void* bytes, size_t count) const {
  // Folders are never written.
  if (!isFile) return false;
  return store_files::WriteFileAtomically(FullPath(), bytes, count, true);
}

// ---- Store ----

Store::Store() = default;
Store::~Store() = default;

void Store::SetSaveFaultHook(std::function<bool(SaveStep)> hook) {
  const std::lock_guard<std::mutex> lock(store_files::g_hookMutex);
  store_files::FaultHook() = std::move(hook);
}

bool Store::SaveStepAllowed(SaveStep step) {
  // The hook is copied under the lock and called outside it, so a slow hook or one that sets
  // another hook cannot block or deadlock on g_hookMutex; with no hook every step goes ahead.
  std::function<bool(SaveStep)> hook;
  {
    const std::lock_guard<std::mutex> lock(store_files::g_hookMutex);
    hook = store_files::FaultHook();
  }
  return !hook || hook(step);
}

void Store::SyncChangedFolders() {
  // The list is taken whole under the lock, so folders noted during the syncs wait for the next
  // call; a folder that no longer opens is skipped, and the fault hook can skip a sync.
  std::vector<std::string> folders;
  {
    const std::lock_guard<std::mutex> lock(store_files::g_foldersMutex);
    folders.swap(store_files::ChangedFolders());
  }
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;  // gone since
    if (!SaveStepAllowed(SaveStep::SyncFolder)) {
      ::close(fd);
      continue;
    }
    if (fsync(fd) != 0) LogDebug("Store: cannot sync folder %s: %s\n", folder.c_str(), strerror(errno));
    ::close(fd);
  }
}

std::string Store::LookupKey(const std::string& name) {
  // The key is the part after the last '/' or '\', lower-cased, so "Levels\A.LVL" and "a.lvl"
  // share one key.
  size_t cut = name.find_last_of("/\\");
  std::string key = cut == std::string::npos ? name : name.substr(cut + 1);
  return ToLower(key);
}

// Matches names with something before a ".saving-" mark followed by exactly six ASCII letters or
// digits: "x.saving-a1B2c3" matches, ".saving-a1B2c3" and "x.saving-abc" do not.
bool Store::IsSaveTempName(const std::string& name) {
  static const std::string kMark = ".saving-";
  size_t at = name.rfind(kMark);
  if (at == std::string::npos || at == 0 || name.size() - at - kMark.size() != 6) return false;
  return std::all_of(name.begin() + (long)(at + kMark.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

namespace {
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names of the files the game keeps in its save folder, as paths in it ("settings.txt",
// "levels/*.lvl_d": '*' stands for any part of one name).
std::vector<std::string>& SaveNames() {
  // The batch record is always counted as a save name, so its stale temporaries are removed too.
  static auto* names = new std::vector<std::string>{Store::kBatchRecordName};
  return *names;
}

bool NameMatches(const char* pattern, const char* name) {
  if (*pattern == '*') {
    for (const char* at = name;; ++at) {
      if (NameMatches(pattern + 1, at)) return true;
      if (*at == '\0' || *at == '/') return false;
    }
  }
  if (*pattern == '\0') return *name == '\0';
  return *pattern == *name && NameMatches(pattern + 1, name + 1);
}

// Temporary files of saves cut short (the process killed between write and rename): only the
// game's own, the name of one of its saves (or of that save's last good copy) with the mark, in
// the folder where the game keeps that save; and beside the file a save that is a link names.
// Anything else of that form is somebody else's, and stays.
void RemoveStaleSaveTemps(const std::string& root, const std::string& sub) {
  // sub is the path below root, empty or ending in '/', so sub plus a file's name is the path
  // checked against the save patterns.
  const std::string folder = root + sub;
  std::vector<std::string> linkedSaves;
  ListDirectory(folder, [&](const DirEntry& item) {
    const std::string path = folder + item.name;
    if (item.isFolder) {
      RemoveStaleSaveTemps(root, sub + item.name + "/");
      return;
    }
    if (item.isSymlink) {
      // A link to a save is not followed here; the folder its target lands in is swept after the
      // listing.
      if (Store::IsOwnSaveName(sub + item.name)) linkedSaves.push_back(path);
      return;
    }
    if (!Store::IsSaveTempName(item.name) || !IsRegularFile(path)) return;
    // The name without the mark and its six characters must itself be a save name:
    // "levels/a.lvl_d.saving-Xy12ab" is checked as "levels/a.lvl_d".
    if (!Store::IsOwnSaveName(sub + item.name.substr(0, item.name.rfind(".saving-")))) return;
    // A temporary that store_files::IsPendingTemp reports is kept.
    if (store_files::IsPendingTemp(path)) return;
    if (::unlink(path.c_str()) == 0) LogDebug("Store: removed %s, left by an interrupted save\n", path.c_str());
  });
  for (const std::string& link : linkedSaves) {
    std::string named, why;
    // A link whose landing path cannot be found, or that lands on itself, is skipped.
    if (!store_files::LandingPath(link, named, why) || named == link) continue;
    const size_t slash = named.find_last_of('/');
    const std::string there = named.substr(0, slash + 1), base = named.substr(slash + 1);
    ListDirectory(there, [&](const DirEntry& item) {
      // Only a regular file in the target's folder whose name is exactly the target's base name,
      // then the mark, then six characters, is removed there.
      if (item.isFolder || item.isSymlink || !Store::IsSaveTempName(item.name) ||
          item.name.compare(0, item.name.rfind(".saving-"), base) != 0 || item.name.rfind(".saving-") != base.size())
        return;
      const std::string path = there + item.name;
      if (IsRegularFile(path) && !store_files::IsPendingTemp(path) && ::unlink(path.c_str()) == 0)
        LogDebug("Store: removed %s, left by an interrupted save\n", path.c_str());
    });
  }
}
}  // namespace

void Store::AddSaveName(const std::string& pattern) {
  const std::lock_guard<std::mutex> lock(store_files::g_hookMutex);
  // Duplicates are dropped; the list is guarded by g_hookMutex, the lock IsOwnSaveName also takes.
  if (std::find(SaveNames().begin(), SaveNames().end(), pattern) == SaveNames().end()) SaveNames().push_back(pattern);
}

bool Store::IsOwnSaveName(const std::string& path) {
  std::string name = path;
  std::replace(name.begin(), name.end(), '\\', '/');
  // A ".prev" suffix is stripped first, so a save's last good copy counts as that save:
  // "settings.txt.prev" is checked as "settings.txt".
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".prev") == 0) name.resize(name.size() - 5);
  const std::lock_guard<std::mutex> lock(store_files::g_hookMutex);
  for (const std::string& pattern : SaveNames())
    if (NameMatches(pattern.c_str(), name.c_str())) return true;
  return false;
}

void Store::Init() {
  WaitForSaves();
  dataPath_ = DataFolder();
  savePath_ = SaveFolder();
  index_.clear();
  loggedMissing_.clear();
  listed_.clear();
  if (!savePath_.empty()) {
    std::string folder = savePath_;
    if (folder.back() != '/') folder += '/';
    // A cut batch is completed before the sweep, so its files are in place before any leftover
    // temporary is judged.
    store_files::CompleteCutBatch(folder + kBatchRecordName);
    RemoveStaleSaveTemps(folder, "");
  }
  // Both roots are rebuilt from nothing; a root's name is its full folder path, which FullPath
  // starts from.
  for (auto [root, path] : {std::pair{&dataRoot_, &dataPath_}, std::pair{&saveRoot_, &savePath_}}) {
    root->children.clear();
    root->isFile = false;
    root->name = *path;
    root->key = ToLowerCopy(*path);
    ScanDirectory(root);
  }
  initialised_ = true;
}

void Store::ScanDirectory(Entry* folder) {
  if (folder->isFile) return;
  ListDirectory(folder->FullPath(), [&](const DirEntry& item) {
    if (item.name == "." || item.name == "..") return;
    std::string key = ToLowerCopy(item.name);
    // Thumbs.db files, matched case-insensitively, are never listed.
    if (key == "thumbs.db") return;
    auto entry = std::make_unique<Entry>();
    entry->parent = folder;
    entry->isFile = !item.isFolder;
    entry->name = item.name;
    entry->key = key;
    Entry* raw = entry.get();
    // Children stay sorted by key; files go into the flat index and folders are scanned
    // recursively, so Init reads the whole tree.
    folder->children.insert(store_files::ChildLowerBound(folder, key), std::move(entry));
    if (raw->isFile)
      AddToIndex(raw);
    else
      ScanDirectory(raw);
  });
}

void Store::AddToIndex(Entry* entry) {
  // Before every equal key: the entry added last is the one found.
  auto at = std::lower_bound(index_.begin(), index_.end(), entry->key,
                             [](const Entry* e, const std::string& key) { return e->key < key; });
  index_.insert(at, entry);
}

// Removes exactly this entry among those that share its key; nothing happens when it is not
// indexed.
void Store::RemoveFromIndex(const Entry* entry) {
  auto it = std::lower_bound(index_.begin(), index_.end(), entry->key,
                             [](const Entry* e, const std::string& key) { return e->key < key; });
  for (; it != index_.end() && (*it)->key == entry->key; ++it)
    if (*it == entry) {
      index_.erase(it);
      return;
    }
}

// Each missing key is logged once: loggedMissing_ is a sorted vector of keys that
// CheckDataFileList also fills.
Store::Entry* Store::FindOrLog(const std::string& name) {
  if (Entry* e = Find(name)) return e;
  std::string key = LookupKey(name);
  auto at = std::lower_bound(loggedMissing_.begin(), loggedMissing_.end(), key);
  if (at == loggedMissing_.end() || *at != key) {
    loggedMissing_.insert(at, key);
    LogDebug("Store: no file \"%s\" in %s or %s\n", name.c_str(), dataPath_.c_str(), savePath_.c_str());
  }
  return nullptr;
}

Store::Entry* Store::FindInIndex(const std::string& key) const {
  auto at = std::lower_bound(index_.begin(), index_.end(), key,
                             [](const Entry* e, const std::string& k) { return e->key < k; });
  return at != index_.end() && (*at)->key == key ? *at : nullptr;
}

// Inserts "_<code>" before the extension SplitExtension finds: with "de", "strings.txt" becomes
// "strings_de.txt".
std::string Store::LocalisedName(const std::string& name) const {
  const std::string& language = LanguageCode();
  if (language.empty()) return name;
  std::string base, ext;
  SplitExtension(name, base, ext);
  return base + "_" + language + "." + ext;
}

// With a language chosen the localized name is tried first, then the plain one; an empty name
// finds nothing.
Store::Entry* Store::Find(const std::string& name) const {
  if (name.empty()) return nullptr;
  if (!LanguageCode().empty()) {
    if (Entry* e = FindInIndex(LookupKey(LocalisedName(name)))) return e;
  }
  return FindInIndex(LookupKey(name));
}

// The bytes stay loaded in the entry, so the pointer holds until Release or anything else unloads
// it; a missing, unreadable, empty or over-INT32_MAX file gives null and a zero count.
const uint8_t* Store::GetData(const std::string& name, int& count) {
  Entry* e = FindOrLog(name);
  if (!e) return nullptr;
  e->Load(kMaxDataBytes);
  if (e->data.empty() || e->data.size() > (size_t)INT32_MAX) {
    count = 0;
    return nullptr;
  }
  count = (int)e->data.size();
  return e->data.data();
}

void Store::Release(const std::string& name) {
  if (Entry* e = Find(name)) e->Unload();
}

bool Store::ReadText(const std::string& name, std::string& out, bool unscramble) {
  Entry* e = FindOrLog(name);
  if (!e) return false;
  // Bytes someone holds through GetData stay loaded.
  bool wasLoaded = !e->data.empty();
  if (!wasLoaded && !e->Load(kMaxTextBytes)) {
    out.clear();
    return false;
  }
  e->DecodeText(out, unscramble);
  // The listed check needs the raw bytes, so it runs before the unload; only a file it does not
  // flag has its decoded text checked instead.
  const char* listed = ListedDamage(*e);
  if (!wasLoaded) e->Unload();
  if (listed)
    LogDamagedData(*e, listed);
  else
    NoteDamagedDataText(*e, out);
  // Empty text counts as a failure even when the file was read.
  return !out.empty();
}

namespace {
// The checksum of POSIX cksum (CRC-32, polynomial 0x04C11DB7, the length appended).
uint32_t PosixChecksum(const uint8_t* bytes, size_t count) {
  // Built once on first use; each entry is the CRC of one byte placed in the top eight bits.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < count; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
  // The length follows the data, lowest byte first and only as many bytes as it needs (none for
  // 0), then the result is inverted.
  for (uint64_t n = count; n; n >>= 8) crc = (crc << 8) ^ table[((crc >> 24) ^ (uint32_t)(n & 0xFF)) & 0xFF];
  return ~crc;
}

// "CHECKSUM SIZE ./PATH", as cksum writes it for the data tools; anything else (a damaged line)
// is false.
bool ReadDataListLine(const std::string& line, uint32_t& checksum, uint64_t& size, std::string& path) {
  size_t i = 0;
  // Reads at most maxDigits digits from i; it succeeds only when at least one digit was read and
  // the number ends the line or a space follows it.
  auto number = [&](uint64_t& out, size_t maxDigits) {
    const size_t from = i;
    out = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - from < maxDigits) out = out * 10 + (uint64_t)(line[i++] - '0');
    return i > from && (i >= line.size() || line[i] == ' ');
  };
  uint64_t sum = 0;
  // i++ steps over the space after each number, so a line that ends right after one fails; "123 45
  // ./img/a.png" gives checksum 123, size 45, path "img/a.png".
  if (!number(sum, 10) || sum > UINT32_MAX || i++ >= line.size()) return false;
  if (!number(size, 19) || i++ >= line.size()) return false;
  // The path must follow "./" and not be empty, and any control character or DEL makes the line
  // unreadable.
  if (line.compare(i, 2, "./") != 0 || line.size() <= i + 2) return false;
  for (size_t k = i; k < line.size(); ++k)
    if ((unsigned char)line[k] < 0x20 || line[k] == 0x7F) return false;
  checksum = (uint32_t)sum;
  path = line.substr(i + 2);
  return true;
}
}  // namespace

bool Store::CheckDataFileList(const std::string& listName) {
  listed_.clear();
  Entry* list = Find(listName);
  const Entry* root = list;
  while (root && root->parent) root = root->parent;
  // Only a list under the data root counts; a save-folder file of that name is refused.
  if (!list || root != &dataRoot_ || !list->Load(kMaxTextBytes)) {
    LogDebug("Store: no data list \"%s\"; a removed data file is named only when it is asked for\n", listName.c_str());
    return false;
  }
  std::string text(list->data.begin(), list->data.end());
  list->Unload();
  size_t missing = 0, lines = 0, unreadable = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    ++lines;
    uint32_t checksum = 0;
    uint64_t size = 0;
    std::string path;
    if (!ReadDataListLine(line, checksum, size, path)) {
      ++unreadable;
      continue;
    }
    const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // Only the last path part is kept, since Find looks names up by it alone; the list's own line
    // is skipped.
    if (base.empty() || base == listName) continue;
    const std::string key = LookupKey(base);
    // Recorded for existing files too, so ListedDamage can compare size and checksum once a file
    // is read.
    listed_[key] = {size, checksum};
    if (Find(base)) continue;
    auto at = std::lower_bound(loggedMissing_.begin(), loggedMissing_.end(), key);
    // A key already logged as missing, by FindOrLog or an earlier line, is neither logged nor
    // counted again.
    if (at != loggedMissing_.end() && *at == key) continue;
    loggedMissing_.insert(at, key);
    ++missing;
    LogDebug("Store: no file \"%s\" (%s) in %s, which its list names; make the data again (tools/build-data.sh build data)\n",
             base.c_str(), path.c_str(), dataPath_.c_str());
  }
  if (missing) LogDebug("Store: %zu files of the data list are missing\n", missing);
  // A damaged list still checks the files its readable lines name; the rest are named when asked for.
  if (unreadable) {
    // With 10 lines of which 3 are unreadable, 7 files are still checked.
    const size_t named = lines - unreadable;
    LogDebug("Store: the data list \"%s\" is damaged (%zu of its %zu lines do not read); %s. Make the data again "
             "(tools/build-data.sh build data)\n",
             listName.c_str(), unreadable, lines,
             named ? ("the " + std::to_string(named) + " files it still names are checked, others only when asked for").c_str()
                   : "no file can be checked against it, a removed one is named only when asked for");
  }
  return true;
}

// A reason is returned only for a data-root file named in the list whose loaded size or checksum
// differs; the size is compared first, so a cut-short file needs no checksum.
const char* Store::ListedDamage(const Entry& entry) const {
  const Entry* root = &entry;
  while (root->parent) root = root->parent;
  if (root != &dataRoot_) return nullptr;
  auto it = listed_.find(entry.key);
  if (it == listed_.end()) return nullptr;
  if (entry.data.size() != it->second.size) return "a size other than its listed one (cut short?)";
  if (PosixChecksum(entry.data.data(), entry.data.size()) != it->second.checksum) return "bytes other than the data was made with";
  return nullptr;
}

bool Store::VerifyDataFile(const std::string& name) {
  Entry* e = Find(name);
  if (!e) return false;
  // Loaded only when needed and unloaded again afterwards, so bytes held through GetData stay.
  const bool wasLoaded = !e->data.empty();
  if (!wasLoaded && !e->Load(kMaxDataBytes)) return false;
  const char* damage = ListedDamage(*e);
  if (!wasLoaded) e->Unload();
  LogDamagedData(*e, damage);
  return !damage;
}

void Store::NoteDamagedDataText(const Entry& entry, const std::string& text) {
  const Entry* root = &entry;
  while (root->parent) root = root->parent;
  if (root != &dataRoot_) return;  // save files have readers of their own
  LogDamagedData(entry, TextDamage(text));
}

void Store::NoteDamagedDataTextW(const Entry& entry, const WString& text, bool decoded) {
  const Entry* root = &entry;
  while (root->parent) root = root->parent;
  if (root != &dataRoot_) return;
  LogDamagedData(entry, decoded ? TextDamageW(text) : "not a wide text (cut short?)");
}

void Store::LogDamagedData(const Entry& entry, const char* damage) {
  if (!damage) return;
  // Each path is logged once per run.
  static std::vector<std::string> logged;
  const std::string path = entry.FullPath();
  if (std::find(logged.begin(), logged.end(), path) != logged.end()) return;
  logged.push_back(path);
  LogDebug("Store: \"%s\" is damaged (%s); what reads of it is used. Make the data again.\n", entry.name.c_str(),
           damage);
}

bool Store::ReadTextW(const std::string& name, WString& out, bool unscramble) {
  Entry* e = FindOrLog(name);
  if (!e) return false;
  bool wasLoaded = !e->data.empty();
  // On a failed load out is left as it was, where ReadText clears it.
  if (!wasLoaded && !e->Load(kMaxTextBytes)) return false;
  bool decoded = e->DecodeTextW(out, unscramble);
  const char* listed = ListedDamage(*e);
  if (!wasLoaded) e->Unload();
  if (listed)
    LogDamagedData(*e, listed);
  else
    NoteDamagedDataTextW(*e, out, decoded);
  // A text that did not decode still reaches NoteDamagedDataTextW, which reports it as not wide
  // text.
  return decoded && !out.empty();
}

bool Store::RenameAside(const std::string& name, const std::string& suffix) {
  // Queued saves land first, so the file renamed is the one last written.
  WaitForSaves();
  // The entry found for the plain key, with no language variant, must be under the save root, or
  // nothing is renamed.
  Entry* e = FindInIndex(LookupKey(name));
  if (!e || suffix.empty() || suffix.find_first_of("/\\") != std::string::npos) return false;
  const Entry* root = e;
  while (root->parent) root = root->parent;
  if (root != &saveRoot_) return false;
  const std::string from = e->FullPath(), to = from + suffix;
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    LogDebug("Store: cannot rename %s to %s: %s\n", from.c_str(), to.c_str(), strerror(errno));
    return false;
  }
  store_files::NoteChangedFolder(to);
  Entry* parent = e->parent;
  const std::string newName = e->name + suffix, newKey = ToLowerCopy(newName);
  // The renamed file replaced an older one of the new name.
  auto old = store_files::ChildLowerBound(parent, newKey);
  // Only a file of the new name is taken out; a folder of that name stays listed.
  if (old != parent->children.end() && (*old)->key == newKey && (*old)->isFile) {
    RemoveFromIndex(old->get());
    parent->children.erase(old);
  }
  RemoveFromIndex(e);
  auto it = std::find_if(parent->children.begin(), parent->children.end(), [&](const auto& c) { return c.get() == e; });
  // The owning pointer is moved out and inserted again at its new sorted place, so e stays valid
  // and is indexed again under the new key.
  std::unique_ptr<Entry> moved = std::move(*it);
  parent->children.erase(it);
  moved->name = newName;
  moved->key = newKey;
  // The bytes are dropped and lastRead reset, so the next Load reads the file at its new path and
  // logs any failure afresh.
  moved->Unload();
  moved->lastRead = FileRead::Ok;
  parent->children.insert(store_files::ChildLowerBound(parent, newKey), std::move(moved));
  AddToIndex(e);
  return true;
}

bool Store::CopyAside(const std::string& name, const std::string& suffix) {
  WaitForSaves();
  Entry* e = FindInIndex(LookupKey(name));
  if (!e || suffix.empty() || suffix.find_first_of("/\\") != std::string::npos) return false;
  const Entry* root = e;
  while (root->parent) root = root->parent;
  if (root != &saveRoot_) return false;
  std::vector<uint8_t> bytes;
  const std::string from = e->FullPath(), to = from + suffix;
  // Only a non-empty regular file within the text limit is copied.
  if (ReadRegularFile(from, kMaxTextBytes, bytes) != FileRead::Ok || bytes.empty()) return false;
  if (!store_files::WriteFileAtomically(to, bytes.data(), bytes.size(), false)) return false;
  // The copy is listed beside the original so that Find sees it.
  ListWrittenFile(e->parent, e->name + suffix);
  return true;
}

void Store::ListWrittenFile(Entry* parent, const std::string& name) {
  const std::string key = ToLowerCopy(name);
  auto at = store_files::ChildLowerBound(parent, key);
  // An entry already listed is only unloaded, so its next read sees the new bytes.
  if (at != parent->children.end() && (*at)->key == key) {
    (*at)->Unload();
    return;
  }
  auto copy = std::make_unique<Entry>();
  copy->parent = parent;
  copy->isFile = true;
  copy->name = name;
  copy->key = key;
  Entry* raw = copy.get();
  parent->children.insert(at, std::move(copy));
  AddToIndex(raw);
}

void Store::RemoveTreeFromIndex(const Entry* entry) {
  // Children are walked too, so every file under a folder leaves the index.
  if (entry->isFile) RemoveFromIndex(entry);
  for (const auto& child : entry->children) RemoveTreeFromIndex(child.get());
}

bool Store::RenameFolderAside(const std::string& path, const std::string& suffix) {
  WaitForSaves();
  // An empty path, any "..", an absolute path, or a suffix with a separator is refused, keeping
  // the rename inside the save root.
  if (path.empty() || suffix.empty() || suffix.find_first_of("/\\") != std::string::npos ||
      path.find("..") != std::string::npos || path[0] == '/')
    return false;
  const std::string from = saveRoot_.FullPath() + (saveRoot_.FullPath().back() == '/' ? "" : "/") + path;
  const std::string to = from + suffix;
  struct stat st {};
  // lstat makes a missing path fail before the rename and does not follow a final link.
  if (lstat(from.c_str(), &st) != 0) return false;
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    LogDebug("Store: cannot rename %s to %s: %s\n", from.c_str(), to.c_str(), strerror(errno));
    return false;
  }
  store_files::NoteChangedFolder(to);
  // The entry and its contents leave the index; the renamed copy is not read again this run.
  Entry* folder = &saveRoot_;
  size_t start = 0;
  // Walks the path's parts down the tree by key; a part that is not listed stops the walk and
  // leaves the tree as it was.
  while (folder) {
    const size_t slash = path.find('/', start);
    const std::string key = ToLowerCopy(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    auto at = store_files::ChildLowerBound(folder, key);
    if (at == folder->children.end() || (*at)->key != key) break;
    if (slash == std::string::npos) {
      RemoveTreeFromIndex(at->get());
      folder->children.erase(at);
      break;
    }
    folder = at->get();
    start = slash + 1;
  }
  return true;
}

void Store::ListImages(std::vector<std::string>& out) const {
  out.clear();
  // Only names are listed, from every indexed file of both roots with one of these extensions, in
  // key order.
  for (const Entry* e : index_) {
    std::string ext = GetExtension(e->name);
    if (ext == "webp" || ext == "png" || ext == "jpg" || ext == "pvr") out.push_back(e->name);
  }
}

Store::Entry* Store::ResolveWriteTarget(Entry* folder, const std::string& name, std::unique_ptr<Entry>& created) {
  if (!folder || folder->isFile || name.empty()) return nullptr;
  // Before Init the roots have no path: a write would land in the working directory.
  const Entry* root = folder;
  while (root->parent) root = root->parent;
  if (root->name.empty()) return nullptr;
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  // Backslashes are already '/', so a leading '/' or a drive letter such as "C:" marks an absolute
  // name, which is refused.
  bool absolute = path[0] == '/' || (path.size() >= 2 && path[1] == ':');
  if (path.find('\0') != std::string::npos || absolute || path.back() == '/') {
    LogDebug("Store: refused to write \"%s\"\n", name.c_str());
    return nullptr;
  }
  std::vector<std::string> parts;
  // Splits on '/' and drops empty and "." parts, so "a//./b" gives a and b; any ".." refuses the
  // whole name.
  for (size_t from = 0; from <= path.size();) {
    size_t slash = std::min(path.find('/', from), path.size());
    std::string part = path.substr(from, slash - from);
    if (part == "..") {
      LogDebug("Store: refused to write \"%s\"\n", name.c_str());
      return nullptr;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    from = slash + 1;
  }
  if (parts.empty()) return nullptr;

  // Sub-folders: reuse indexed ones, create the missing ones as real folders (never a link).
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string key = ToLowerCopy(parts[i]);
    auto at = store_files::ChildLowerBound(folder, key);
    if (at != folder->children.end() && (*at)->key == key) {
      // A file where a folder is needed stops the write.
      if ((*at)->isFile) return nullptr;
      folder = at->get();
      continue;
    }
    auto sub = std::make_unique<Entry>();
    sub->parent = folder;
    sub->name = parts[i];
    sub->key = key;
    std::string subPath = sub->FullPath();
    // The folder is made on disk now, before any file is written, and stays even if that write
    // fails.
    CreateFolder(subPath);
    // Checked with lstat, so a link at that path is not used as the folder.
    if (!store_files::IsRealFolder(subPath)) {
      LogDebug("Store: cannot use folder %s\n", subPath.c_str());
      return nullptr;
    }
    Entry* raw = sub.get();
    folder->children.insert(at, std::move(sub));
    folder = raw;
  }

  std::string key = ToLowerCopy(parts.back());
  auto at = store_files::ChildLowerBound(folder, key);
  // An existing name is reused when it is a file and refused when it is a folder; a new file comes
  // back through created without being inserted, so the caller decides when it is listed.
  if (at != folder->children.end() && (*at)->key == key) return (*at)->isFile ? at->get() : nullptr;
  created = std::make_unique<Entry>();
  created->parent = folder;
  created->isFile = true;
  created->name = parts.back();
  created->key = key;
  return created.get();
}

// write gets the resolved entry and does the disk work; a new entry goes into its folder and the
// index only after it succeeds.
bool Store::Write(Entry* folder, const std::string& name, const std::function<bool(const Entry&)>& write) {
  std::unique_ptr<Entry> created;
  Entry* target = ResolveWriteTarget(folder, name, created);
  if (!target || !write(*target)) return false;
  if (created) {
    // Indexed only once the file exists, so a failed first save hides nothing.
    Entry* parent = created->parent;
    auto at = store_files::ChildLowerBound(parent, created->key);
    parent->children.insert(at, std::move(created));
    AddToIndex(target);
  }
  return true;
}

bool Store::WriteText(Entry* folder, const std::string& name, const std::string& text, bool scramble) {
  // Empty text or data is refused before anything is resolved, so no folder is made for it.
  if (text.empty()) return false;
  return Write(folder, name, [&](const Entry& e) { return e.WriteText(text, scramble); });
}

bool Store::WriteTextW(Entry* folder, const std::string& name, const WString& text) {
  if (text.empty()) return false;
  return Write(folder, name, [&](const Entry& e) { return e.WriteTextW(text); });
}

bool Store::WriteData(Entry* folder, const std::string& name, const void* bytes, int count) {
  if (!bytes || count < 1) return false;
  return Write(folder, name, [&](const Entry& e) { return e.WriteBytes(bytes, (size_t)count); });
}

// One store for the whole process, built on first use.
Store& GetStore() {
  static Store store;
  return store;
}
