/*
 * Keeps the global list of level packs read from "<LevelPack>" blocks, plus each entry's progress
 * and tries, and answers which levels are open, won or next across all packs. Progress is encoded
 * as 0 locked, 1 open, and 2 or more won, with stars equal to progress minus one. Alchemy, branch
 * and comics entries are found by the number of their main level, not by position. Progress is
 * matched to packs by name and to entries by list position. So LoadLevelPacks must run before
 * LoadLevelPackProgress, and loading packs again drops all progress.
 */
#include "game/board/level/LevelPack.h"

#include <algorithm>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "game/core/settings/SavedRange.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/PlayerProgress.h"

LevelPackList LevelPacks;

namespace {
// The resource bar's and the effects' view of the packs' progress. It installs itself with the
// packs, before anything asks.
class LevelPackProgress : public PlayerProgress {
 public:
  LevelWithType LastCompletedLevel() const override {
    LevelWithType last;
    GetLastCompletedLevelKey(last);
    return last;
  }
  int32_t LastCompletedAlchemyLevel() const override { return GetLastCompletedAlchemyLevel(); }
  LevelWithType CurrentLevel() const override { return CurrentLevelKey(); }
};
// Installed during static initialization through the comma expression; the bool only gives the
// call a place to run.
const LevelPackProgress levelPackProgress;
const bool progressInstalled = (SetPlayerProgress(&levelPackProgress), true);
}  // namespace

// ---- One pack ----

namespace {

// Linear search that returns the first entry with that number, or null, so a companion list may be
// shorter than Levels or in any order.
const LevelPack::LPLevel* FindByNumber(const std::vector<LevelPack::LPLevel>& list, int32_t number) {
  for (const LevelPack::LPLevel& e : list)
    if (e.level == number) return &e;
  return nullptr;
}

}  // namespace

// Index into Levels of the first main entry with that number, or -1; Find and ContainsLevel depend
// on the -1 to yield null or false.
int32_t LevelPack::FindLevel(int32_t number) const {
  for (size_t i = 0; i < Levels.size(); ++i)
    if (Levels[i].level == number) return (int32_t)i;
  return -1;
}

// A companion is matched by the main entry's number. With Levels[2].level == 12, GetLevel(2, 1)
// returns the Alchemy entry numbered 12, or null if there is none.
const LevelPack::LPLevel* LevelPack::GetLevel(int32_t index, int32_t type) const {
  if (index < 0 || (size_t)index >= Levels.size()) return nullptr;
  const int32_t number = Levels[index].level;
  switch (type) {
    case 0: return &Levels[index];
    case 1: return FindByNumber(Alchemy, number);
    case 2: return FindByNumber(Branches, number);
    case 3: return FindByNumber(Comics, number);
    default: return nullptr;
  }
}

// The cast only removes the const that the delegation added, because this object is non-const
// here.
LevelPack::LPLevel* LevelPack::GetLevel(int32_t index, int32_t type) {
  return const_cast<LPLevel*>(static_cast<const LevelPack*>(this)->GetLevel(index, type));
}

std::string LevelPack::GetLevelKey(const LevelWithType& key) const { return HasLevel(key) ? key.ToString() : ""; }

std::string LevelPack::GetLastLevelKey() const {
  return Levels.empty() ? "" : LevelWithType(Levels.back().level, 0).ToString();
}

int32_t LevelPack::GetFirstLevelNumber() const { return Levels.empty() ? -1 : Levels.front().level; }

// std::max keeps a won entry won: opening an entry at progress 3 leaves it at 3. A bad index or a
// missing companion does nothing.
void LevelPack::OpenLevel(int32_t index, int32_t type) {
  if (LPLevel* e = GetLevel(index, type)) e->progress = std::max(e->progress, 1);
}

