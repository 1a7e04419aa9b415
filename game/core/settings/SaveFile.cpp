/*
 * Reads save files through the resource store, records per file whether this run found it clean or
 * damaged, moves damaged files aside under numbered ".bad" names, and adds or strips a trailing
 * CRC-32 checksum line. ReadSave and ReadSaveW wait for queued saves, read through the store, take
 * the checksum line off and note the file clean. KeepAside marks a file damaged, finds its path in
 * the save folder, picks the first free suffix and copies or renames through the store.
 * ResetSaveFileState drains the saves and clears this state.
 */
#include "game/core/settings/SaveFile.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFileParts.h"

namespace save_parts {

namespace {
// What this run did with each save file, by lookup key.
enum class FileState { Clean, Damaged };
// A function-local static, so the map exists on first use whatever the order of static
// initialisation.
std::map<std::string, FileState>& States() {
  static std::map<std::string, FileState> states;
  return states;
}
}  // namespace

// emplace leaves an existing entry alone, so a file already noted damaged stays damaged when read
// again; the next two overwrite.
void NoteClean(const std::string& fileName) { States().emplace(Store::LookupKey(fileName), FileState::Clean); }
void NoteDamaged(const std::string& fileName) { States()[Store::LookupKey(fileName)] = FileState::Damaged; }
void NoteRepaired(const std::string& fileName) { States()[Store::LookupKey(fileName)] = FileState::Clean; }
bool LoadedClean(const std::string& fileName) {
  auto it = States().find(Store::LookupKey(fileName));
  // A file never noted counts as not clean.
  return it != States().end() && it->second == FileState::Clean;
}
void ForgetFileStates() { States().clear(); }

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat rather than stat, so a link counts as existing even when it names nothing.
  return lstat(path.c_str(), &st) == 0;
}

std::string NotAFileWhy(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "is not a regular file";
  if (S_ISLNK(st.st_mode)) {
    std::string why;
    // For a link the store's own reason is used when it gives one.
    Store::FollowSaveLink(path, nullptr, &why);
    return why.empty() ? "is not a regular file" : why;
  }
  return S_ISDIR(st.st_mode) ? "is a folder where a file belongs" : "is not a regular file";
}

// A link is followed one step, to a regular file in a folder of the player's alone (the store's rule).
bool IsLinkToNoFile(const std::string& path) {
  const Store::SaveLink link = Store::FollowSaveLink(path);
  // Any result other than NotALink or File counts, so a plain file is never a link to no file.
  return link != Store::SaveLink::NotALink && link != Store::SaveLink::File;
}

bool IsLinkToFile(const std::string& path) { return Store::FollowSaveLink(path) == Store::SaveLink::File; }

