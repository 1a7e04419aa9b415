#include "game/board/alchemy/AlchemyLog.h"

#include <algorithm>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SavedRange.h"

std::vector<int32_t> AlchemyLogReactions;
bool AllowDuplicateReactions = false;

namespace {
constexpr const char* kAlchemyLogFile = "alchemylog.txt";
// Every save of the log, and a failed one made again, is made from the log as it stands.
const bool g_alchemyLogSaveMade = RegisterSaveMaker(kAlchemyLogFile, [] { return AlchemyLogText(); });
// Every reaction passes its unlock level here: the log asks what exists, not what is open.
constexpr int32_t kAnyLevel = 9999;
}  // namespace

void ParseAlchemyLog(const std::string& text) {
  const ScriptReader reader(text);
  reader.GetIntList("Reactions", AlchemyLogReactions);
  reader.GetBool("AllowDuplicateReactions", AllowDuplicateReactions);
}

namespace {

// The first item of the reactions list that is not a whole number ("200s"), or "".
std::string DamagedReaction(const std::string& text) {
  const ScriptReader reader(text);
  const auto list = reader.Find("Reactions");
  if (list == reader.values.end()) return std::string();
  const std::string value(list->value);
  size_t at = 0;
  while (at < value.size()) {
    const size_t end = std::min(value.find(',', at), value.size());
    std::string item = value.substr(at, end - at);
    item.erase(0, std::min(item.find_first_not_of(" \t\r\n{"), item.size()));
    item.erase(std::min(item.find_last_not_of(" \t\r\n}") + 1, item.size()));
    if (!item.empty()) {
      const size_t digits = item.find_first_not_of("0123456789", item[0] == '-' ? 1 : 0);
      if (digits != std::string::npos || item == "-") return item;
    }
    at = end + 1;
  }
  return std::string();
}

// A reaction id is the key of two element indexes a <= b, 1 to 999 each: a * 1000 + b.
bool IsReactionId(int32_t id) {
  const int32_t a = id / 1000, b = id % 1000;
  return id > 0 && a >= 1 && a <= b && b <= 999;
}

// Drops the ids no reaction can have, one line each.
void DropStrangeReactions(const std::string& fileName) {
  auto& ids = AlchemyLogReactions;
  for (int32_t id : ids)
    if (!IsReactionId(id))
      saved::Refuse(fileName, fileName + ": reaction " + std::to_string(id) + " is no reaction id, dropped");
  ids.erase(std::remove_if(ids.begin(), ids.end(), [](int32_t id) { return !IsReactionId(id); }), ids.end());
}

}  // namespace

void LoadAlchemyLog(const std::string& fileName) {
  // No log yet on a first run: nothing to read, nothing missing. A damaged log comes back from
  // its last good save; what a log without a checksum lacks is taken from there.
  SaveLoadOptions options;
  options.fillMissing = true;
  options.save = [&] { SaveAlchemyLog(fileName); };
  // What the file leaves out stays as it is in memory; each text read starts from there.
  const std::vector<int32_t> reactions = AlchemyLogReactions;
  const bool duplicates = AllowDuplicateReactions;
  LoadSave(
      fileName,
      [&](const std::string& text, std::string& why) {
        AlchemyLogReactions = reactions;
        AllowDuplicateReactions = duplicates;
        if (RefuseDamagedSaveText(text, why)) return TextRead::Damaged;
        ParseAlchemyLog(text);
        DropStrangeReactions(fileName);
        const std::string item = DamagedReaction(text);
        if (item.empty()) return TextRead::Whole;
        why = "holds a reaction that is not a number ('" + item + "')";
        return TextRead::Partly;
      },
      options);
}

std::string AlchemyLogText() {
  ScriptWriter writer;
  writer.WriteEntry("Reactions", AlchemyLogReactions);
  writer.WriteEntry("AllowDuplicateReactions", AllowDuplicateReactions);
  return writer.Text();
}

bool SaveAlchemyLog(const std::string& fileName) { return SaveOwnedFile(fileName); }

bool AddReactionToLog(int32_t key) {
  const bool known = std::find(AlchemyLogReactions.begin(), AlchemyLogReactions.end(), key) != AlchemyLogReactions.end();
  if (known && !AllowDuplicateReactions) return false;
  AlchemyLogReactions.push_back(key);
  SaveAlchemyLog(kAlchemyLogFile);
  return true;
}

bool IsElementKnown(AEType element) {
  for (int32_t key : AlchemyLogReactions) {
    if (key / 1000 == element || key % 1000 == element) return true;
    const AlchemyReaction* r = FindAlchemyReaction(key, kAnyLevel);
    if (r && r->element == element) return true;
  }
  return false;
}
