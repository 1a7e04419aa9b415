#pragma once
// The twelve kinds of achievement, one per block tag of "ad.desc" (the tag is the class name).
// Each subscribes to the event lists its rule needs; "+1" goes through the clamping setter.
#include <cstdint>
#include <unordered_map>

#include "game/meta/Achievement.h"

// What the star kinds read of the running level. The game's version reads the current level's
// stored progress and CurrentLevel's score against its three thresholds; tests install their own.
class AchievementLevelQueries {
 public:
  virtual ~AchievementLevelQueries() = default;
  virtual int32_t StarsSoFar() const = 0;     // the current level's stored stars
  virtual int32_t StarsForScore() const = 0;  // the level's score now against its thresholds
};
// The installed queries; the game's version until SetAchievementLevelQueries installs another.
AchievementLevelQueries& GetAchievementLevelQueries();
// Null puts the game's version back. The caller keeps ownership.
void SetAchievementLevelQueries(AchievementLevelQueries* queries);

// Stars a won level gains over the level start's: the difference, 0 when none. A win recorded at
// its goal counts its stars then, each raise of the finale what it adds, and the level's end what
// is left; a lost or abandoned level counts nothing.
class StarsAchievement : public StepsAchievement {
 public:
  int32_t starsBefore = 0;  // the level's stars at its start, raised by what this visit counted
  bool wonThisVisit = false;
  void Subscribe() override;
  void OnLevelStarted();
  void OnLevelWon(int32_t stars);
  void OnLevelFinished();
  void CountStars(int32_t now);
};

// +1 when a won level below MinStarsRequired stars gains stars: once a visit, at its recorded win
// or at its end.
class CompleteLevelsAchievement : public StepsAchievement {
 public:
  int32_t MinStarsRequired = 0;
  int32_t starsBefore = 0;
  bool countedThisVisit = false;
  bool wonThisVisit = false;
  void ReadDefinition(const ScriptReader& reader) override;
  void Subscribe() override;
  void OnLevelStarted();
  void OnLevelWon(int32_t stars);
  void OnLevelFinished();
  void CountStars(int32_t now);
};

class DestroyChipsAchievement : public StepsAchievement {
 public:
  void Subscribe() override;
};

class DestroyTilesAchievement : public StepsAchievement {
 public:
  void Subscribe() override;
};

class DestroyObstaclesAchievement : public StepsAchievement {
 public:
  void Subscribe() override;
};

class CreateBonusesAchievement : public StepsAchievement {
 public:
  void Subscribe() override;
};

class ChainAchievement : public StepsAchievement {
 public:
  int32_t MinChainLength = 0;
  void ReadDefinition(const ScriptReader& reader) override;
  void Subscribe() override;
};

// The class name keeps its historic spelling: it is the block tag of "ad.desc".
class ScoreForTurnAchivevement : public StepsAchievement {
 public:
  int32_t MinScore = 0;
  void ReadDefinition(const ScriptReader& reader) override;
  void Subscribe() override;
};

class MatchWithBonusesAchievement : public StepsAchievement {
 public:
  int32_t MinBonusesInChain = 0;
  void ReadDefinition(const ScriptReader& reader) override;
  void Subscribe() override;
};

class UseBoosterAchievement : public StepsAchievement {
 public:
  int32_t Type = -1;  // booster type; -1 counts nothing
  void ReadDefinition(const ScriptReader& reader) override;
  void Subscribe() override;
};

// Triggered once a level holds a run of MinSequenceLength chains of at least MinChainLength.
class ChainsInRowAchievement : public TriggerAchievement {
 public:
  int32_t MinSequenceLength = 0;
  int32_t MinChainLength = 0;
  void ReadDefinition(const ScriptReader& reader) override;
  void Subscribe() override;
};

// Triggered when every in-game booster of the match-3 board (types 3 to 7) is used within one level.
class AllBoostersAchievement : public TriggerAchievement {
 public:
  AllBoostersAchievement();
  std::unordered_map<int, bool> used;
  void Subscribe() override;
  void OnBoosterUsed(int type);
};
