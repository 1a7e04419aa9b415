/*
 * Concrete achievements that tie level and board events to the counters and flags of the base
 * classes. The star-based kinds take the stars held when a level starts as a baseline. After a win
 * they count from the win's stars and again, at level finish, from the stars the score earns.
 * Level data comes from an installable AchievementLevelQueries, which by default reads the current
 * level.
 */
#include "game/meta/AchievementKinds.h"

#include "Engine/Text/ScriptReader.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/model/BoosterKinds.h"
#include "game/online/Statistics.h"

namespace {
class GameLevelQueries : public AchievementLevelQueries {
 public:
  int32_t StarsSoFar() const override {
    LevelWithType key;
    GetCurrentLevel(key);
    return GetLevelStars(key);
  }
  int32_t StarsForScore() const override {
    // The thresholds go in the order complete, silver, gold, which is how
    // LevelSnapshot::StarsForScore receives them.
    const int32_t thresholds[3] = {CurrentLevel.completeScore, CurrentLevel.silverScore, CurrentLevel.goldScore};
    return LevelSnapshot::StarsForScore(CurrentLevel.score, thresholds);
  }
};

GameLevelQueries gameQueries;
AchievementLevelQueries* installedQueries = nullptr;

int32_t StarsSoFar() { return GetAchievementLevelQueries().StarsSoFar(); }
int32_t StarsNow() { return GetAchievementLevelQueries().StarsForScore(); }
}  // namespace

AchievementLevelQueries& GetAchievementLevelQueries() { return installedQueries ? *installedQueries : gameQueries; }
// Passing null restores the game's own queries; the caller keeps ownership.
void SetAchievementLevelQueries(AchievementLevelQueries* queries) { installedQueries = queries; }

void StarsAchievement::Subscribe() {
  LevelStartedEvent.Subscribe([this] { OnLevelStarted(); });
  LevelWonEvent.Subscribe([this](int stars) { OnLevelWon(stars); });
  LevelFinishedEvent.Subscribe([this] { OnLevelFinished(); });
}
void StarsAchievement::OnLevelStarted() {
  // This is the baseline for the visit: only stars beyond it count.
  starsBefore = StarsSoFar();
  wonThisVisit = false;
}
void StarsAchievement::OnLevelWon(int32_t stars) {
  wonThisVisit = true;
  CountStars(stars);
}
// A lost or abandoned level earns no stars, whatever its score reached.
void StarsAchievement::OnLevelFinished() {
  // The stars the score earns at the end are counted too. CountStars adds only what exceeds the
  // stars already counted, so counting the same stars twice adds nothing.
  if (wonThisVisit) CountStars(StarsNow());
  wonThisVisit = false;
}
void StarsAchievement::CountStars(int32_t now) {
  if (now <= starsBefore) return;
  // For example, 1 star before and 3 now adds 2 and moves the baseline to 3; a later count of 3
  // adds nothing.
  Add(now - starsBefore);
  starsBefore = now;
}

void CompleteLevelsAchievement::ReadDefinition(const ScriptReader& reader) {
  StepsAchievement::ReadDefinition(reader);
  reader.GetInt("MinStarsRequired", MinStarsRequired);
}
void CompleteLevelsAchievement::Subscribe() {
  LevelStartedEvent.Subscribe([this] { OnLevelStarted(); });
  LevelWonEvent.Subscribe([this](int stars) { OnLevelWon(stars); });
  LevelFinishedEvent.Subscribe([this] { OnLevelFinished(); });
}
void CompleteLevelsAchievement::OnLevelStarted() {
  starsBefore = StarsSoFar();
  countedThisVisit = false;
  wonThisVisit = false;
}
void CompleteLevelsAchievement::OnLevelWon(int32_t stars) {
  wonThisVisit = true;
  CountStars(stars);
}
void CompleteLevelsAchievement::OnLevelFinished() {
  if (wonThisVisit) CountStars(StarsNow());
  wonThisVisit = false;
}
void CompleteLevelsAchievement::CountStars(int32_t now) {
  // A level counts at most once per visit, only when it started below MinStarsRequired stars and
  // gained any. With a minimum of 3, going from 1 star to 2 counts, but starting at 3 never does.
  if (countedThisVisit || starsBefore >= MinStarsRequired || now <= starsBefore) return;
  Add(1);
  countedThisVisit = true;
}