bool LevelPack::IsLevelOpen(const LevelWithType& key) const {
  // Comics are open exactly when their main level is.
  const LevelWithType asked(key.level, key.type == 3 ? 0 : key.type);
  const LPLevel* e = Find(asked);
  return e && e->progress >= 1;
}

bool LevelPack::IsFirstLevelOpen() const { return !Levels.empty() && Levels.front().progress >= 1; }

// Only raises progress: winning with 2 stars sets progress to 3, and a later 1-star win leaves it
// at 3.
void LevelPack::RaiseLevelProgress(const LevelWithType& key, int32_t stars) {
  LPLevel* e = Find(key);
  if (e && stars + 1 > e->progress) e->progress = stars + 1;
}

// Searches from the end, so the furthest open entry wins; 0 means none was found, or the type was
// not 0 or 1.
int32_t LevelPack::LastOpenLevel(int32_t type) const {
  if (type != 0 && type != 1) return 0;
  const std::vector<LPLevel>& list = type == 0 ? Levels : Alchemy;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->progress >= 1) return it->level;
  return 0;
}

int32_t LevelPack::LastCompletedAlchemyLevel() const {
  for (auto it = Alchemy.rbegin(); it != Alchemy.rend(); ++it)
    if (it->progress >= 2) return it->level;
  return 0;
}

// A threshold of 1 finds the furthest open entry and 2 the furthest won one. With main levels 10
// and 11 at progress 2 and 1, threshold 2 gives {10, 0}, or {10, 1} if alchemy 10 is also won. If
// none qualifies, out stays {-1, 0}.
void LevelPack::LastKeyAtLeast(int32_t threshold, LevelWithType& out) const {
  out = LevelWithType(-1, 0);
  for (auto it = Levels.rbegin(); it != Levels.rend(); ++it) {
    if (it->progress < threshold) continue;
    out = LevelWithType(it->level, 0);
    // The alchemy companion counts as further than its main level.
    const LPLevel* alchemy = FindByNumber(Alchemy, it->level);
    if (alchemy && alchemy->progress >= threshold) out.type = 1;
    return;
  }
}

// Only main entries and their alchemy companions are checked; branches and comics never hold this
// back.
bool LevelPack::AreAllLevelsOpen() const {
  for (const LPLevel& e : Levels) {
    if (e.progress < 1) return false;
    const LPLevel* alchemy = FindByNumber(Alchemy, e.level);
    if (alchemy && alchemy->progress < 1) return false;
  }
  return true;
}

bool LevelPack::AlchemyDoneOrAbsent(int32_t index) const {
  const LPLevel* alchemy = GetLevel(index, 1);
  return !alchemy || alchemy->progress >= 2;
}

// Finishing main 12 while alchemy 12 is unwon opens alchemy 12 and branch 12 and sets next to {12,
// 1}. Once alchemy 12 is won, main index i+1 opens and next becomes {13, 0}. OpenLevel ignores an
// i+1 past the list's end.
void LevelPack::OpenNextLevel(const LevelWithType& finished, LevelWithType& next) {
  const int32_t i = FindLevel(finished.level);
  if (i < 0) return;
  const bool mainNext = AlchemyDoneOrAbsent(i);
  if (finished.type == 0 || finished.type == 1) {
    OpenLevel(i, 1);
    OpenLevel(i, 2);
    if (mainNext) OpenLevel(i + 1, 0);
  }
  next = mainNext ? LevelWithType(finished.level + 1, 0) : LevelWithType(finished.level, 1);
}

