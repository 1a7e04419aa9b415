#pragma once
#include <vector>

#include "game/board/LevelWithType.h"

class ScriptReader;
class ScriptWriter;

// Completed tutorials inside "settings.txt".
class TutorialHost {
 public:
  static std::vector<LevelWithType>& Completed();
  static void SaveCompleted(ScriptWriter& writer, const char* tag);
  static void LoadCompleted(ScriptReader& reader);
};
