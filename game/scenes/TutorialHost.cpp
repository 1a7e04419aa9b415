/*
 * Keeps the completed tutorials as level keys, saved and loaded as one flat list of integers. It
 * also holds the running level's tutorial state and the point that steps are placed around. All of
 * this lives in function-local statics and one file-level point.
 */
#include "game/scenes/TutorialHost.h"

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"

std::vector<LevelWithType>& TutorialHost::Completed() {
  static std::vector<LevelWithType> completed;
  return completed;
}

void TutorialHost::SaveCompleted(ScriptWriter& writer, const char* tag) {
  // The block is closed on the outer writer after its single "Complete" entry.
  ScriptWriter block = writer.BeginBlock(tag);
  std::vector<int32_t> flat;
  for (const LevelWithType& key : Completed()) {
    // Each key becomes two numbers, level then type. Keys {3,1} and {7,2} become [3,1,7,2].
    flat.push_back(key.level);
    flat.push_back(key.type);
  }
  block.WriteEntry("Complete", flat);
  writer.EndBlock(block);
}

void TutorialHost::LoadCompleted(ScriptReader& reader) {
  // The list is emptied first, so a missing entry leaves no completed tutorials.
  Completed().clear();
  std::vector<int32_t> flat;
  reader.GetIntList("Complete", flat);
  // Reads the numbers in pairs. An odd last number is dropped, so [3,1,7] yields only {3,1}.
  for (size_t i = 0; i + 1 < flat.size(); i += 2) Completed().push_back({flat[i], flat[i + 1]});
}

TutorialHost::LevelTutorial& TutorialHost::Level() {
  static LevelTutorial tutorial;
  return tutorial;
}

// Assigning a default-built value restores every field, such as fadeField true and every index at
// -1.
void TutorialHost::Clear() { Level() = LevelTutorial{}; }

void TutorialHost::LoadFromLevel(const ScriptReader& body) { Level().body = body.text; }

namespace {
Vec2 g_tutorialCenter;
}  // namespace

void TutorialHost::SetCenter(Vec2 point) { g_tutorialCenter = point; }
Vec2 TutorialHost::Center() { return g_tutorialCenter; }