// "levels/x.lvl_d" as given; a bare name is looked up in the save folder.
std::string RelativeSavePath(const std::string& fileName) {
  std::string path = fileName;
  // Backslashes become forward slashes, so "levels\\x.lvl_d" joins the save root as
  // "levels/x.lvl_d".
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string PathInSaveFolder(const std::string& fileName) {
  std::string root = GetStore().SaveRoot()->FullPath();
  // A separator is added only when the root lacks one; an empty root leaves the relative path as
  // it is.
  if (!root.empty() && root.back() != '/') root += '/';
  return root + RelativeSavePath(fileName);
}

Store::Entry* SaveEntry(const std::string& fileName) {
  Store::Entry* e = GetStore().Find(fileName);
  if (!e) return nullptr;
  const Store::Entry* root = e;
  while (root->parent) root = root->parent;
  return root == GetStore().SaveRoot() ? e : nullptr;
}

std::string KeepAside(const std::string& fileName, bool stillUsed) {
  WaitForQueuedSaves();
  // Noted damaged before any check, so the state changes even when nothing can be kept.
  NoteDamaged(fileName);
  Store::Entry* e = SaveEntry(fileName);
  const std::string path = e ? e->FullPath() : PathInSaveFolder(fileName);
  // A name that is neither a store entry nor anything on disk has nothing to keep.
  if (!e && !Exists(path)) return std::string();
  // A save that is a link to a file is the player's choice: the damaged text is copied aside and
  // the save written back through the link, which stays. A last good copy is the game's own.
  const bool prev = fileName.size() > 5 && fileName.compare(fileName.size() - 5, 5, ".prev") == 0;
  // A ".prev" copy never counts as a link to keep, so it is renamed rather than copied unless the
  // caller asked for a copy.
  if (e && !prev && IsLinkToFile(path)) stillUsed = true;
  // The first free name; with every one taken nothing is kept: the oldest copies stay.
  std::string suffix;
  // Tries ".bad", ".bad.2", up to ".bad.5" with kBadCopies at 5, stopping at the first name not on
  // disk.
  for (int n = 1; n <= kBadCopies && suffix.empty(); ++n) {
    const std::string name = n == 1 ? ".bad" : ".bad." + std::to_string(n);
    if (!Exists(path + name)) suffix = name;
  }
  if (suffix.empty()) return std::string();
  Store& store = GetStore();
  // An entry is copied when still used, else renamed; a name with no entry (a folder or other
  // non-file on disk) is moved aside by its relative path.
  const bool kept = e ? (stillUsed ? store.CopyAside(fileName, suffix) : store.RenameAside(fileName, suffix))
                      : store.RenameFolderAside(RelativeSavePath(fileName), suffix);
  const size_t slash = fileName.find_last_of("/\\");
  // Returns the base name plus suffix: "levels/x.lvl_d" kept with ".bad.2" gives "x.lvl_d.bad.2";
  // empty when the store's move failed.
  return kept ? (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + suffix : std::string();
}

bool AllCopiesTaken(const std::string& fileName) {
  Store::Entry* e = SaveEntry(fileName);
  // Only the highest-numbered name is checked.
  return Exists((e ? e->FullPath() : PathInSaveFolder(fileName)) + ".bad." + std::to_string(kBadCopies));
}

std::string KeptPhrase(const std::string& fileName, const std::string& kept) {
  if (!kept.empty()) return "kept as " + kept + ", ";
  if (AllCopiesTaken(fileName)) return "not kept (" + std::to_string(kBadCopies) + " copies are kept already), ";
  return std::string();
}

}  // namespace save_parts

SaveRead ReadSave(const std::string& fileName, std::string& out) {
  save_parts::WaitForQueuedSaves();
  Store& store = GetStore();
  Store::Entry* e = store.Find(fileName);
  // A save file that does not exist yet is normal: one line of its own, not the store's miss.
  if (!e) {
    // Keyed by lookup key, so each missing file is logged once a run however often it is read.
    static std::set<std::string> told;
    if (told.insert(Store::LookupKey(fileName)).second) LogDebug("No saved %s\n", fileName.c_str());
    save_parts::NoteClean(fileName);
    return SaveRead::Missing;
  }
  out.clear();
  // A link in the save folder is read through when it names a file.
  if (save_parts::SaveEntry(fileName) == e && save_parts::IsLinkToNoFile(e->FullPath())) return SaveRead::Unreadable;
  // A false read whose lastRead is Ok is taken as a blank file and goes on to Read; any other
  // failed read is unreadable.
  if (!store.ReadText(fileName, out, true) && e->lastRead != FileRead::Ok) return SaveRead::Unreadable;
  // The checksum line is stripped whatever the outcome, which is not used here.
  TakeChecksum(out);
  save_parts::NoteClean(fileName);
  return SaveRead::Read;
}

SaveRead ReadSaveW(const std::string& fileName, WString& out) {
  save_parts::WaitForQueuedSaves();
  Store& store = GetStore();
  Store::Entry* e = store.Find(fileName);
  if (!e) {
    save_parts::NoteClean(fileName);
    return SaveRead::Missing;
  }
  out.clear();
  if (save_parts::SaveEntry(fileName) == e && save_parts::IsLinkToNoFile(e->FullPath())) return SaveRead::Unreadable;
  if (!store.ReadTextW(fileName, out, true)) {
    // Blank is fine; an odd or cut byte count, or a file the store does not read, is not.
    if (e->lastRead != FileRead::Ok) return SaveRead::Unreadable;
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(e->FullPath(), Store::kMaxTextBytes, bytes) != FileRead::Ok) return SaveRead::Unreadable;
    // Empty bytes are a blank text; otherwise fewer than 3 bytes or an odd count is unreadable: 2
    // bytes fail, 4 pass.
    if (!bytes.empty() && (bytes.size() < 3 || bytes.size() % 2 != 0)) return SaveRead::Unreadable;
  }
  TakeChecksum(out);
  save_parts::NoteClean(fileName);
  return SaveRead::Read;
}

bool IsInSaveFolder(const std::string& fileName) {
  save_parts::WaitForQueuedSaves();
  return save_parts::SaveEntry(fileName) != nullptr;
}

bool ReadSaveText(const std::string& fileName, std::string& out) {
  std::string text;
  // `out` is swapped only on success, so it stays untouched when the file is missing, unreadable
  // or empty.
  if (ReadSave(fileName, text) != SaveRead::Read || text.empty()) return false;
  out.swap(text);
  return true;
}

bool SaveTextIsDamaged(const std::string& text) {
  if (text.find('\0') != std::string::npos) return true;
  // Whitespace alone is blank, not damaged.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  ScriptReader reader(text);
  return reader.values.empty() && reader.blocks.empty();
}

