#include "game/core/settings/SaveFile.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <type_traits>
#include <set>

#include "Engine/Font/Font.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/settings/SavedRange.h"

namespace {

// What this run did with each save file, by lookup key. Damaged is final for the run.
enum class FileState { Clean, Damaged };
std::map<std::string, FileState>& States() {
  static std::map<std::string, FileState> states;
  return states;
}
bool g_writeFailed = false;
bool g_noticePending = false;

void NoteClean(const std::string& fileName) { States().emplace(Store::LookupKey(fileName), FileState::Clean); }
void NoteDamaged(const std::string& fileName) { States()[Store::LookupKey(fileName)] = FileState::Damaged; }
bool LoadedClean(const std::string& fileName) {
  auto it = States().find(Store::LookupKey(fileName));
  return it != States().end() && it->second == FileState::Clean;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Why something that is there is no file to read, in the words of the notice for a save folder.
const char* NotAFileWhy(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? "is a folder where a file belongs"
                                                                : "is not a regular file";
}

// "levels/x.lvl_d" as given; a bare name is looked up in the save folder.
std::string RelativeSavePath(const std::string& fileName) {
  std::string path = fileName;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string PathInSaveFolder(const std::string& fileName) {
  std::string root = GetStore().SaveRoot()->FullPath();
  if (!root.empty() && root.back() != '/') root += '/';
  return root + RelativeSavePath(fileName);
}

// The save-folder entry of a file, or null.
Store::Entry* SaveEntry(const std::string& fileName) {
  Store::Entry* e = GetStore().Find(fileName);
  if (!e) return nullptr;
  const Store::Entry* root = e;
  while (root->parent) root = root->parent;
  return root == GetStore().SaveRoot() ? e : nullptr;
}

// What makes each file's save, by file name: its owner's state as it stands when called.
using SaveBytesMaker = std::function<std::string()>;
std::map<std::string, SaveBytesMaker>& Makers() {
  static std::map<std::string, SaveBytesMaker> makers;
  return makers;
}
// Files whose last save failed, by file name: true while a newer save of it is on its way.
std::map<std::string, bool>& Owing() {
  static std::map<std::string, bool> owing;
  return owing;
}
int g_batches = 0;              // SaveBatch scopes open
bool g_resultWaiting = false;  // a level's result is on its way: a failure tells the player again
bool g_retrying = false;
bool g_retriedThisFrame = false;  // the owed saves were made again since the frame began

// A run without a save folder (none could be made safely) saves nothing: no attempt, nothing owed.
bool SavesNothing() { return SaveFolder().empty(); }
void RetryOwedSaves(bool always = false);

void TellWriteFailed(const std::string& fileName) {
  LogDebug("Cannot write %s\n", fileName.c_str());
  // The first file that stops being kept tells the player; so does a level's result that is not.
  if (Owing().empty() || g_resultWaiting) g_noticePending = true;
  g_resultWaiting = false;
  Owing()[fileName] = false;
  g_writeFailed = true;
}

void NoteLanded(const std::string& fileName) {
  if (Owing().erase(fileName) == 0) return;
  LogDebug("Saved %s again: it could not be written before\n", fileName.c_str());
  if (Owing().empty()) LogDebug("Every save is written again\n");
}

// Tells how the writer's saves ended; false when a save of `fileName` failed.
bool CollectFailures(const std::string& fileName = std::string()) {
  const bool idle = !Store::SavesWaiting();  // looked at first: every save done by then is told now
  bool ok = true;
  for (const Store::SaveResult& result : GetStore().TakeSaveResults()) {
    if (result.landed) {
      NoteLanded(result.name);
      continue;
    }
    TellWriteFailed(result.name);
    if (result.name == fileName) ok = false;
  }
  if (idle && g_batches == 0) g_resultWaiting = false;
  return ok;
}

// Whatever reads a save file, or moves one aside, first lets the queued saves land.
void WaitForQueuedSaves() {
  Store::WaitForSaves();
  CollectFailures();
}

}  // namespace

SaveRead ReadSave(const std::string& fileName, std::string& out) {
  WaitForQueuedSaves();
  Store& store = GetStore();
  Store::Entry* e = store.Find(fileName);
  // A save file that does not exist yet is normal: one line of its own, not the store's miss.
  if (!e) {
    static std::set<std::string> told;
    if (told.insert(Store::LookupKey(fileName)).second) LogDebug("No saved %s\n", fileName.c_str());
    NoteClean(fileName);
    return SaveRead::Missing;
  }
  out.clear();
  if (!store.ReadText(fileName, out, true) && e->lastRead != FileRead::Ok) return SaveRead::Unreadable;
  TakeChecksum(out);
  NoteClean(fileName);
  return SaveRead::Read;
}

SaveRead ReadSaveW(const std::string& fileName, WString& out) {
  WaitForQueuedSaves();
  Store& store = GetStore();
  Store::Entry* e = store.Find(fileName);
  if (!e) {
    NoteClean(fileName);
    return SaveRead::Missing;
  }
  out.clear();
  if (!store.ReadTextW(fileName, out, true)) {
    // Blank is fine; an odd or cut byte count, or a file the store does not read, is not.
    if (e->lastRead != FileRead::Ok) return SaveRead::Unreadable;
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(e->FullPath(), Store::kMaxTextBytes, bytes) != FileRead::Ok) return SaveRead::Unreadable;
    if (!bytes.empty() && (bytes.size() < 3 || bytes.size() % 2 != 0)) return SaveRead::Unreadable;
  }
  TakeChecksum(out);
  NoteClean(fileName);
  return SaveRead::Read;
}

bool IsInSaveFolder(const std::string& fileName) {
  WaitForQueuedSaves();
  return SaveEntry(fileName) != nullptr;
}

bool ReadSaveText(const std::string& fileName, std::string& out) {
  std::string text;
  if (ReadSave(fileName, text) != SaveRead::Read || text.empty()) return false;
  out.swap(text);
  return true;
}

bool SaveTextIsDamaged(const std::string& text) {
  if (text.find('\0') != std::string::npos) return true;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  ScriptReader reader(text);
  return reader.values.empty() && reader.blocks.empty();
}

bool RefuseDamagedSaveText(const std::string& text, std::string& why) {
  if (!SaveTextIsDamaged(text)) return false;
  why = "is damaged";
  return true;
}

namespace {

// Keeps a damaged save aside under the first free "NAME.bad" name (moved, or copied when
// `stillUsed`). "" when nothing was kept.
std::string KeepAside(const std::string& fileName, bool stillUsed) {
  WaitForQueuedSaves();
  NoteDamaged(fileName);
  Store::Entry* e = SaveEntry(fileName);
  const std::string path = e ? e->FullPath() : PathInSaveFolder(fileName);
  if (!e && !Exists(path)) return std::string();
  // The first free name; with every one taken nothing is kept: the oldest copies stay.
  std::string suffix;
  for (int n = 1; n <= kBadCopies && suffix.empty(); ++n) {
    const std::string name = n == 1 ? ".bad" : ".bad." + std::to_string(n);
    if (!Exists(path + name)) suffix = name;
  }
  if (suffix.empty()) return std::string();
  Store& store = GetStore();
  const bool kept = e ? (stillUsed ? store.CopyAside(fileName, suffix) : store.RenameAside(fileName, suffix))
                      : store.RenameFolderAside(RelativeSavePath(fileName), suffix);
  const size_t slash = fileName.find_last_of("/\\");
  return kept ? (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + suffix : std::string();
}

bool AllCopiesTaken(const std::string& fileName) {
  Store::Entry* e = SaveEntry(fileName);
  return Exists((e ? e->FullPath() : PathInSaveFolder(fileName)) + ".bad." + std::to_string(kBadCopies));
}

// "kept as NAME.bad, ", or that it was not kept when every name for a copy is taken, for a log line.
std::string KeptPhrase(const std::string& fileName, const std::string& kept) {
  if (!kept.empty()) return "kept as " + kept + ", ";
  if (AllCopiesTaken(fileName)) return "not kept (" + std::to_string(kBadCopies) + " copies are kept already), ";
  return std::string();
}

}  // namespace

std::string KeepDamagedSave(const std::string& fileName, const std::string& why, bool stillUsed) {
  const std::string kept = KeepAside(fileName, stillUsed);
  const char* used = stillUsed ? "what could be read is used" : "the defaults are used";
  const std::string shown = fileName.substr(fileName.find_last_of("/\\") + 1);  // npos + 1 is 0
  if (!kept.empty())
    LogDebug("%s %s; kept as %s, %s\n", shown.c_str(), why.c_str(), kept.c_str(), used);
  else if (AllCopiesTaken(fileName))
    LogDebug("%s %s; not kept (%d copies are kept already), %s\n", shown.c_str(), why.c_str(), kBadCopies, used);
  else
    LogDebug("%s %s; %s\n", shown.c_str(), why.c_str(), used);
  return kept;
}

// ---- The checksum line ----

namespace {

constexpr char kChecksumMark[] = "// crc32 ";
constexpr size_t kChecksumMarkLength = sizeof(kChecksumMark) - 1;

// zlib's CRC-32 (the polynomial of zip and PNG).
uint32_t Crc32(const uint8_t* bytes, size_t count) { return (uint32_t)crc32_z(crc32_z(0, Z_NULL, 0), bytes, count); }

uint32_t CrcOf(const std::string& text) { return Crc32((const uint8_t*)text.data(), text.size()); }
uint32_t CrcOf(const WString& text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (WChar c : text) {
    bytes.push_back((uint8_t)(c & 0xFF));
    bytes.push_back((uint8_t)(c >> 8));
  }
  return Crc32(bytes.data(), bytes.size());
}

std::string ChecksumLine(uint32_t crc) {
  char line[32];
  std::snprintf(line, sizeof line, "%s%08x\n", kChecksumMark, crc);
  return line;
}

template <class Text>
SaveChecksum TakeChecksumOf(Text& text) {
  size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;
  size_t start = end;
  while (start > 0 && text[start - 1] != '\n') --start;
  if (end - start != kChecksumMarkLength + 8) return SaveChecksum::None;
  for (size_t i = 0; i < kChecksumMarkLength; ++i)
    if (text[start + i] != (unsigned char)kChecksumMark[i]) return SaveChecksum::None;
  uint32_t stored = 0;
  for (size_t i = start + kChecksumMarkLength; i < end; ++i) {
    const auto c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return SaveChecksum::None;
    stored = stored << 4 | (uint32_t)digit;
  }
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
  return text + (ends ? "" : "\n") + ChecksumLine(CrcOf(text));
}

WString WithChecksum(const WString& text) {
  const bool ends = text.empty() || text.back() == u'\n';
  return text + (ends ? u"" : u"\n") + Widen(ChecksumLine(CrcOf(text)));
}

SaveChecksum TakeChecksum(std::string& text) { return TakeChecksumOf(text); }
SaveChecksum TakeChecksum(WString& text) { return TakeChecksumOf(text); }

// ---- Loading with recovery ----

namespace {

enum class Got { Missing, Unreadable, Text };

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
bool IsBlank(const WString& text) { return text.find_first_not_of(u" \t\r\n") == WString::npos; }

Got ReadEntry(Store::Entry* e, std::string& out, std::string& why) {
  const bool wasLoaded = !e->data.empty();
  if (!wasLoaded && !e->Load(Store::kMaxTextBytes)) {
    why = e->lastRead == FileRead::TooLarge ? "is too large" : "cannot be read";
    return Got::Unreadable;
  }
  e->DecodeText(out, true);
  if (!wasLoaded) e->Unload();
  return Got::Text;
}

Got ReadEntry(Store::Entry* e, WString& out, std::string& why) {
  const bool wasLoaded = !e->data.empty();
  if (!wasLoaded && !e->Load(Store::kMaxTextBytes)) {
    why = e->lastRead == FileRead::TooLarge ? "is too large" : "cannot be read";
    return Got::Unreadable;
  }
  out.clear();
  const bool ok = e->data.empty() || e->DecodeTextW(out, true);
  if (!wasLoaded) e->Unload();
  if (!ok) {
    why = "is cut";
    return Got::Unreadable;
  }
  return Got::Text;
}

// What a save file holds: its text without the checksum line, or why it does not read.
template <class Text>
Got ReadWhole(const std::string& fileName, Text& text, SaveChecksum& sum, std::string& why) {
  sum = SaveChecksum::None;
  text.clear();
  Store::Entry* e = SaveEntry(fileName);
  if (!e) {
    if (Exists(PathInSaveFolder(fileName))) {
      why = NotAFileWhy(PathInSaveFolder(fileName));
      return Got::Unreadable;
    }
    return Got::Missing;
  }
  const Got got = ReadEntry(e, text, why);
  if (got != Got::Text) return got;
  if (text.find(typename Text::value_type(0)) != Text::npos) {
    why = "holds NUL bytes";
    return Got::Unreadable;
  }
  sum = TakeChecksum(text);
  if (sum == SaveChecksum::Differs) {
    why = "does not match its checksum";
    return Got::Unreadable;
  }
  return Got::Text;
}

std::string BaseName(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

bool WriteBack(const std::string& fileName, const std::string& text) { return WriteSaveText(fileName, text.empty() ? "\n" : text); }
bool WriteBack(const std::string& fileName, const WString& text) { return WriteSaveTextW(fileName, text.empty() ? WString(u"\n") : text); }

// Every line of a tagged text reads as the game writes it: blank, a comment, "<Tag>", "{", "}",
// or "Key=value" (a list may go on over lines up to its "}"). Random text does not. `closed`:
// whether every block and list is closed at its end.
template <class Text>
bool ReadsLineByLine(const Text& text, bool* closed = nullptr) {
  using Char = typename Text::value_type;
  const auto isName = [](Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  const auto isBlank = [](Char c) { return c == ' ' || c == '\t' || c == '\r'; };
  bool inList = false;
  long depth = 0;  // blocks open
  if (closed) *closed = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(Char('\n'), start);
    if (end == Text::npos) end = text.size();
    size_t a = start, b = end;
    start = end + 1;
    while (a < b && isBlank(text[a])) ++a;
    while (b > a && isBlank(text[b - 1])) --b;
    const auto has = [&](Char c, size_t from) {
      for (size_t i = from; i < b; ++i)
        if (text[i] == c) return true;
      return false;
    };
    if (inList) {
      inList = !has(Char('}'), a);
      continue;
    }
    if (b - a == 1 && (text[a] == Char('{') || text[a] == Char('}'))) {
      depth += text[a] == Char('{') ? 1 : -1;
      continue;
    }
    if (a == b) continue;
    if (b - a >= 2 && text[a] == Char('/') && text[a + 1] == Char('/')) continue;
    size_t i = a + (text[a] == Char('<') ? 1 : 0);
    const size_t nameStart = i;
    while (i < b && isName(text[i])) ++i;
    if (i == nameStart) return false;
    if (text[a] == Char('<')) {
      if (i + 1 != b || text[i] != Char('>')) return false;
      continue;
    }
    while (i < b && isBlank(text[i])) ++i;
    if (i == b || text[i] != Char('=')) return false;
    ++i;
    while (i < b && isBlank(text[i])) ++i;
    inList = i < b && text[i] == Char('{') && !has(Char('}'), i);
  }
  if (closed) *closed = !inList && depth == 0;
  return true;
}

// A tagged text as this version writes it, whole: every line read, ending with its line break,
// every block and list closed.
template <class Text>
bool IsWholeTaggedText(const Text& text) {
  bool closed = false;
  return !text.empty() && text.back() == typename Text::value_type('\n') && ReadsLineByLine(text, &closed) && closed;
}

// Why a text without its checksum line is no save of this version: cut short when what it holds
// reads as a save up to its last line (a tagged text line by line, another kind without
// control characters), else damaged (random bytes).
template <class Text>
const char* WhyNotWhole(const Text& text, bool tagged) {
  using Char = typename Text::value_type;
  for (Char c : text)
    if ((c < Char(0x20) && c != Char('\n') && c != Char('\r') && c != Char('\t')) || c == Char(0x7F)) return "is damaged";
  if (!tagged) return "is cut short";
  const size_t lastBreak = text.rfind(Char('\n'));
  const size_t cutLine = lastBreak == Text::npos ? 0 : lastBreak + 1;
  if (!ReadsLineByLine(text.substr(0, cutLine))) return "is damaged";
  // The line cut starts as a line of a save does.
  const Char blanks[] = {Char(' '), Char('\t'), Char(0)};
  const size_t first = text.find_first_not_of(blanks, cutLine);
  if (first == Text::npos) return "is cut short";
  const Char c = text[first];
  const bool starts = (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) ||
                      (c >= Char('0') && c <= Char('9')) || c == Char('_') || c == Char('<') || c == Char('{') ||
                      c == Char('}') || c == Char('/');
  return starts ? "is cut short" : "is damaged";
}

// Something that is no file (a folder) standing where the last good copy of a file that reads
// belongs: no copy could ever be kept there. Said once and kept aside, so the copies go on.
void KeepNoFileAside(const std::string& prevName, const std::string& prevShown, const char* shown) {
  const std::string path = PathInSaveFolder(prevName);
  if (SaveEntry(prevName) || !Exists(path)) return;
  const std::string why = NotAFileWhy(path);
  const std::string kept = KeepAside(prevName, false);
  if (!kept.empty())
    LogDebug("%s %s; kept as %s, the last good copies of %s are kept again\n", prevShown.c_str(), why.c_str(),
             kept.c_str(), shown);
  else
    LogDebug("%s %s; the last good copies of %s cannot be kept\n", prevShown.c_str(), why.c_str(), shown);
}

template <class Text>
SaveLoad LoadSaveOf(const std::string& fileName, const std::function<TextRead(const Text&, std::string&)>& read,
                    const SaveLoadOptions& options) {
  WaitForQueuedSaves();
  const bool tagged = options.taggedText || options.fillMissing;
  const std::string prevName = fileName + ".prev";
  const std::string rangeKey = BaseName(fileName);
  const char* shown = rangeKey.c_str();  // as the log names it
  const std::string prevShown = rangeKey + ".prev";
  // The last good save, when there is one that passes the file's own checks: it reads, matches
  // its checksum line, and is not blank without one. Without a checksum line (an older version's)
  // a tagged text must read line by line too: random text is no save. Its reader has the last word.
  Text previous;
  SaveChecksum prevSum = SaveChecksum::None;
  std::string prevWhy;
  const bool hasPrevious = SaveEntry(prevName) != nullptr || Exists(PathInSaveFolder(prevName));
  bool previousReads = hasPrevious && ReadWhole(prevName, previous, prevSum, prevWhy) == Got::Text;
  if (previousReads && prevSum != SaveChecksum::Matches) {
    if (IsBlank(previous)) {
      previousReads = false;
      prevWhy = "is empty";
    } else if (options.fillMissing && !ReadsLineByLine(previous)) {
      previousReads = false;
      prevWhy = "is not a save";
    }
  }
  if (!hasPrevious) prevWhy = "is missing";

  Text text;
  SaveChecksum sum = SaveChecksum::None;
  std::string why;
  Got got = ReadWhole(fileName, text, sum, why);
  if (got == Got::Missing && !hasPrevious) {
    // A first run: nothing to read, nothing missing.
    static std::set<std::string> told;
    if (told.insert(Store::LookupKey(fileName)).second) LogDebug("No saved %s\n", shown);
    read(Text(), why);
    States()[Store::LookupKey(fileName)] = FileState::Clean;
    return SaveLoad::Clean;
  }
  bool damaged = got != Got::Text;
  // A text whose checksum differs reads as it stands when there is nothing better.
  bool usable = got == Got::Text || sum == SaveChecksum::Differs;
  if (got == Got::Missing) why = "is missing";
  // A blank text saved as such carries its checksum line. An empty file is damage even without
  // a last good save (blank lines alone, a hand's edit, read as before).
  if (!damaged && IsBlank(text) && sum != SaveChecksum::Matches && (hasPrevious || text.empty())) {
    damaged = true;
    why = "is empty";
  }
  // Saves of this version end with the checksum line: without it, beside a last good save that
  // has one, the text was cut short, wherever the cut fell.
  if (!damaged && sum == SaveChecksum::None && previousReads && prevSum == SaveChecksum::Matches) {
    damaged = true;
    why = WhyNotWhole(text, tagged);
  }
  // Without a last good save to compare with, a tagged text is cut short when it is not whole
  // (a line cut, a block or list left open); a whole one of an older version reads as before.
  if (!damaged && tagged && sum == SaveChecksum::None && !previousReads && !IsBlank(text) && !IsWholeTaggedText(text)) {
    damaged = true;
    why = WhyNotWhole(text, tagged);
  }
  int ranged = -1;  // values out of range before the text was read
  if (!damaged) {
    // Without a checksum line (a file of an older version): what it lacks comes from the last
    // good save, apart from what was settled once.
    if (options.fillMissing && sum == SaveChecksum::None && previousReads) {
      if constexpr (std::is_same_v<Text, std::string>) {
        std::string added;
        std::string merged = MergeMissingEntries(text, previous, &added, options.settledOnce);
        if (!added.empty()) {
          if (added.size() > 300) added = added.substr(0, 300) + "...";
          const std::string kept = KeepAside(fileName, true);
          std::string keptPhrase = KeptPhrase(fileName, kept);
          if (!keptPhrase.empty()) keptPhrase = "; the file is " + keptPhrase.substr(0, keptPhrase.size() - 2);
          LogDebug("%s lacks %s; read from %s%s\n", shown, added.c_str(), prevShown.c_str(), keptPhrase.c_str());
          std::string ignored;
          read(merged, ignored);
          States()[Store::LookupKey(fileName)] = FileState::Clean;  // repaired: its save is the last good one
          WriteBack(fileName, merged);
          return SaveLoad::Recovered;
        }
      }
    }
    // A value out of range is read from the last good save where that copy holds it in range
    // (else clamped); every other value is the file's own. The file is saved as read at once (its
    // store's save, below), so the line comes once.
    ranged = saved::OutOfRangeCount(rangeKey);
    saved::HoldLines(rangeKey);
    const TextRead how = read(text, why);
    if (how != TextRead::Whole) {
      saved::DropHeldLines();
      damaged = true;
      usable = how == TextRead::Partly;
    } else if (saved::OutOfRangeCount(rangeKey) != ranged && previousReads && previous != text) {
      saved::DropHeldLines();
      std::string ignored;
      saved::NoteValues(rangeKey);
      const bool noted = read(previous, ignored) == TextRead::Whole;
      if (noted) saved::TakeNotedValues(rangeKey, prevShown);
      else saved::EndNotedValues();
      read(text, ignored);
      saved::EndNotedValues();
    } else {
      saved::WriteHeldLines();
    }
  }
  if (!damaged) {
    States().emplace(Store::LookupKey(fileName), FileState::Clean);
    KeepNoFileAside(prevName, prevShown, shown);
    // Values clamped or read from the last good save: saved as read, said once.
    if (saved::OutOfRangeCount(rangeKey) != ranged && options.save) options.save();
    return SaveLoad::Clean;
  }

  // Damaged: recovered from the last good save when it reads, once and for good.
  if (previousReads) {
    if (read(previous, prevWhy) == TextRead::Whole) {
      const std::string kept = KeepAside(fileName, false);
      LogDebug("%s %s; %sits last good save %s is used\n", shown, why.c_str(), KeptPhrase(fileName, kept).c_str(),
               prevShown.c_str());
      States()[Store::LookupKey(fileName)] = FileState::Clean;
      WriteBack(fileName, previous);
      return SaveLoad::Recovered;
    }
    if (prevWhy.empty()) prevWhy = "is damaged";
  }
  // No usable copy: what could be read, or the defaults. A last good save that is no save is kept
  // aside as well, so the next start is quiet. A text its reader finds of no use at all is moved
  // aside, as a file that does not read; one it reads is copied aside and then saved as read.
  std::string ignored;
  bool partly = usable && !IsBlank(text) && read(text, ignored) != TextRead::Damaged;
  LogDebug("%s: no usable copy of it (%s %s)\n", shown, prevShown.c_str(), prevWhy.c_str());
  if (hasPrevious) {
    const std::string prevKept = KeepAside(prevName, false);
    if (!prevKept.empty()) LogDebug("%s is kept as %s\n", prevShown.c_str(), prevKept.c_str());
  }
  std::string kept;
  if (got == Got::Missing) {
    LogDebug("%s is missing; the defaults are used\n", shown);
    NoteDamaged(fileName);
  } else {
    kept = KeepDamagedSave(fileName, why, partly);
  }
  if (!partly) {
    read(Text(), ignored);
  } else if (!kept.empty() && options.save) {
    // Sealed over the copy kept aside, so the next start reads it quietly; the last good copies
    // start again with the saves after that one. Nothing is written over a copy not kept.
    options.save();
  }
  return SaveLoad::Damaged;
}

}  // namespace

SaveLoad LoadSave(const std::string& fileName, const SaveTextReader& read, const SaveLoadOptions& options) {
  return LoadSaveOf<std::string>(fileName, read, options);
}

SaveLoad LoadSaveW(const std::string& fileName, const SaveTextReaderW& read, const SaveLoadOptions& options) {
  return LoadSaveOf<WString>(fileName, read, options);
}

SaveBatch::SaveBatch(BatchOf kind) {
  ++g_batches;
  if (kind == BatchOf::LevelResult) g_resultWaiting = true;
}

SaveBatch::~SaveBatch() {
  // The owed saves are made again once, at the end, with the batch's folder sync.
  if (g_batches == 1 && !SavesNothing()) {
    CollectFailures();
    RetryOwedSaves();
  }
  if (--g_batches == 0 && !SavesNothing()) Store::QueueFolderSync();
}

namespace {
// The text's file work goes to the save writer, in the order saves are made: the file, then its
// last good copy when the file loaded cleanly, then the folder sync unless a batch is open.
bool QueueMadeSave(const std::string& fileName, std::string bytes) {
  if (auto owed = Owing().find(fileName); owed != Owing().end()) owed->second = true;
  Store& store = GetStore();
  const std::string copy = LoadedClean(fileName) ? ".prev" : "";
  if (!store.QueueSave(store.SaveRoot(), fileName, std::move(bytes), copy, g_batches == 0)) {
    TellWriteFailed(fileName);
    return false;
  }
  // Without the writer thread the work is done: its failure is known now.
  return CollectFailures(fileName);
}

// Every file owing a save whose newer save is not on its way is saved again, from its owner's
// state now: once a frame at most, unless `always` (the quit).
void RetryOwedSaves(bool always) {
  if (g_retrying || (g_retriedThisFrame && !always)) return;
  std::vector<std::string> due;
  for (const auto& [name, onItsWay] : Owing())
    if (!onItsWay) due.push_back(name);
  if (due.empty()) return;
  g_retrying = true;
  g_retriedThisFrame = true;
  for (const std::string& name : due)
    if (auto maker = Makers().find(name); maker != Makers().end()) QueueMadeSave(name, maker->second());
  g_retrying = false;
}

bool QueueSave(const std::string& fileName, SaveBytesMaker make) {
  if (SavesNothing()) return false;
  CollectFailures();  // the files the writer could not write owe a save from now on
  // This save makes its own file again; the others owed are made again first, outside a batch
  // (a batch makes them again at its end).
  if (auto owed = Owing().find(fileName); owed != Owing().end()) owed->second = true;
  if (g_batches == 0) RetryOwedSaves();
  std::string bytes = make();
  Makers()[fileName] = std::move(make);
  return QueueMadeSave(fileName, std::move(bytes));
}
}  // namespace

bool WriteSaveText(const std::string& fileName, const std::string& text) {
  return QueueSave(fileName, [bytes = Store::EncodeText(WithChecksum(text), true)] { return bytes; });
}

bool WriteSaveTextW(const std::string& fileName, const WString& text) {
  return QueueSave(fileName, [bytes = Store::EncodeTextW(WithChecksum(text))] { return bytes; });
}

bool WriteSaveText(const std::string& fileName, std::function<std::string()> makeText) {
  return QueueSave(fileName, [make = std::move(makeText)] { return Store::EncodeText(WithChecksum(make()), true); });
}

bool WriteSaveTextW(const std::string& fileName, std::function<WString()> makeText) {
  return QueueSave(fileName, [make = std::move(makeText)] { return Store::EncodeTextW(WithChecksum(make())); });
}

void MakeOwedSaves() {
  WaitForQueuedSaves();
  RetryOwedSaves(true);
}

std::vector<std::string> OwedSaves() {
  CollectFailures();
  std::vector<std::string> names;
  for (const auto& owed : Owing()) names.push_back(owed.first);
  return names;
}

void StartSaveWriter() { Store::StartSaveWriter(); }

bool WaitForSave(const std::string& fileName) {
  Store::WaitForSaves();
  g_retriedThisFrame = false;  // every save settled: the owed ones may be made again
  return CollectFailures(fileName);
}

void FinishSaves() {
  Store::StopSaveWriter();
  CollectFailures();
  if (Owing().empty()) return;
  std::string names;
  for (const auto& owed : Owing()) names += (names.empty() ? "" : ", ") + owed.first;
  LogDebug("Not saved at the end: %s could not be written\n", names.c_str());
}

void CollectSaveFailures() {
  CollectFailures();
  g_retriedThisFrame = false;
}

bool SaveWriteFailed() {
  CollectFailures();
  return g_writeFailed;
}

std::string UnwritableSaveTitle() { return "Progress cannot be saved"; }

std::string UnwritableSaveText(const std::string& folder) {
  return "The game cannot write its save files in " + folder +
         " (read-only, full, or a folder where a file belongs). Progress is not being kept while this lasts; the "
         "game saves it again once it can.";
}

void ShowPendingSaveNotice() {
  CollectFailures();
  if (!g_noticePending || !FontsLoaded) return;
  g_noticePending = false;
  ShowMessageBox(UnwritableSaveTitle(), UnwritableSaveText(SaveFolder()));
}

void NoteNewSave(const std::string& fileName) { NoteClean(fileName); }

void ResetSaveFileState() {
  Store::WaitForSaves();
  GetStore().TakeSaveResults();
  States().clear();
  Makers().clear();
  Owing().clear();
  g_retriedThisFrame = false;
  g_writeFailed = false;
  g_noticePending = false;
  g_resultWaiting = false;
}
