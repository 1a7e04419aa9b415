#pragma once
// Level packs ("levelpacks.desc") and the player's progress through them ("settings.txt").
// A pack lists its main levels in play order and, beside them, the alchemy, branch and comics
// entries that belong to the main level of the same number.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/model/LevelWithType.h"

constexpr int32_t kMaxLevelProgress = 4;

class ScriptReader;
class ScriptWriter;

class LevelPack {
 public:
  struct LPLevel {
    int32_t level = 0;
    int32_t progress = 0;  // 0 locked, 1 open, 2..4 completed with 1..3 stars (kMaxLevelProgress)
    int32_t tries = 0;
  };

  std::string Name;
  int32_t Type = 0;
  std::vector<LPLevel> Levels;
  std::vector<LPLevel> Alchemy;
  std::vector<LPLevel> Branches;
  std::vector<LPLevel> Comics;

  int32_t FindLevel(int32_t number) const;
  bool ContainsLevel(int32_t number) const { return FindLevel(number) >= 0; }
  // Type 0: the main entry at index; 1..3: the companion of that main entry's number.
  LPLevel* GetLevel(int32_t index, int32_t type);
  const LPLevel* GetLevel(int32_t index, int32_t type) const;
  LPLevel* Find(const LevelWithType& key) { return GetLevel(FindLevel(key.level), key.type); }
  const LPLevel* Find(const LevelWithType& key) const { return GetLevel(FindLevel(key.level), key.type); }
  bool HasLevel(const LevelWithType& key) const { return Find(key) != nullptr; }
  std::string GetLevelKey(const LevelWithType& key) const;
  std::string GetLastLevelKey() const;
  int32_t GetFirstLevelNumber() const;
  void OpenLevel(int32_t index, int32_t type);
  void OpenFirstLevel() { OpenLevel(0, 0); }
  bool IsLevelOpen(const LevelWithType& key) const;
  bool IsFirstLevelOpen() const;
  void RaiseLevelProgress(const LevelWithType& key, int32_t stars);
  int32_t LastOpenLevel(int32_t type) const;
  int32_t LastCompletedAlchemyLevel() const;
  void GetLastOpenLevelKey(LevelWithType& out) const { LastKeyAtLeast(1, out); }
  void GetLastCompletedLevelKey(LevelWithType& out) const { LastKeyAtLeast(2, out); }
  bool AreAllLevelsOpen() const;
  void OpenNextLevel(const LevelWithType& finished, LevelWithType& next);
  void ReadProgress(const ScriptReader& reader);
  void WriteProgress(ScriptWriter& writer) const;

 private:
  void LastKeyAtLeast(int32_t threshold, LevelWithType& out) const;
  // The alchemy companion of main entry i is missing or completed.
  bool AlchemyDoneOrAbsent(int32_t index) const;
};

// Every pack in file order, and the marker one past the last main level of the last pack.
struct LevelPackList {
  std::vector<std::unique_ptr<LevelPack>> packs;
  LevelWithType lastLevel{0, 0};
};
extern LevelPackList LevelPacks;

void LoadLevelPacks(const std::string& fileName);
void LoadLevelPacks(const ScriptReader& reader);
void ClearLevelPacks();
void SaveLevelPackProgress(ScriptWriter& writer);
void LoadLevelPackProgress(ScriptReader& reader);

LevelPack* FindLevelPackByName(const std::string& name);
LevelPack* FindLevelPackOfLevel(int32_t number);
inline LevelPack* GetLevelPackOfLevel(int32_t number) { return FindLevelPackOfLevel(number); }
// The entry of a key in its pack; null when no pack has it.
LevelPack::LPLevel* FindLevelEntry(const LevelWithType& key);
// A level file name as the game writes it ("level012.lvl", "alchemy010.lvl") of a level a pack lists.
bool IsListedLevelFile(const std::string& fileName);
// Stored progress of a level; 0 when absent. Comics follow their main level.
int32_t GetLevelProgress(const LevelWithType& key);
int32_t GetLevelStars(const LevelWithType& key);
int32_t GetLevelTries(const LevelWithType& key);
bool IsLevelOpen(const LevelWithType& key);

void UnlockNextLevel(const LevelWithType& finished, LevelWithType& next);
// The level whose win opens `key` (an alchemy level's when the main level after it waits for
// that); {-1, 0} when none does (the first level, a level no pack holds).
LevelWithType LevelThatOpens(const LevelWithType& key);
void GetNextLevelKey(const LevelWithType& level, LevelWithType& next);

int32_t GetLastOpenLevel(int32_t type);
int32_t GetLastCompletedAlchemyLevel();
void GetLastOpenLevelKey(LevelWithType& out);
void GetLastCompletedLevelKey(LevelWithType& out);
