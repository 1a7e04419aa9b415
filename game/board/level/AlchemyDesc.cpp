/*
 * Keeps the global alchemy tables and fills them from description text. Blocks named "<Reaction>"
 * and "<AlchemyLevel>" go to ReadReaction and ReadLevel, and the keys "Bezier1", "Bezier2", ...
 * become flight paths up to the first empty one. Elements stay sorted by name and reactions by
 * key, so look-ups use lower_bound, and inserting at the found spot keeps the order and turns a
 * duplicate into a no-op. Reactions and levels resolve names through AlchemyElementIdByName and
 * skip unknown ones, so elements must be registered before those records are read. A static list
 * of names by index mirrors the registrations and is emptied with the tables.
 */
#include "game/board/level/AlchemyDesc.h"

#include <algorithm>
#include <set>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "game/core/model/LevelWithType.h"

AlchemyTables alchemyTables;

namespace {

// The number of base elements (indices 1..4). It also caps each base-element count list at four
// entries and ends recipe walks at base inputs.
constexpr size_t kBaseElementCount = 4;

// A function-local static, so the list exists on first use. Entry k holds the first name
// registered with index k, and an empty string fills each gap.
std::vector<std::string>& NamesByIndex() {
  static std::vector<std::string> names;
  return names;
}

// The comparator only gives correct results because RegisterAlchemyElement always inserts at this
// bound, which keeps AlchemyElements sorted by name.
auto ElementLowerBound(const std::string& name) {
  auto& list = alchemyTables.AlchemyElements;
  return std::lower_bound(list.begin(), list.end(), name,
                          [](const std::unique_ptr<AlchemyElement>& e, const std::string& n) { return e->name < n; });
}

// Correct only because ReadReaction inserts at this bound, which keeps AlchemyReactions sorted by
// key.
auto ReactionLowerBound(int32_t key) {
  auto& list = alchemyTables.AlchemyReactions;
  return std::lower_bound(list.begin(), list.end(), key,
                          [](const std::unique_ptr<AlchemyReaction>& r, int32_t k) { return r->key < k; });
}

// Element index of a name; logs and gives 0 when the name is no registered element.
AEType IndexOf(const std::string& fileName, const char* record, const std::string& name) {
  const AlchemyElement* e = AlchemyElementIdByName(name);
  if (!e) {
    LogDebug("%s: %s names unknown element \"%s\", skipped\n", fileName.c_str(), record, name.c_str());
    return 0;
  }
  return e->index;
}

// Only the first two "Chain" names are used, and any further names are ignored.
void ReadReaction(const std::string& fileName, const ScriptReader& block) {
  std::string result;
  std::vector<std::string> chain;
  int32_t unlockLevel = 0;
  block.GetString("Element", result);
  block.GetStringList("Chain", chain);
  block.GetInt("UnlockLevel", unlockLevel);
  if (chain.size() < 2) {
    LogDebug("%s: reaction \"%s\" needs two \"Chain\" names, skipped\n", fileName.c_str(), result.c_str());
    return;
  }
  // All three names are resolved before the check, so every unknown name gets its own log line. If
  // any is unknown, the whole reaction is dropped.
  const AEType element = IndexOf(fileName, "reaction", result);
  const AEType a = IndexOf(fileName, "reaction", chain[0]);
  const AEType b = IndexOf(fileName, "reaction", chain[1]);
  if (!element || !a || !b) return;
  // Because ReactionKey orders its inputs, {water, fire} and {fire, water} give the same key, and
  // the later one is dropped as a duplicate.
  const int32_t key = ReactionKey(a, b);
  auto at = ReactionLowerBound(key);
  if (at != alchemyTables.AlchemyReactions.end() && (*at)->key == key) return;  // the first definition stays
  alchemyTables.AlchemyReactions.insert(at, std::make_unique<AlchemyReaction>(AlchemyReaction{element, key, unlockLevel}));
}

// Each "FinalElements" entry makes one task. Task i (1-based) reads "StartElements<i>", and its
// j-th start element reads "BaseElements<i><j>"; for example, task 1 with two starts reads
// "BaseElements11" and "BaseElements12".
void ReadLevel(const std::string& fileName, const ScriptReader& block) {
  auto level = std::make_unique<AlchemyLevel>();
  block.GetString("Level", level->name);
  level->number = LevelWithType::Parse(level->name).level;
  std::vector<std::string> finals;
  block.GetStringList("FinalElements", finals);
  // A missing "StartElements" key repeats the previous task's names, a missing "BaseElements"
  // key the previous start element's counts.
  std::vector<std::string> startNames;
  for (size_t i = 0; i < finals.size(); ++i) {
    const std::string task = std::to_string(i + 1);
    block.GetStringList("StartElements" + task, startNames);
    AlchemyLevel::ALReactionSettings settings;
    const std::string record = "level \"" + level->name + "\"";
    settings.finalElement = IndexOf(fileName, record.c_str(), finals[i]);
    // A task with any unknown final or start element is dropped whole. The level itself is still
    // appended, even when none of its tasks survive.
    bool complete = settings.finalElement != 0;
    std::vector<int32_t> counts;
    for (size_t j = 0; j < startNames.size(); ++j) {
      const AEType start = IndexOf(fileName, record.c_str(), startNames[j]);
      complete = complete && start != 0;
      settings.startElements.push_back(start);
      const std::string key = "BaseElements" + task + std::to_string(j + 1);
      block.GetIntList(key, counts);
      // Counts past the fourth are cut off. The shortened list also stays in `counts`, so it is
      // what a later missing key repeats.
      if (counts.size() > kBaseElementCount) {
        LogDebug("%s: level \"%s\" %s holds more than four counts, the rest ignored\n", fileName.c_str(),
                 level->name.c_str(), key.c_str());
        counts.resize(kBaseElementCount);
      }
      settings.baseElements.push_back(counts);
    }
    if (complete) level->reactionSettings.push_back(std::move(settings));
  }
  alchemyTables.AlchemyLevels.push_back(std::move(level));
}

}  // namespace

