#include "game/meta/Scores.h"

#include <algorithm>
#include <cstdlib>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SavedRange.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/Players.h"

std::vector<LevelScore> LevelScores;

namespace {

constexpr const char* kScoresFile = "scores.txt";
// Every save of the file, and a failed one made again, is made from the records as they stand.
const bool g_scoresSaveMade = RegisterSaveMaker(kScoresFile, [] { return ScoresText(); });

// Ordered by level key, then player id, as bytes: a level's records stand together whatever
// the keys look like.
bool Before(const LevelScore& r, const std::string& levelKey, const std::string& playerId) {
  const int c = r.levelKey.compare(levelKey);
  return c != 0 ? c < 0 : r.playerId.compare(playerId) < 0;
}

std::vector<LevelScore>::iterator LowerBound(const std::string& levelKey, const std::string& playerId) {
  return std::lower_bound(LevelScores.begin(), LevelScores.end(), 0,
                          [&](const LevelScore& r, int) { return Before(r, levelKey, playerId); });
}

LevelScore* Find(const std::string& playerId, const std::string& levelKey) {
  auto it = LowerBound(levelKey, playerId);
  return it != LevelScores.end() && it->playerId == playerId && it->levelKey == levelKey ? &*it : nullptr;
}

// What the file's list form can hold: no separator and nothing the reader would take apart.
bool IsStorableField(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= ' ' || c == 0x7F || c == ',' || c == '{' || c == '}') return false;
  return s.find("//") == std::string::npos;
}

// A level file name: a level key followed by ".lvl".
bool IsLevelFileName(const std::string& s) {
  const std::string ext = ".lvl";
  if (s.size() <= ext.size() || s.compare(s.size() - ext.size(), ext.size(), ext) != 0) return false;
  const std::string key = s.substr(0, s.size() - ext.size());
  const LevelWithType level = LevelWithType::Parse(key);
  return level.IsValid() && level.ToString() == key;
}

}  // namespace

void ClearScores() { std::vector<LevelScore>().swap(LevelScores); }

bool SetPlayerScore(const std::string& playerId, const std::string& levelKey, int32_t score) {
  if (!IsStorableField(playerId) || !IsStorableField(levelKey)) {
    LogDebug("scores: record for '%s' on '%s' refused\n", playerId.c_str(), levelKey.c_str());
    return false;
  }
  auto it = LowerBound(levelKey, playerId);
  if (it != LevelScores.end() && it->playerId == playerId && it->levelKey == levelKey) {
    const bool higher = score > it->score;
    if (higher) it->score = score;
    return higher;
  }
  LevelScores.insert(it, LevelScore{playerId, levelKey, score});
  return score > 0;
}

int32_t GetPlayerScore(const std::string& playerId, const std::string& levelKey) {
  const LevelScore* r = Find(playerId, levelKey);
  return r ? r->score : 0;
}

namespace {

// Records read from a file, added at once: put in order and merged (the higher score kept where
// a player's level comes twice) in n log n, where placing each in turn moved the rest each time.
void AddReadScores(std::vector<LevelScore>& read) {
  const auto order = [](const LevelScore& a, const LevelScore& b) { return Before(a, b.levelKey, b.playerId); };
  read.insert(read.end(), std::make_move_iterator(LevelScores.begin()), std::make_move_iterator(LevelScores.end()));
  if (!std::is_sorted(read.begin(), read.end(), order)) std::stable_sort(read.begin(), read.end(), order);
  LevelScores.clear();
  LevelScores.reserve(read.size());
  for (LevelScore& r : read) {
    LevelScore* last = LevelScores.empty() ? nullptr : &LevelScores.back();
    if (last && last->levelKey == r.levelKey && last->playerId == r.playerId)
      last->score = std::max(last->score, r.score);
    else
      LevelScores.push_back(std::move(r));
  }
}

// Reads the records of a scores text; the readable records are kept when some are damaged.
TextRead ReadScoresText(const std::string& fileName, const std::string& text, std::string& why) {
  std::vector<std::string> pieces;
  if (SaveTextIsDamaged(text) ||
      (!ScriptReader(text).GetStringList("Scores", pieces) && text.find_first_not_of(" \t\r\n") != std::string::npos)) {
    why = "is damaged";
    return TextRead::Damaged;
  }
  // Blanks and line breaks also split; the empty pieces they leave are no fields.
  pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
  bool skipped = false;
  std::vector<LevelScore> read;
  read.reserve(pieces.size() / 3);
  size_t i = 0;
  while (i + 2 < pieces.size()) {
    if (!IsLevelFileName(pieces[i])) {
      LogDebug("%s: '%s' is no level file name, skipped\n", fileName.c_str(), pieces[i].c_str());
      skipped = true;
      ++i;
      continue;
    }
    if (IsLevelFileName(pieces[i + 1]) || IsLevelFileName(pieces[i + 2])) {
      LogDebug("%s: record of '%s' incomplete, skipped\n", fileName.c_str(), pieces[i].c_str());
      skipped = true;
      ++i;
      continue;
    }
    int64_t score = std::strtoll(pieces[i + 2].c_str(), nullptr, 10);
    saved::Clamp(fileName, pieces[i] + " " + pieces[i + 1], score, 0, saved::kMaxCount);
    if (IsStorableField(pieces[i + 1]) && IsStorableField(pieces[i]))
      read.push_back(LevelScore{pieces[i + 1], pieces[i], (int32_t)score});
    else
      LogDebug("scores: record for '%s' on '%s' refused\n", pieces[i + 1].c_str(), pieces[i].c_str());
    i += 3;
  }
  AddReadScores(read);
  if (skipped || i != pieces.size()) {
    why = "holds damaged records";
    return TextRead::Partly;
  }
  return TextRead::Whole;
}

}  // namespace