namespace {

// Saved values pair with entries by position: shorter lists leave the rest locked with 0 tries,
// and progress is clamped to 0..kMaxLevelProgress under a key such as "ProgressMain[3]".
void ReadList(const ScriptReader& reader, const char* progressKey, const char* triesKey,
              std::vector<LevelPack::LPLevel>& list) {
  std::vector<int32_t> progress, tries;
  reader.GetIntList(progressKey, progress);
  reader.GetIntList(triesKey, tries);
  // Shorter lists pad with 0; entries past the pack's list are ignored.
  for (size_t i = 0; i < list.size(); ++i) {
    list[i].progress = i < progress.size() ? progress[i] : 0;
    list[i].tries = i < tries.size() ? tries[i] : 0;
    const std::string at = "[" + std::to_string(i) + "]";
    saved::Clamp("settings.txt", std::string(progressKey) + at, list[i].progress, 0, kMaxLevelProgress);
    saved::Clamp("settings.txt", std::string(triesKey) + at, list[i].tries);
  }
}

// Writes two parallel lists in entry order, which is the order ReadList expects them back.
void WriteList(ScriptWriter& writer, const char* progressKey, const char* triesKey,
               const std::vector<LevelPack::LPLevel>& list) {
  std::vector<int32_t> progress, tries;
  for (const LevelPack::LPLevel& e : list) {
    progress.push_back(e.progress);
    tries.push_back(e.tries);
  }
  writer.WriteEntry(progressKey, progress);
  writer.WriteEntry(triesKey, tries);
}

}  // namespace

// Comics are neither read nor written, because their open state comes from their main level.
void LevelPack::ReadProgress(const ScriptReader& reader) {
  ReadList(reader, "ProgressMain", "TriesMain", Levels);
  ReadList(reader, "ProgressAlchemy", "TriesAlchemy", Alchemy);
  ReadList(reader, "ProgressBranch", "TriesBranch", Branches);
}

void LevelPack::WriteProgress(ScriptWriter& writer) const {
  writer.WriteEntry("Name", Name);
  WriteList(writer, "ProgressMain", "TriesMain", Levels);
  WriteList(writer, "ProgressAlchemy", "TriesAlchemy", Alchemy);
  WriteList(writer, "ProgressBranch", "TriesBranch", Branches);
}

// ---- All packs ----

namespace {

// Every listed number starts locked with no tries; progress is filled in later by ReadProgress.
std::vector<LevelPack::LPLevel> NumberList(const ScriptReader& reader, const char* key) {
  std::vector<int32_t> numbers;
  reader.GetIntList(key, numbers);
  std::vector<LevelPack::LPLevel> list;
  for (int32_t n : numbers) list.push_back({n, 0, 0});
  return list;
}

}  // namespace

void ClearLevelPacks() {
  LevelPacks.packs.clear();
  LevelPacks.lastLevel = LevelWithType(0, 0);
}

// Packs keep file order, which sets play order across packs; blocks with other names are skipped.
// lastLevel becomes one past the last pack's last main level, {1, 0} if that pack has no levels,
// and stays {0, 0} with no packs.
void LoadLevelPacks(const ScriptReader& reader) {
  ClearLevelPacks();
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<LevelPack>") continue;
    const ScriptReader body(block.value);
    auto pack = std::make_unique<LevelPack>();
    body.GetString("Name", pack->Name);
    body.GetInt("Type", pack->Type);
    pack->Levels = NumberList(body, "Levels");
    pack->Alchemy = NumberList(body, "Alchemy");
    pack->Branches = NumberList(body, "Branches");
    pack->Comics = NumberList(body, "Comics");
    LevelPacks.packs.push_back(std::move(pack));
  }
  if (!LevelPacks.packs.empty()) {
    const LevelPack& last = *LevelPacks.packs.back();
    LevelPacks.lastLevel = last.Levels.empty() ? LevelWithType(1, 0) : LevelWithType(last.Levels.back().level + 1, 0);
  }
}

// A missing file is only logged; parsing empty text then leaves no packs loaded.
void LoadLevelPacks(const std::string& fileName) {
  std::string text;
  if (!GetStore().ReadText(fileName, text, true)) LogDebug("LoadLevelPacks: %s not found\n", fileName.c_str());
  LoadLevelPacks(ScriptReader(text));
}

