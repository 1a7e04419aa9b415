/*
 * Keeps the achievements of a run in one map keyed by Id, built from definition text and saved as
 * progress text. CreateAchievementsFromText empties both the map and the event lists, makes one
 * achievement per known block tag, reads its definition, keeps the usable ones whose Id is new,
 * and only then subscribes them. Progress text goes back block by block into the achievement its
 * Id names, and is written as one "<Progress>" block per map entry in key order. The save maker
 * registered at static initialisation rebuilds that text from the current map on each save of the
 * progress file.
 */
#include "game/meta/AchievementRegistry.h"

#include <functional>
#include <utility>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/meta/AchievementKinds.h"

namespace {
// Built on first call, so the map is ready whatever order static initialisation takes across
// files.
AchievementMap& Registry() {
  static AchievementMap registry;
  return registry;
}

// Every save of the progress, and a failed one made again, is made from the achievements as they
// stand.
const bool g_progressSaveMade =
    RegisterSaveMaker(vocab::kAchievementProgressFile, [] { return AchievementProgressText(); });

template <class T>
std::unique_ptr<Achievement> Make() {
  return std::make_unique<T>();
}

// Tags must match whole, angle brackets included; the lookup is a linear scan of these twelve
// entries.
const std::pair<const char*, std::unique_ptr<Achievement> (*)()> kKinds[] = {
    {"<StarsAchievement>", Make<StarsAchievement>},
    {"<CompleteLevelsAchievement>", Make<CompleteLevelsAchievement>},
    {"<DestroyChipsAchievement>", Make<DestroyChipsAchievement>},
    {"<ChainAchievement>", Make<ChainAchievement>},
    {"<DestroyTilesAchievement>", Make<DestroyTilesAchievement>},
    {"<DestroyObstaclesAchievement>", Make<DestroyObstaclesAchievement>},
    {"<ScoreForTurnAchivevement>", Make<ScoreForTurnAchivevement>},
    {"<ChainsInRowAchievement>", Make<ChainsInRowAchievement>},
    {"<CreateBonusesAchievement>", Make<CreateBonusesAchievement>},
    {"<MatchWithBonusesAchievement>", Make<MatchWithBonusesAchievement>},
    {"<UseBoosterAchievement>", Make<UseBoosterAchievement>},
    {"<AllBoostersAchievement>", Make<AllBoostersAchievement>},
};
}  // namespace

const AchievementMap& Achievements() { return Registry(); }

// The map keeps ownership: the pointer lasts until DestroyAchievements or the next
// CreateAchievementsFromText.
Achievement* FindAchievement(const std::string& id) {
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second.get();
}

std::unique_ptr<Achievement> MakeAchievement(const std::string& tag) {
  for (const auto& kind : kKinds)
    if (tag == kind.first) return kind.second();
  return nullptr;
}

void DestroyAchievements() { Registry().clear(); }

void CreateAchievementsFromText(const std::string& text) {
  // The old achievements are the lists' only subscribers: both go together.
  DestroyAchievements();
  DestroyAchievementEventLists();
  ScriptReader reader(text);
  // Holds definition order for the subscribe pass, since the map itself iterates by Id.
  std::vector<Achievement*> created;
  while (const ScriptReader::Var* block = reader.NextBlock()) {
    std::unique_ptr<Achievement> a = MakeAchievement(block->name);
    // Unknown tags are dropped silently, without a log line.
    if (!a) continue;
    ScriptReader body(block->value);
    a->ReadDefinition(body);
    if (!a->IsUsable()) {
      LogDebug("%s: %s '%s' has no Steps: skipped\n", vocab::kAchievementDescFile, block->name.c_str(),
               a->Id.c_str());
      continue;
    }
    // The later duplicate is still built and checked, then discarded without a log line.
    if (Registry().count(a->Id)) continue;  // the first definition wins
    created.push_back(a.get());
    Registry().emplace(a->Id, std::move(a));
  }
  // In definition order, so the achievement defined last is called first.
  for (Achievement* a : created) a->Subscribe();
}

void CreateAchievements() {
  std::string text;
  GetStore().ReadText(vocab::kAchievementDescFile, text, true);
  CreateAchievementsFromText(text);
}

void ReadAchievementProgressText(const std::string& text) {
  ScriptReader reader(text);
  while (const ScriptReader::Var* block = reader.NextBlock()) {
    ScriptReader body(block->value);
    std::string id;
    // Progress is matched by Id against the current map, so achievements must be created before it
    // is read; unknown Ids are ignored.
    if (!body.GetString("Id", id)) continue;
    if (Achievement* a = FindAchievement(id)) a->ReadProgress(body);
  }
}

void ReadAchievementProgress() {
  // A save file: absent until the first save. A damaged one comes back from its last good save.
  SaveLoadOptions options;
  options.fillMissing = true;
  options.save = WriteAchievementProgress;
  LoadSave(
      vocab::kAchievementProgressFile,
      [](const std::string& text, std::string& why) {
        // A refused text reads nothing into the achievements; LoadSave decides what happens next.
        if (RefuseDamagedSaveText(text, why)) return TextRead::Damaged;
        ReadAchievementProgressText(text);
        return TextRead::Whole;
      },
      options);
}

std::string AchievementProgressText() {
  std::string out;
  for (const auto& [id, a] : Registry()) {
    ScriptWriter progress(3);
    a->WriteProgress(progress);
    // Example: for Id "chain_5" this gives "<Progress>", "{", "Id=chain_5", then the writer's
    // lines, then "}".
    out += "<Progress>\n{\nId=" + id + "\n" + progress.Text() + "}\n";
  }
  return out;
}

void WriteAchievementProgress() {
  // With no achievements this call writes nothing, so it never replaces the file with empty text.
  if (Registry().empty()) return;
  SaveOwnedFile(vocab::kAchievementProgressFile);
}