void LoadScores(const std::string& fileName) {
  // No scores yet on a first run: nothing to read, nothing missing. A damaged file comes back
  // from its last good save (SaveFile.h).
  SaveLoadOptions options;
  options.taggedText = true;
  options.save = [&] { SaveScores(fileName); };
  LoadSave(fileName, [&](const std::string& text, std::string& why) {
    ClearScores();
    return ReadScoresText(fileName, text, why);
  }, options);
  // A score of a level the list does not hold (a hand edit, a level since removed) is dropped,
  // and the file saved without it.
  if (LevelPacks.packs.empty()) return;
  const auto unlisted = [](const LevelScore& r) { return !IsListedLevelFile(r.levelKey); };
  for (const LevelScore& r : LevelScores)
    if (unlisted(r))
      LogDebug("%s: score of %s on %s, no level of the level list, dropped\n", fileName.c_str(), r.playerId.c_str(),
               r.levelKey.c_str());
  const size_t before = LevelScores.size();
  LevelScores.erase(std::remove_if(LevelScores.begin(), LevelScores.end(), unlisted), LevelScores.end());
  if (LevelScores.size() != before) SaveScores(fileName);
}

std::string ScoresText() {
  std::string list;
  for (size_t i = 0; i < LevelScores.size(); ++i) {
    const LevelScore& r = LevelScores[i];
    list += (i == 0 ? "\n" : ", \n") + r.levelKey + "," + r.playerId + "," + std::to_string(r.score);
  }
  return "Scores=" + (LevelScores.empty() ? std::string("{ }") : "{ " + list + " }") + "\n";
}

void SaveScores(const std::string& fileName) { SaveOwnedFile(fileName); }

void GetLevelPlayerScores(const std::string& levelKey, std::vector<PlayerScore>& out) {
  out.clear();
  for (auto it = LowerBound(levelKey, std::string()); it != LevelScores.end() && it->levelKey == levelKey; ++it)
    if (Player* p = FindPlayer(it->playerId)) out.push_back({p, it->score});
  if (out.empty()) out.push_back({FindPlayer(GetLocalPlayerId()), 0});
}

void CountUnrecordedPlay(std::vector<PlayerScore>& rows, Player* player, int32_t score) {
  for (PlayerScore& r : rows)
    if (r.player == player) {
      r.score = std::max(r.score, score);
      return;
    }
  if (score > 0) rows.push_back({player, score});
}

bool MoveOfflineScores() {
  const std::string current = GetLocalPlayerId();
  if (current == vocab::kOfflinePlayerId) return false;
  std::vector<LevelScore> moved;
  for (size_t i = LevelScores.size(); i-- > 0;) {
    if (LevelScores[i].playerId != vocab::kOfflinePlayerId) continue;
    moved.push_back(LevelScores[i]);
    LevelScores.erase(LevelScores.begin() + (std::ptrdiff_t)i);
  }
  bool changed = false;
  for (const LevelScore& r : moved) {
    changed |= r.score > GetPlayerScore(current, r.levelKey);
    SetPlayerScore(current, r.levelKey, r.score);
  }
  if (changed) SaveScores(kScoresFile);
  return changed;
}

void GetScoreToBeat(const std::string& levelKey, int32_t completeScore, int32_t silverScore,
                    int32_t goldScore, PlayerScore& out) {
  std::vector<PlayerScore> rows;
  GetLevelPlayerScores(levelKey, rows);
  if (rows.size() == 1 && rows[0].score == 0) rows.clear();
  // The player's own row is never the target.
  Player* self = FindPlayer(GetLocalPlayerId());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [self](const PlayerScore& r) { return r.player && r.player == self; }),
             rows.end());
  rows.push_back({nullptr, goldScore});
  rows.push_back({nullptr, silverScore});
  rows.push_back({nullptr, completeScore});
  std::stable_sort(rows.begin(), rows.end(), [](const PlayerScore& a, const PlayerScore& b) { return a.score > b.score; });

  const int32_t mine = GetPlayerScore(GetLocalPlayerId(), levelKey);
  size_t index = rows.size() - 1;
  if (mine != 0) {
    if (mine >= rows[0].score) {
      index = 0;
    } else {
      for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].score <= mine) {
          index = i - 1;
          break;
        }
      }
    }
  }
  out = rows[index];
}