bool RefuseDamagedSaveText(const std::string& text, std::string& why) {
  if (!SaveTextIsDamaged(text)) return false;
  why = "is damaged";
  return true;
}

std::string KeepDamagedSave(const std::string& fileName, const std::string& why, bool stillUsed) {
  const std::string kept = save_parts::KeepAside(fileName, stillUsed);
  const char* used = stillUsed ? "what could be read is used" : "the defaults are used";
  const std::string shown = fileName.substr(fileName.find_last_of("/\\") + 1);  // npos + 1 is 0
  if (!kept.empty())
    LogDebug("%s %s; kept as %s, %s\n", shown.c_str(), why.c_str(), kept.c_str(), used);
  else if (save_parts::AllCopiesTaken(fileName))
    LogDebug("%s %s; not kept (%d copies are kept already), %s\n", shown.c_str(), why.c_str(), kBadCopies, used);
  else
    LogDebug("%s %s; %s\n", shown.c_str(), why.c_str(), used);
  return kept;
}

// ---- The checksum line ----

namespace {

constexpr char kChecksumMark[] = "// crc32 ";
// The mark's length without its terminating NUL: 9 characters.
constexpr size_t kChecksumMarkLength = sizeof(kChecksumMark) - 1;

// zlib's CRC-32 (the polynomial of zip and PNG).
uint32_t Crc32(const uint8_t* bytes, size_t count) { return (uint32_t)crc32_z(crc32_z(0, Z_NULL, 0), bytes, count); }

uint32_t CrcOf(const std::string& text) { return Crc32((const uint8_t*)text.data(), text.size()); }
uint32_t CrcOf(const WString& text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (WChar c : text) {
    // Each wide character is fed as two bytes, low byte first, so the CRC does not depend on the
    // host's byte order.
    bytes.push_back((uint8_t)(c & 0xFF));
    bytes.push_back((uint8_t)(c >> 8));
  }
  return Crc32(bytes.data(), bytes.size());
}

std::string ChecksumLine(uint32_t crc) {
  char line[32];
  // The mark, eight lower-case hex digits and a break: crc 0x1a2b3c4d gives "// crc32 1a2b3c4d\n",
  // 18 characters in a 32-byte buffer.
  std::snprintf(line, sizeof line, "%s%08x\n", kChecksumMark, crc);
  return line;
}

template <class Text>
SaveChecksum TakeChecksumOf(Text& text) {
  size_t end = text.size();
  // One trailing line break is skipped before finding where the last line starts.
  if (end > 0 && text[end - 1] == '\n') --end;
  size_t start = end;
  while (start > 0 && text[start - 1] != '\n') --start;
  // The last line must be exactly 17 characters, the mark plus 8 digits; otherwise the text is
  // left untouched.
  if (end - start != kChecksumMarkLength + 8) return SaveChecksum::None;
  for (size_t i = 0; i < kChecksumMarkLength; ++i)
    if (text[start + i] != (unsigned char)kChecksumMark[i]) return SaveChecksum::None;
  uint32_t stored = 0;
  for (size_t i = start + kChecksumMarkLength; i < end; ++i) {
    const auto c = text[i];
    // Only lower-case hex digits are accepted, as ChecksumLine writes; an upper-case digit means
    // no checksum.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return SaveChecksum::None;
    stored = stored << 4 | (uint32_t)digit;
  }
  // The checksum line is cut off before comparing, so the text comes back without it even when the
  // CRC differs.
  text.resize(start);
  if (CrcOf(text) == stored) return SaveChecksum::Matches;
  // A text that did not end with a line break got one before the checksum line.
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    if (CrcOf(text) == stored) return SaveChecksum::Matches;
    text.push_back('\n');
  }
  return SaveChecksum::Differs;
}

}  // namespace

std::string WithChecksum(const std::string& text) {
  const bool ends = text.empty() || text.back() == '\n';
  // The CRC covers the text before any break added here, the case TakeChecksumOf retries.
  return text + (ends ? "" : "\n") + ChecksumLine(CrcOf(text));
}

WString WithChecksum(const WString& text) {
  const bool ends = text.empty() || text.back() == u'\n';
  return text + (ends ? u"" : u"\n") + Widen(ChecksumLine(CrcOf(text)));
}

SaveChecksum TakeChecksum(std::string& text) { return TakeChecksumOf(text); }
SaveChecksum TakeChecksum(WString& text) { return TakeChecksumOf(text); }

void NoteNewSave(const std::string& fileName) { save_parts::NoteClean(fileName); }

void ResetSaveFileState() {
  // Pending saves finish first, so none reports into state that has just been cleared.
  Store::WaitForSaves();
  GetStore().TakeSaveResults();
  save_parts::ForgetFileStates();
  save_parts::ForgetLedger();
}
