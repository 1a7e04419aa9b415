#include "game/board/Board.h"

BaseField* CurrentField = nullptr;
Level CurrentLevel;

void AddLevelScore(int32_t points) { CurrentLevel.score += points; }

void GetLastOpenLevelKey(LevelWithType& out) { out = LevelWithType(1, 0); }

void GetLastCompletedLevelKey(int& level, int& type) {
  level = -1;
  type = 0;
}

int GetLastCompletedAlchemyLevel() { return -1; }

bool LoadLevel(const std::string&, bool) { return false; }
bool LoadAlchemyLevelFile(const std::string&) { return false; }

void SaveLevelPackProgress(ScriptWriter&) {}
void LoadLevelPackProgress(ScriptReader&) {}

#include "Engine/Text/ScriptReader.h"

bool AutoTestsEnabled = false;

namespace {
std::vector<std::string>& ElementNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

void LoadLevelPacks(const ScriptReader&) {}
void LoadGameplayParams(const ScriptReader&) {}
void LoadGameDescLists(const ScriptReader&) {}

void LoadAutoTests(const ScriptReader& reader) {
  bool enabled = false;
  if (reader.GetBool("Enabled", enabled)) AutoTestsEnabled = enabled;
}

void RegisterAlchemyElement(int index, const std::string& name) {
  if (index < 0 || index > 1000) return;
  if ((size_t)index >= ElementNames().size()) ElementNames().resize(index + 1);
  ElementNames()[index] = name;
}

const std::vector<std::string>& AlchemyElementNames() { return ElementNames(); }

void LoadAlchemyDesc(const ScriptReader&, const ScriptReader&, const ScriptReader&) {}
void LoadAlchemyLog(const std::string&) {}