// One block per pack, carrying its Name so LoadLevelPackProgress can match it.
void SaveLevelPackProgress(ScriptWriter& writer) {
  for (const auto& pack : LevelPacks.packs) {
    ScriptWriter block = writer.BeginBlock("<LevelPackProgress>");
    pack->WriteProgress(block);
    writer.EndBlock(block);
  }
}

// Blocks naming no loaded pack are ignored. The first pack's first level is then always opened,
// and UnlockNextLevel runs on the furthest open level. That opens its successor only when that
// level is also the furthest won one.
void LoadLevelPackProgress(ScriptReader& reader) {
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<LevelPackProgress>") continue;
    const ScriptReader body(block.value);
    std::string name;
    body.GetString("Name", name);
    if (LevelPack* pack = FindLevelPackByName(name)) pack->ReadProgress(body);
  }
  if (LevelPacks.packs.empty()) return;
  LevelPacks.packs.front()->OpenFirstLevel();
  // A completed furthest level always has its successor open.
  LevelWithType last, next;
  GetLastOpenLevelKey(last);
  UnlockNextLevel(last, next);
}

LevelPack* FindLevelPackByName(const std::string& name) {
  for (const auto& pack : LevelPacks.packs)
    if (pack->Name == name) return pack.get();
  return nullptr;
}

LevelPack* FindLevelPackOfLevel(int32_t number) {
  for (const auto& pack : LevelPacks.packs)
    if (pack->ContainsLevel(number)) return pack.get();
  return nullptr;
}

// The pack is chosen by main level number, so a companion is found only when its pack lists a main
// level of the same number.
LevelPack::LPLevel* FindLevelEntry(const LevelWithType& key) {
  LevelPack* pack = FindLevelPackOfLevel(key.level);
  return pack ? pack->Find(key) : nullptr;
}

// The name needs a non-empty stem before ".lvl". The stem must parse back to exactly the same
// text, so a different padding of the number fails, and a pack must hold the entry.
bool IsListedLevelFile(const std::string& fileName) {
  const std::string ext = ".lvl";
  if (fileName.size() <= ext.size() || fileName.compare(fileName.size() - ext.size(), ext.size(), ext) != 0) return false;
  const std::string key = fileName.substr(0, fileName.size() - ext.size());
  const LevelWithType level = LevelWithType::Parse(key);
  return level.IsValid() && level.ToString() == key && FindLevelEntry(level) != nullptr;
}

int32_t GetLevelProgress(const LevelWithType& key) {
  const LevelPack::LPLevel* e = FindLevelEntry(key.type == 3 ? LevelWithType(key.level, 0) : key);
  return e ? e->progress : 0;
}

// Progress 4 gives 3 stars; an open or locked entry gives 0.
int32_t GetLevelStars(const LevelWithType& key) {
  const LevelPack::LPLevel* e = FindLevelEntry(key);
  return e && e->progress >= 2 ? e->progress - 1 : 0;
}

int32_t GetLevelTries(const LevelWithType& key) {
  const LevelPack::LPLevel* e = FindLevelEntry(key);
  return e ? e->tries : 0;
}

bool IsLevelOpen(const LevelWithType& key) {
  const LevelPack* pack = FindLevelPackOfLevel(key.level);
  return pack && pack->IsLevelOpen(key);
}

// If no pack holds the level, or it is not the furthest won, next is left unchanged. While the
// pack has unopened levels, the pack itself decides. After that, the pack holding level+1 gets its
// first level opened. With no such pack, next is the lastLevel marker.
void UnlockNextLevel(const LevelWithType& finished, LevelWithType& next) {
  LevelPack* pack = FindLevelPackOfLevel(finished.level);
  if (!pack) return;
  // Replaying an earlier level opens nothing.
  LevelWithType furthest;
  pack->GetLastCompletedLevelKey(furthest);
  if (finished != furthest) return;
  if (!pack->AreAllLevelsOpen()) {
    pack->OpenNextLevel(finished, next);
    return;
  }
  if (LevelPack* following = FindLevelPackOfLevel(finished.level + 1)) {
    following->OpenFirstLevel();
    next = LevelWithType(following->GetFirstLevelNumber(), 0);
  } else {
    next = LevelPacks.lastLevel;
  }
}