void DestroyChipsAchievement::Subscribe() {
  ChipsDestroyedEvent.Subscribe([this](int count) { Add(count); });
}
void DestroyTilesAchievement::Subscribe() {
  TilesDestroyedEvent.Subscribe([this](int count) { Add(count); });
}
void DestroyObstaclesAchievement::Subscribe() {
  ObstacleDestroyedEvent.Subscribe([this] { Add(1); });
}
void CreateBonusesAchievement::Subscribe() {
  BonusesCreatedEvent.Subscribe([this](int count) { Add(count); });
}

void ChainAchievement::ReadDefinition(const ScriptReader& reader) {
  StepsAchievement::ReadDefinition(reader);
  reader.GetInt("MinChainLength", MinChainLength);
}
void ChainAchievement::Subscribe() {
  ChainMadeEvent.Subscribe([this](int length, int, int) {
    // Only the chain length decides; the event's other two values are ignored.
    if (length >= MinChainLength) Add(1);
  });
}

void ScoreForTurnAchivevement::ReadDefinition(const ScriptReader& reader) {
  StepsAchievement::ReadDefinition(reader);
  reader.GetInt("MinScore", MinScore);
}
void ScoreForTurnAchivevement::Subscribe() {
  ScoreForTurnEvent.Subscribe([this](int score) {
    if (score >= MinScore) Add(1);
  });
}

void MatchWithBonusesAchievement::ReadDefinition(const ScriptReader& reader) {
  StepsAchievement::ReadDefinition(reader);
  reader.GetInt("MinBonusesInChain", MinBonusesInChain);
}
void MatchWithBonusesAchievement::Subscribe() {
  ChainMadeEvent.Subscribe([this](int, int, int bonuses) {
    if (bonuses >= MinBonusesInChain) Add(1);
  });
}

void UseBoosterAchievement::ReadDefinition(const ScriptReader& reader) {
  StepsAchievement::ReadDefinition(reader);
  std::string name;
  if (reader.GetString("Type", name)) Type = FindAchievementBoosterType(name);
}
void UseBoosterAchievement::Subscribe() {
  BoosterUsedEvent.Subscribe([this](int type) {
    // A Type of -1 never counts any booster.
    if (Type != -1 && type == Type) Add(1);
  });
}

void ChainsInRowAchievement::ReadDefinition(const ScriptReader& reader) {
  TriggerAchievement::ReadDefinition(reader);
  reader.GetInt("MinSequenceLength", MinSequenceLength);
  reader.GetInt("MinChainLength", MinChainLength);
}
void ChainsInRowAchievement::Subscribe() {
  // The statistics recorded the chain just before the event.
  ChainMadeEvent.Subscribe([this](int, int, int) {
    // Both thresholds are read from the definition; once set, Triggered is never cleared here.
    if (statistics.ChainsInARowOf(MinChainLength) >= MinSequenceLength) Triggered = true;
  });
}

AllBoostersAchievement::AllBoostersAchievement() {
  // Only the booster kinds that are board actions get an entry, and those are the ones that must
  // all be used.
  for (int id = 0; id < kBoosterKindCount; ++id)
    if (IsBoardAction(id, false)) used[id] = false;
}

void AllBoostersAchievement::Subscribe() {
  LevelStartedEvent.Subscribe([this] {
    // Usage is reset at each level start, so all the boosters must be used within one level.
    for (auto& entry : used) entry.second = false;
  });
  BoosterUsedEvent.Subscribe([this](int type) { OnBoosterUsed(type); });
}
void AllBoostersAchievement::OnBoosterUsed(int type) {
  auto it = used.find(type);
  // Boosters that have no entry are ignored; the flag is set only when every entry is true.
  if (it == used.end()) return;
  it->second = true;
  for (const auto& entry : used)
    if (!entry.second) return;
  Triggered = true;
}
