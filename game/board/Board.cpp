#include "game/board/Board.h"

BaseField* CurrentField = nullptr;

#include "Engine/Text/ScriptReader.h"

bool AutoTestsEnabled = false;

void LoadAutoTests(const ScriptReader& reader) {
  bool enabled = false;
  if (reader.GetBool("Enabled", enabled)) AutoTestsEnabled = enabled;
}
