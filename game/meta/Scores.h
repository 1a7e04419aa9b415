#pragma once
// Best score of every player on every level, for the local player and known friends, kept in
// "scores.txt" in the save folder.
#include <cstdint>
#include <string>
#include <vector>

class Player;

struct LevelScore {
  std::string playerId;
  std::string levelKey;  // the level's file name ("level007.lvl")
  int32_t score = 0;
};

struct PlayerScore {
  Player* player = nullptr;  // not owned; null for a star threshold
  int32_t score = 0;
};

// Sorted by level key, then player id (byte order), so a level's records stand together.
extern std::vector<LevelScore> LevelScores;

// Reads "Scores" = { key, id, score, ... }. A piece that is not a level file name starts no
// record: reading resumes at the next one, so a damaged record never shifts the others.
void LoadScores(const std::string& fileName);
// Saves "scores.txt" (the file these records registered, made from them as they stand).
void SaveScores(const std::string& fileName);
// The file's text as SaveScores writes it.
std::string ScoresText();
// Keeps the higher score; true only when it rose above the stored one (absent counts as 0).
// Ids or keys holding a comma, blank or control character are refused (logged).
bool SetPlayerScore(const std::string& playerId, const std::string& levelKey, int32_t score);
int32_t GetPlayerScore(const std::string& playerId, const std::string& levelKey);
// Rows of the level's known players in table order; one row (local player, 0) when none.
void GetLevelPlayerScores(const std::string& levelKey, std::vector<PlayerScore>& out);
// The rows with a play the table does not hold (a lost level is not recorded): `player`'s row
// raised to `score`, or added for a score above 0 when the player has none.
void CountUnrecordedPlay(std::vector<PlayerScore>& rows, Player* player, int32_t score);
// Hands the offline player's records to the local player; true (and saved) when a score rose.
bool MoveOfflineScores();
// The next row to beat among the level's other players and the three star thresholds.
void GetScoreToBeat(const std::string& levelKey, int32_t completeScore, int32_t silverScore,
                    int32_t goldScore, PlayerScore& out);
// Empties the table.
void ClearScores();