// Example: for the first level of a pack whose previous pack ends with main 20, which has alchemy
// 20, the result is {20, 1}. Comics recurse once, as their main level.
LevelWithType LevelThatOpens(const LevelWithType& key) {
  // Comics open with their main level; alchemy levels and branches once their main level is won.
  if (key.type == 3) return LevelThatOpens(LevelWithType(key.level, 0));
  if (key.type != 0) return LevelWithType(key.level, 0);
  const LevelPack* pack = FindLevelPackOfLevel(key.level);
  if (!pack) return LevelWithType(-1, 0);
  int32_t i = pack->FindLevel(key.level);
  if (i < 0) return LevelWithType(-1, 0);
  if (i == 0) {
    // A pack's first level follows the last level of the pack before it.
    const LevelPack* before = nullptr;
    for (const auto& p : LevelPacks.packs) {
      if (p.get() == pack) break;
      before = p.get();
    }
    if (!before || before->Levels.empty()) return LevelWithType(-1, 0);
    pack = before;
    i = (int32_t)pack->Levels.size();
  }
  const int32_t previous = pack->Levels[(size_t)i - 1].level;
  // The main level after one with an alchemy level opens once that alchemy level is won.
  return pack->GetLevel(i - 1, 1) ? LevelWithType(previous, 1) : LevelWithType(previous, 0);
}

// The order runs from a main level to its alchemy companion, then to main level+1. The lastLevel
// marker is returned as it is so the step past the final level stays valid; any other level+1 that
// no pack holds gives -1.
void GetNextLevelKey(const LevelWithType& level, LevelWithType& next) {
  const LevelPack* pack = FindLevelPackOfLevel(level.level);
  if (!pack || !pack->HasLevel(level)) {
    next.level = -1;
    return;
  }
  next = level;
  if (level.type == 0 && pack->HasLevel(LevelWithType(level.level, 1))) {
    next = LevelWithType(level.level, 1);
    return;
  }
  next = LevelWithType(level.level + 1, 0);
  if (next == LevelPacks.lastLevel) return;
  const LevelPack* nextPack = FindLevelPackOfLevel(next.level);
  if (!nextPack || !nextPack->HasLevel(next)) next.level = -1;
}

// Later packs are searched first, so the furthest pack with an open level answers; 0 when none has
// one.
int32_t GetLastOpenLevel(int32_t type) {
  for (auto it = LevelPacks.packs.rbegin(); it != LevelPacks.packs.rend(); ++it)
    if (int32_t n = (*it)->LastOpenLevel(type)) return n;
  return 0;
}

int32_t GetLastCompletedAlchemyLevel() {
  for (auto it = LevelPacks.packs.rbegin(); it != LevelPacks.packs.rend(); ++it)
    if (int32_t n = (*it)->LastCompletedAlchemyLevel()) return n;
  return 0;
}

// Asks each pack from the last; out stays {-1, 0} when no pack has an open level.
void GetLastOpenLevelKey(LevelWithType& out) {
  out = LevelWithType(-1, 0);
  for (auto it = LevelPacks.packs.rbegin(); it != LevelPacks.packs.rend(); ++it) {
    (*it)->GetLastOpenLevelKey(out);
    if (out.level != -1) return;
  }
}

void GetLastCompletedLevelKey(LevelWithType& out) {
  out = LevelWithType(-1, 0);
  for (auto it = LevelPacks.packs.rbegin(); it != LevelPacks.packs.rend(); ++it) {
    (*it)->GetLastCompletedLevelKey(out);
    if (out.level != -1) return;
  }
}
