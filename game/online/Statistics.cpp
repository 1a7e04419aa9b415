/*
 * Holds the game's lifetime counters in one global table of rows by statistic id, each row as long
 * as its entry in StatisticShapes, and changes them only by saturating addition or by raising to a
 * maximum. The Record* methods turn board, score and economy events into row and bucket indices.
 * OnLevelStart clears the per-level chain runs and action counts, which ExtendChainsInARow and
 * OnLevelEnd then fold into the lifetime rows. Save writes every row as a JSON number or array
 * next to the session host's members, and LoadJson merges such a document back by maximum.
 * LoadStatistics restores the pre-load counters before each text it tries, and the session hooks
 * write the file.
 */
#include "game/online/Statistics.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>

#include "Engine/Text/JsonAccess.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SavedRange.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/StatisticsJson.h"

// The single instance every Record* caller, the save maker below and LoadStatistics work on.
Statistics statistics;
namespace {
// A failed save is made again from the game's counters, which live as long as the game.
const bool g_statisticsSaveMade = RegisterSaveMaker(Statistics::kFileName, [] { return statistics.Save(); });
}  // namespace

// Each entry is {size, firstValid, lastValid, scalar}. For example, Bonuses {7, 1, 6} has seven
// slots, and a file may set slots 1 to 6 while slot 0 is read as 0. No size exceeds kMaxElements
// (17).
const StatisticShape StatisticShapes[kStatCount] = {
    {17, 0, 16, false},  // Chains
    {17, 0, 16, false},  // ChainsInARow
    {7, 1, 6, false},    // Bonuses
    {7, 0, 6, false},    // BonusesInChain
    {11, 0, 10, false},  // ScorePerTurn
    {1, 0, 0, true},     // ScorePerLevel
    {1, 0, 0, true},     // TotalScore
    {5, 0, 4, false},    // Obstacles
    {10, 3, 9, false},   // InGameActions
    {10, 3, 9, false},   // InGameActionsPerLevel
    {7, 0, 6, false},    // MoneyEarned
    {7, 0, 6, false},    // MoneySpent
    {13, 0, 12, false},  // Boosters
    {5, 0, 4, false},    // BoostersPerLevel
    {1, 0, 0, true},     // FBConnected
    {1, 0, 0, true},     // OutscoredFriends
    {3, 1, 2, false},    // SentRequests
    {3, 1, 2, false},    // AcceptedRequests
};

namespace {
// Clamps a 64-bit sum into int32, so INT32_MAX plus 5 stays INT32_MAX instead of wrapping.
int32_t Saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v; }
}  // namespace

Statistics::Statistics() { ResetCounters(); }

void Statistics::ResetCounters() {
  // Zeroes whole rows, including the slots past each shape's size that are never written.
  for (auto& row : counters_) std::fill(std::begin(row), std::end(row), 0);
}

int32_t Statistics::Get(StatisticId id, int index) const {
  // An unknown id, or an index past the row's shape size, reads as 0. This holds even when the
  // index would still fit in the 17-slot row.
  if (id < 0 || id >= kStatCount || index < 0 || index >= StatisticShapes[id].size) return 0;
  return counters_[id][index];
}

void Statistics::Raise(StatisticId id, int index, int64_t amount) {
  int32_t& c = counters_[id][index];
  // The sum is formed in 64 bits and then saturated, so INT32_MAX - 1 plus 10 becomes INT32_MAX.
  c = Saturate((int64_t)c + amount);
}

void Statistics::RaiseToAtLeast(StatisticId id, int index, int64_t value) {
  int32_t& c = counters_[id][index];
  // Keeps the larger of the two, so this can only raise a counter. A value above INT32_MAX counts
  // as INT32_MAX.
  c = std::max(c, Saturate(value));
}

// ---- level analytics ----

void Statistics::OnLevelStart() {
  // The base hook runs first, then the chain list, the runs and the action counts start from zero
  // for the new level.
  SessionStatHost::OnLevelStart();
  levelChains.clear();
  std::fill(std::begin(levelRuns_), std::end(levelRuns_), 0);
  std::fill(std::begin(levelActions), std::end(levelActions), 0);
}

void Statistics::OnLevelEnd(bool won) {
  SessionStatHost::OnLevelEnd(won);
  // Each in-game action's count for this level becomes a per-level maximum. This happens whether
  // the level was won or lost.
  for (int a = 0; a < (int)std::size(levelActions); ++a) RaiseToAtLeast(kStatInGameActionsPerLevel, a, levelActions[a]);
}

// ---- session analytics ----

void Statistics::OnSessionStart() {
  GameSessionStatHost::OnSessionStart();
  // Writes only once the session count is above zero, after the base hook has run.
  if (sessionCount > 0) WriteFile();
}

void Statistics::SaveIfStarted() {
  if (sessionCount > 0) WriteFile();
}

void Statistics::OnGameLoaded() {
  GameSessionStatHost::OnGameLoaded();
  // Always writes after a game load, whatever the session count.
  WriteFile();
}