void AlchemyLevel::SumBaseElements(std::vector<int32_t>& counts) const {
  // assign first replaces whatever `counts` held with four zeros. A shorter list adds only the
  // positions it has; for example, {1,0,0,0} and {0,1} sum to {1,1,0,0}.
  counts.assign(kBaseElementCount, 0);
  for (const ALReactionSettings& task : reactionSettings)
    for (const std::vector<int32_t>& v : task.baseElements)
      for (size_t k = 0; k < v.size() && k < kBaseElementCount; ++k) counts[k] += v[k];
}

void ClearAlchemyTables() {
  alchemyTables.AlchemyElements.clear();
  alchemyTables.AlchemyReactions.clear();
  alchemyTables.AlchemyLevels.clear();
  alchemyTables.AlchemyBezierPaths.clear();
  // Nulled because it points into AlchemyLevels, whose entries were just freed.
  alchemyTables.CurrentAlchemyLevel = nullptr;
  NamesByIndex().clear();
}

void RegisterAlchemyElement(AEType index, const std::string& name) {
  auto at = ElementLowerBound(name);
  // A duplicate name returns here, before the name list is touched. A negative index is kept in
  // the table but never enters the name list. An index already named keeps its first name.
  if (at != alchemyTables.AlchemyElements.end() && (*at)->name == name) return;
  alchemyTables.AlchemyElements.insert(at, std::make_unique<AlchemyElement>(AlchemyElement{index, name}));
  if (index < 0) return;
  std::vector<std::string>& names = NamesByIndex();
  if ((size_t)index >= names.size()) names.resize((size_t)index + 1);
  if (names[index].empty()) names[index] = name;
}

