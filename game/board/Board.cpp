#include "game/board/Board.h"

BaseField* CurrentField = nullptr;

#include "Engine/Text/ScriptReader.h"

bool AutoTestsEnabled = false;

namespace {
std::vector<std::string>& ElementNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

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