// ---- counter updates ----

void Statistics::RecordChain(int32_t length, const int32_t counts[7]) {
  // Negative lengths land in bucket 0, and anything above 16 shares bucket 16.
  const int32_t n = std::clamp(length, 0, kMaxChainLength);
  Raise(kStatChains, n, 1);
  // Room for a level's chains at once: a move records its chain without allocating.
  if (levelChains.capacity() < 256) levelChains.reserve(256);
  levelChains.push_back(n);
  ExtendChainsInARow(n);
  // Adds entries 1 to 6 and skips zero or negative ones. For counts {_, 2, 1, 0, 4, 0, 3}, Bonuses
  // gets +2, +1, +4 and +3 in slots 1, 2, 4 and 6. Then s = 3, so BonusesInChain[1] and [6] are
  // raised to at least 3, and [0] to at least 6.
  for (int k = 1; k <= 6; ++k)
    if (counts[k] > 0) Raise(kStatBonuses, k, counts[k]);
  const int64_t s = (int64_t)counts[1] + counts[2] + counts[3];
  RaiseToAtLeast(kStatBonusesInChain, 1, s);
  RaiseToAtLeast(kStatBonusesInChain, 6, counts[6]);
  RaiseToAtLeast(kStatBonusesInChain, 0, s + counts[6]);
}

// Only the runs that end with the new chain can be new records, so a long level costs the
// same per chain as a short one.
void Statistics::ExtendChainsInARow(int32_t length) {
  // The run for minimum k grows when the chain reaches k and restarts otherwise. For chains 5, 7,
  // 3, the runs end as [0..3] = 3, and [4..16] = 0. Run 0 grows on every chain, since n is never
  // negative.
  for (int k = 0; k <= kMaxChainLength; ++k) {
    levelRuns_[k] = length >= k ? levelRuns_[k] + 1 : 0;
    if (levelRuns_[k] > 0) RaiseToAtLeast(kStatChainsInARow, k, levelRuns_[k]);
  }
}

void Statistics::RecordLevelWon(int32_t levelScore) {
  // The best score is raised before the level end folds in the action counts.
  RaiseToAtLeast(kStatScorePerLevel, 0, levelScore);
  OnLevelEnd(true);
}

void Statistics::RecordTurnScore(int32_t points) {
  // The bucket is points / 1000, clamped to 0..10: 2500 goes to bucket 2, 12000 to bucket 10, and
  // -1500 to bucket 0. The total gets the raw points, negatives included.
  Raise(kStatScorePerTurn, std::clamp(points / 1000, 0, 10), 1);
  Raise(kStatTotalScore, 0, points);
}

void Statistics::RecordTotalScore(int32_t points) { Raise(kStatTotalScore, 0, points); }

void Statistics::RecordObstacleDestroyed(int32_t type) {
  // Types outside 0..4 are ignored.
  if (type >= 0 && type <= 4) Raise(kStatObstacles, type, 1);
}

void Statistics::RecordInGameAction(int32_t kind) {
  // Kinds that fail the in-game booster check are dropped before kind is used as an index into
  // either table.
  if (!IsInGameBooster(kind)) return;
  Raise(kStatInGameActions, kind, 1);
  // The level count saturates on its own, apart from the lifetime row.
  levelActions[kind] = Saturate((int64_t)levelActions[kind] + 1);
}

void Statistics::RecordMoneyEarned(int32_t kind, int32_t amount) {
  // Only kinds 0..6 with a positive amount count; zero or negative amounts change nothing.
  if (kind >= 0 && kind <= 6 && amount > 0) Raise(kStatMoneyEarned, kind, amount);
}

void Statistics::RecordMoneySpent(int32_t kind, int32_t amount) {
  // Same rule as earnings: kinds 0..6, positive amounts only.
  if (kind >= 0 && kind <= 6 && amount > 0) Raise(kStatMoneySpent, kind, amount);
}

void Statistics::RecordRequestSent(int32_t kind) {
  // Only kinds 1 and 2 have slots; others are ignored.
  if (kind == 1 || kind == 2) Raise(kStatSentRequests, kind, 1);
}

// Saturating increment, so the count stops at INT32_MAX.
void Statistics::OnGameSceneEntered() { levelsThisSession = Saturate((int64_t)levelsThisSession + 1); }

// ---- queries ----

int32_t Statistics::ChainsOfLengths(int32_t from, int32_t to) const {
  int64_t sum = 0;
  // The range is clamped to 0..16, and bucket 16 includes longer chains. When from is greater than
  // to, the loop is empty and the result is 0.
  for (int n = std::max(from, 0); n <= std::min(to, kMaxChainLength); ++n) sum += counters_[kStatChains][n];
  return Saturate(sum);
}

int32_t Statistics::ChainsInARowOf(int32_t minLength) const {
  // Outside 0..16 the answer is 0 instead of a read.
  if (minLength < 0 || minLength > kMaxChainLength) return 0;
  return counters_[kStatChainsInARow][minLength];
}