const std::vector<std::string>& AlchemyElementNames() { return NamesByIndex(); }

// Appends to the tables and never clears them, so several files accumulate. Blocks are handled in
// file order, and other block names are ignored.
void LoadAlchemyDescText(const std::string& fileName, const std::string& text) {
  ScriptReader reader(text);
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name == "<Reaction>")
      ReadReaction(fileName, ScriptReader(block.value));
    else if (block.name == "<AlchemyLevel>")
      ReadLevel(fileName, ScriptReader(block.value));
  }
  // The Bezier keys are read from the top level of the text and must be numbered consecutively
  // from 1. With a gap, for example "Bezier3" without "Bezier2", reading stops at the gap.
  for (int n = 1;; ++n) {
    std::vector<Vec2> points;
    reader.GetVec2List("Bezier" + std::to_string(n), points);
    if (points.empty()) break;
    alchemyTables.AlchemyBezierPaths.push_back(std::move(points));
  }
}

void LoadAlchemyDesc(const std::string& fileName) {
  std::string text;
  GetStore().ReadText(fileName, text, true);
  LoadAlchemyDescText(fileName, text);
}

const AlchemyElement* AlchemyElementIdByName(const std::string& name) {
  if (name.empty()) return nullptr;
  auto at = ElementLowerBound(name);
  return at != alchemyTables.AlchemyElements.end() && (*at)->name == name ? at->get() : nullptr;
}

// A linear scan, because the table is sorted by name, not by index. If two names share an index,
// the one first in name order is returned.
const AlchemyElement* FindAlchemyElement(AEType index) {
  if (index == 0) return nullptr;
  for (const auto& e : alchemyTables.AlchemyElements)
    if (e->index == index) return e.get();
  return nullptr;
}

void GetAlchemyElementName(AEType index, std::string& out) {
  const AlchemyElement* e = FindAlchemyElement(index);
  out = e ? e->name : std::string();
}

const AlchemyReaction* FindAlchemyReaction(int32_t key, int32_t levelNumber) {
  auto at = ReactionLowerBound(key);
  if (at == alchemyTables.AlchemyReactions.end() || (*at)->key != key) return nullptr;
  // Null both for an unknown key and for a level before the unlock. With unlockLevel 5,
  // levelNumber 4 gives null and 5 gives the reaction.
  return levelNumber >= (*at)->unlockLevel ? at->get() : nullptr;
}

const AlchemyReaction* FindReactionByResult(AEType element) {
  // When several reactions make the same element, the scan runs in key order, so the smallest key
  // wins.
  for (const auto& r : alchemyTables.AlchemyReactions)
    if (r->element == element) return r.get();
  return nullptr;
}

namespace {
void CollectRecipe(AEType element, std::vector<int32_t>& keys, std::set<AEType>& walked) {
  // A failed insert means the element was already walked. Returning here lists a shared
  // sub-element's reactions once and ends cycles.
  if (!walked.insert(element).second) return;
  const AlchemyReaction* r = FindReactionByResult(element);
  if (!r) return;
  // Splits the key back into its inputs, the inverse of ReactionKey while the larger index is
  // below 1000. For key 5006, inputs 5 and 6 are walked first, then 5006 is appended.
  const AEType a = r->key / 1000, b = r->key % 1000;
  if (a > (AEType)kBaseElementCount) CollectRecipe(a, keys, walked);
  if (b > (AEType)kBaseElementCount) CollectRecipe(b, keys, walked);
  keys.push_back(r->key);
}
}  // namespace

void CollectRecipeReactions(AEType element, std::vector<int32_t>& keys) {
  std::set<AEType> walked;
  CollectRecipe(element, keys, walked);
}

const AlchemyLevel* FindAlchemyLevel(const std::string& name) {
  // The first level of that name in file order.
  for (const auto& level : alchemyTables.AlchemyLevels)
    if (level->name == name) return level.get();
  return nullptr;
}
