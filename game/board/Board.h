#pragma once
// Board-side services the engine and the settings call. The boards themselves come later;
// until then these keep the empty state of a player who has opened no level.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/BaseField.h"
#include "game/board/DescObstacle.h"
#include "game/board/LevelWithType.h"

class ScriptReader;
class ScriptWriter;

// The board of the running level; null outside a level.
extern BaseField* CurrentField;

// The current level's description (one global instance).
struct Level {
  int mode = 0;                  // 6 = alchemy board
  std::string fieldTexture;      // level textures: fieldTexture + "f" + 0..3 + ".png"
  std::vector<int> chips;        // chip entries of the level (their count is what the engine reads)
  int32_t score = 0;             // running level score
};
extern Level CurrentLevel;
void AddLevelScore(int32_t points);

// Furthest open level; level -1 when none.
void GetLastOpenLevelKey(LevelWithType& out);
// Last completed level (-1 / 0 when none).
void GetLastCompletedLevelKey(int& level, int& type);
int GetLastCompletedAlchemyLevel();

bool LoadLevel(const std::string& fileName, bool expert);
bool LoadAlchemyLevelFile(const std::string& fileName);

// Level-pack progress inside "settings.txt".
void SaveLevelPackProgress(ScriptWriter& writer);
void LoadLevelPackProgress(ScriptReader& reader);

// Description readers of the start-up loader. Until the boards land they keep their defaults.
void LoadLevelPacks(const ScriptReader& reader);
void LoadGameplayParams(const ScriptReader& reader);
void LoadGameDescLists(const ScriptReader& reader);
void LoadAutoTests(const ScriptReader& reader);
// The "Enabled" flag of "autotests.desc": the title screen then starts the automatic test.
extern bool AutoTestsEnabled;
void RegisterAlchemyElement(int index, const std::string& name);
const std::vector<std::string>& AlchemyElementNames();
void LoadAlchemyDesc(const ScriptReader& reactions, const ScriptReader& levels, const ScriptReader& bezier);
void LoadAlchemyLog(const std::string& fileName);
