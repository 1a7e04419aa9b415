#include "game/board/level/LevelByKey.h"

#include <string>

#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/level/LevelFile.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"

namespace {
LevelWithType storedCurrentLevel;
}  // namespace

bool LoadLevelByKey(const LevelWithType& key) {
  // The last level's start boosters and bonus rules never carry over, whichever way this level
  // starts. Reset before the file is read: its own "LightningBonusIdx" stays.
  ResetLevelStartSelectors();
  const std::string name = key.ToString();
  const std::string fileName = name + ".lvl";
  // A completed level is replayed with its expert variant.
  const bool loaded = key.type == 1 ? LoadAlchemyLevelFile(fileName) : LoadLevel(fileName, GetLevelProgress(key) >= 2);
  alchemyTables.CurrentAlchemyLevel = FindAlchemyLevel(name);
  if (key.type != 1 || !loaded) return loaded;
  // An alchemy board without tasks could never be won: refuse the level instead.
  const AlchemyLevel* level = alchemyTables.CurrentAlchemyLevel;
  if (!level || level->reactionSettings.empty()) {
    LogDebug("LoadLevelByKey: %s has %s in alchemylevels.desc, not started\n", name.c_str(),
             level ? "no tasks" : "no <AlchemyLevel> block");
    return false;
  }
  return true;
}

void GetCurrentLevel(LevelWithType& out) {
  out = storedCurrentLevel;
  if (out.level == -1) GetLastOpenLevelKey(out);
}

LevelWithType CurrentLevelKey() {
  LevelWithType key;
  GetCurrentLevel(key);
  return key;
}

void SetStoredCurrentLevel(const LevelWithType& key) { storedCurrentLevel = key; }
