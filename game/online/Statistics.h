#pragma once
// Lifetime play statistics and the session count, kept in "statistics.txt" as one JSON object
// (scrambled). The board, the scenes and the economy raise the counters through the Record*
// operations; the achievements read them back. Loading merges by maximum, so a stored value
// never lowers one in memory. Every counter saturates at the 32-bit range.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/model/BoosterKinds.h"
#include "game/online/GameSessionStatHost.h"
#include "game/online/SessionStatHost.h"

// Counters by their index in the key table (vocab::StatisticsKeys).
enum StatisticId : int {
  kStatChains,                 // [n]: accepted chains of n cells (16: 16 or more)
  kStatChainsInARow,           // [k]: longest run of chains of at least k cells within a level
  kStatBonuses,                // [1..6]: chain record entries summed over all chains
  kStatBonusesInChain,         // [0] entries 1+2+3+6, [1] entries 1+2+3, [6] entry 6: most in one chain
  kStatScorePerTurn,           // [b]: turns scoring b*1000 .. b*1000+999 (10: 10000 or more)
  kStatScorePerLevel,          // best score of a won level
  kStatTotalScore,
  kStatObstacles,              // [t]: obstacles of type t destroyed
  kStatInGameActions,          // [a], a 3..9
  kStatInGameActionsPerLevel,  // [a]: most uses within one level
  kStatMoneyEarned,            // [currency kind]
  kStatMoneySpent,             // [currency kind]
  kStatBoosters,               // kept and written back only
  kStatBoostersPerLevel,       // kept and written back only
  kStatFBConnected,            // kept and written back only
  kStatOutscoredFriends,       // kept and written back only
  kStatSentRequests,           // [1], [2]: game requests sent by kind
  kStatAcceptedRequests,       // kept and written back only
  kStatCount
};

// Shape of a counter: its element count (1 for a scalar) and the element indices a stored file
// may set.
struct StatisticShape {
  int32_t size;
  int32_t firstValid;
  int32_t lastValid;
  bool scalar;
};
extern const StatisticShape StatisticShapes[kStatCount];

class Statistics : public SessionStatHost, public GameSessionStatHost {
 public:
  static constexpr int kMaxElements = 17;
  static constexpr int kMaxChainLength = 16;
  static constexpr const char* kFileName = "statistics.txt";
  static constexpr const char* kBadCopyName = "statistics.txt.bad";

  Statistics();
  void ResetCounters();

  int32_t Get(StatisticId id, int index = 0) const;

  // Not saved: the current level's chain lengths (clamped) and in-game action counts.
  std::vector<int32_t> levelChains;
  int32_t levelActions[LastInGameBooster() + 1] = {};  // by booster number, up to the last in-game one

  void OnLevelStart() override;
  void OnLevelEnd(bool won) override;
  void OnSessionStart() override;
  void SaveIfStarted() override;
  void OnGameLoaded() override;

  // counts: [1..5] the chain's bonuses by kind, [6] its wildcards; [0] unused.
  void RecordChain(int32_t length, const int32_t counts[7]);
  // A won level, from both boards: the best level score, then the level end.
  void RecordLevelWon(int32_t levelScore);
  // The turn's histogram bucket and the total score.
  void RecordTurnScore(int32_t points);
  // The total score alone.
  void RecordTotalScore(int32_t points);
  void RecordObstacleDestroyed(int32_t type);
  void RecordInGameAction(int32_t kind);
  void RecordMoneyEarned(int32_t kind, int32_t amount);
  void RecordMoneySpent(int32_t kind, int32_t amount);
  void RecordRequestSent(int32_t kind);
  void OnGameSceneEntered();

  // Queries of the achievements.
  int32_t ChainsOfLengths(int32_t from, int32_t to) const;
  int32_t ChainsInARowOf(int32_t minLength) const;  // 0 outside 0..16
  int32_t ObstaclesDestroyed() const;
  int32_t TurnsScoringAtLeast(int32_t score) const;

  // The document text (all 19 members).
  std::string Save() const;
  // Merges a document. False, nothing changed, when the text is not JSON or its root is
  // neither null nor an object.
  bool LoadJson(const std::string& text);
  // Writes "statistics.txt"; a failed write is logged.
  bool WriteFile() const;

 private:
  void Raise(StatisticId id, int index, int64_t amount);
  void RaiseToAtLeast(StatisticId id, int index, int64_t value);
  void ExtendChainsInARow(int32_t length);

  int32_t counters_[kStatCount][kMaxElements] = {};
  int64_t levelRuns_[kMaxChainLength + 1] = {};  // the current level's runs, by minimum length
};
extern Statistics statistics;

// Reads "statistics.txt" into the statistics. A file that is not a JSON object is kept aside as
// "statistics.txt.bad" (SaveFile.h) and the last good save, if any, is read instead.
void LoadStatistics();
