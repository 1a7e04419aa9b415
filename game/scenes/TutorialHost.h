#pragma once
#include <string>
#include <vector>

#include "Platform/Types.h"

#include "game/board/LevelWithType.h"

class ScriptReader;
class ScriptWriter;

// Completed tutorials inside "settings.txt".
class TutorialHost {
 public:
  static std::vector<LevelWithType>& Completed();
  static void SaveCompleted(ScriptWriter& writer, const char* tag);
  static void LoadCompleted(ScriptReader& reader);

  // The running level's tutorial. Clear empties it before each load (fade on, no step, no key);
  // LoadFromLevel keeps the body of a level's "<Tutorial>" block for the steps to read.
  static void Clear();
  static void LoadFromLevel(const ScriptReader& body);
  struct LevelTutorial {
    std::string body;  // text of the last "<Tutorial>" loaded; empty when the level has none
    bool fadeField = true;
    int stepIndex = -1;
    int scanIndex = -1;
    int runningKey = -1;
    std::vector<Vec2> centreOffsets;
  };
  static LevelTutorial& Level();

  // The point tutorial steps are placed around (the board's centre while a level starts).
  static void SetCenter(Vec2 point);
  static Vec2 Center();
};