int32_t Statistics::ObstaclesDestroyed() const {
  int64_t sum = 0;
  // Sums obstacle types 0..4 in 64 bits before saturating.
  for (int t = 0; t < 5; ++t) sum += counters_[kStatObstacles][t];
  return Saturate(sum);
}

int32_t Statistics::TurnsScoringAtLeast(int32_t score) const {
  // Counts are whole buckets only. A score of 3500 starts at bucket 3, so it also counts turns of
  // 3000 to 3499. A score of 11000 or more starts past bucket 10 and gives 0; a negative score
  // starts at bucket 0.
  const int32_t first = std::max(score / 1000, 0);
  int64_t sum = 0;
  for (int b = first; b <= 10; ++b) sum += counters_[kStatScorePerTurn][b];
  return Saturate(sum);
}

// ---- the file ----

std::string Statistics::Save() const {
  Json::Value root(Json::objectValue);
  for (int id = 0; id < kStatCount; ++id) {
    const StatisticShape& shape = StatisticShapes[id];
    const char* key = vocab::StatisticsKeys[id];
    if (shape.scalar) {
      // A scalar is written as a plain number taken from slot 0.
      root[key] = counters_[id][0];
      continue;
    }
    Json::Value list(Json::arrayValue);
    // Exactly size elements, so the unused tail of the row is never written.
    for (int i = 0; i < shape.size; ++i) list.append(counters_[id][i]);
    root[key] = list;
  }
  // The inherited host writer adds its own members to the same root before serialising.
  WriteJson(root);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  // Three-space indentation, and the text ends with a newline.
  return Json::writeString(builder, root) + "\n";
}

bool Statistics::LoadJson(const std::string& text) {
  Json::Value root;
  // Unparsable text returns false before anything is read.
  if (!JsonParse(text, root)) return false;
  if (!root.isNull() && !root.isObject()) return false;
  // The session host reads first, so a null root still resets or keeps its members as the host
  // decides, and then counts as success.
  GameSessionStatHost::ReadJson(root);
  if (root.isNull()) return true;
  for (int id = 0; id < kStatCount; ++id) {
    const char* key = vocab::StatisticsKeys[id];
    const Json::Value* v = root.find(key, key + std::char_traits<char>::length(key));
    // A missing or null member leaves that counter as it is in memory.
    if (!v || v->isNull()) continue;
    const StatisticShape& shape = StatisticShapes[id];
    // A counter that is no whole number, or a list where one number belongs (or the other way
    // round), is said and read as 0.
    const auto counter = [&](const Json::Value& item, const std::string& name, int32_t& value) {
      // JsonInt32 leaves value at 0 when it fails. A null item stays 0 quietly; any other
      // non-integer is reported.
      if (!JsonInt32(item, value) && !item.isNull())
        saved::Refuse(kFileName, std::string(kFileName) + ": " + name + " is not a whole number, read as 0");
    };
    if (shape.scalar) {
      int32_t value = 0;
      counter(*v, key, value);
      // The scalar passes through saved::Clamp before it is merged.
      saved::Clamp(kFileName, key, value);
      // Merged by maximum, so a stored value never lowers one in memory.
      RaiseToAtLeast((StatisticId)id, 0, value);
      continue;
    }
    // A non-list where a list belongs is reported, and the row is left as it was.
    if (!v->isArray()) {
      saved::Refuse(kFileName, std::string(kFileName) + ": " + key + " is not a list, read as 0s");
      continue;
    }
    // Only indices from firstValid to lastValid reach RaiseToAtLeast. Since lastValid is below
    // size, a list longer than the row cannot write past it.
    for (Json::ArrayIndex j = 0; j < v->size(); ++j) {
      const std::string name = std::string(key) + "[" + std::to_string(j) + "]";
      int32_t value = 0;
      counter((*v)[j], name, value);
      // Places the game never counts in hold 0.
      if ((int64_t)j < shape.firstValid || (int64_t)j > shape.lastValid) {
        saved::Clamp(kFileName, name, value, 0, 0);
        continue;
      }
      saved::Clamp(kFileName, name, value);
      RaiseToAtLeast((StatisticId)id, (int)j, value);
    }
  }
  return true;
}

bool Statistics::WriteFile() const { return WriteSaveText(kFileName, Save()); }

void LoadStatistics() {
  // A damaged or lost file comes back from its last good save (SaveFile.h).
  // What this run counted before the load stays; each text read starts from there.
  const Statistics before = statistics;
  SaveLoadOptions options;
  options.save = [] { statistics.SaveIfStarted(); };  // written only once a session has counted
  LoadSave(Statistics::kFileName, [&](const std::string& text, std::string& why) {
    statistics = before;
    // Text that is empty or only whitespace counts as a whole read and leaves the counters as they
    // were.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return TextRead::Whole;
    if (statistics.LoadJson(text)) return TextRead::Whole;
    why = "is not a JSON object";
    // The reason goes back to LoadSave, which handles the damaged text as SaveFile.h describes.
    return TextRead::Damaged;
  }, options);
}
