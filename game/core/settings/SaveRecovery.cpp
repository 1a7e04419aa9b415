// Loading a save with recovery: a damaged file comes back from its last good save once, is
// kept aside, and what could be read (or the defaults) is used without one (SaveFile.h).
#include <sys/stat.h>

#include <set>
#include <type_traits>

#include "Engine/Store/Store.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SaveFileParts.h"
#include "game/core/settings/SavedRange.h"

namespace save_parts {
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
  if (IsLinkToNoFile(e->FullPath())) {
    why = NotAFileWhy(e->FullPath());
    return Got::Unreadable;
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

// Whether this save folder was written by a version whose saves carry the checksum line: another
// save of it (not this file, its last good copy or its copies kept aside, nor one this run has
// saved already: an older version's folder read by this one has its first files sealed before the
// rest are read) ends with a line that matches. Then a file of the folder without the line was cut
// short, not left by an older version. Looked at only for a file without the line (rare: a folder
// of an older version, or a cut).
bool FolderSavesCarryChecksums(const std::string& fileName) {
  const std::string own = Store::LookupKey(fileName);
  const auto family = [&own](const std::string& key) {
    return key == own || (key.size() > own.size() && key.compare(0, own.size(), own) == 0 &&
                          (key.compare(own.size(), 5, ".prev") == 0 || key.compare(own.size(), 4, ".bad") == 0));
  };
  for (const auto& child : GetStore().SaveRoot()->children) {
    if (!child->isFile || family(Store::LookupKey(child->name)) || IsLinkToNoFile(child->FullPath()) ||
        SavedThisRun(child->name))
      continue;
    std::string why, narrow;
    WString wide;
    SaveChecksum sum = SaveChecksum::None;
    if (ReadEntry(child.get(), narrow, why) == Got::Text) sum = TakeChecksum(narrow);
    if (sum != SaveChecksum::Matches && ReadEntry(child.get(), wide, why) == Got::Text) sum = TakeChecksum(wide);
    if (sum == SaveChecksum::Matches) return true;
  }
  return false;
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
    NoteRepaired(fileName);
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
  // Nor without one, in a folder whose other saves carry it: a cut at a line's end reads whole.
  if (!damaged && sum == SaveChecksum::None && !IsBlank(text) && FolderSavesCarryChecksums(fileName)) {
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
          NoteRepaired(fileName);  // repaired: its save is the last good one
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
    NoteClean(fileName);
    KeepNoFileAside(prevName, prevShown, shown);
    // Values clamped or read from the last good save: saved as read, said once. A file of an older
    // version (no checksum line) is sealed at once, its text as it stands, with its last good copy:
    // a later start, beside the files this run seals, would take it for one cut short.
    if (saved::OutOfRangeCount(rangeKey) != ranged && options.save) options.save();
    else if (sum == SaveChecksum::None && !IsBlank(text) && options.save) WriteBack(fileName, text);
    return SaveLoad::Clean;
  }

  // Damaged: recovered from the last good save when it reads, once and for good.
  if (previousReads) {
    if (read(previous, prevWhy) == TextRead::Whole) {
      const std::string kept = KeepAside(fileName, false);
      LogDebug("%s %s; %sits last good save %s is used\n", shown, why.c_str(), KeptPhrase(fileName, kept).c_str(),
               prevShown.c_str());
      NoteRepaired(fileName);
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
  if (!partly) read(Text(), ignored);
  // What was read, or the defaults, sealed over the copy kept aside (or where the file is
  // missing), so the next start reads it quietly; the last good copies start again with the saves
  // after that one. Nothing is written over a copy not kept.
  if ((!kept.empty() || got == Got::Missing) && options.save) options.save();
  // Set aside with no last good copy: the player is told, with where the damaged copy is.
  if (!kept.empty()) NoteSetAside(fileName, kept, partly);
  return SaveLoad::Damaged;
}

}  // namespace
}  // namespace save_parts

SaveLoad LoadSave(const std::string& fileName, const SaveTextReader& read, const SaveLoadOptions& options) {
  return save_parts::LoadSaveOf<std::string>(fileName, read, options);
}

SaveLoad LoadSaveW(const std::string& fileName, const SaveTextReaderW& read, const SaveLoadOptions& options) {
  return save_parts::LoadSaveOf<WString>(fileName, read, options);
}
