#include "game/board/AlchemyLog.h"

#include <algorithm>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFile.h"

std::vector<int32_t> AlchemyLogReactions;
bool AllowDuplicateReactions = false;

namespace {
constexpr const char* kAlchemyLogFile = "alchemylog.txt";
// Every reaction passes its unlock level here: the log asks what exists, not what is open.
constexpr int32_t kAnyLevel = 9999;
}  // namespace

void ParseAlchemyLog(const std::string& text) {
  const ScriptReader reader(text);
  reader.GetIntList("Reactions", AlchemyLogReactions);
  reader.GetBool("AllowDuplicateReactions", AllowDuplicateReactions);
}

void LoadAlchemyLog(const std::string& fileName) {
  std::string text;
  // No log yet on a first run: nothing to read, nothing missing. A damaged log is kept aside and
  // what it lacks comes from the last good save.
  if (LoadTaggedSave(fileName, text)) ParseAlchemyLog(text);
}

std::string AlchemyLogText() {
  ScriptWriter writer;
  writer.WriteEntry("Reactions", AlchemyLogReactions);
  writer.WriteEntry("AllowDuplicateReactions", AllowDuplicateReactions);
  return writer.Text();
}

bool SaveAlchemyLog(const std::string& fileName) { return WriteSaveText(fileName, AlchemyLogText()); }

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
