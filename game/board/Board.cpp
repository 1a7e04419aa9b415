#include "game/board/Board.h"

BaseField* CurrentField = nullptr;
Level CurrentLevel;

void AddLevelScore(int32_t points) { CurrentLevel.score += points; }

void FreeObstacleDescs() {}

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
