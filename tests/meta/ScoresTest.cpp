/*
 * Exercises the score table LevelScores and the helpers around it. The expectations show records
 * kept in order of level key, then player id, with one record per pair holding the highest score
 * seen, and SetPlayerScore reporting only a rise. ScoresText renders the table, SaveScores and
 * LoadScores move it to and from disk, and loading rebuilds the same order from text that is out
 * of order or partly damaged. Level rows and the score to beat draw on the player registry, so the
 * fixture clears players and scores around every test, and SocialBook builds a local player with
 * two friends.
 */
#include "game/meta/Scores.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "game/online/Players.h"

namespace {

class Scores : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    ClearPlayers();
    ClearScores();
  }
  void TearDown() override {
    ClearPlayers();
    ClearScores();
    SaveFolderFixture::TearDown();
  }
  static Player* Add(const std::string& id) {
    auto p = std::make_unique<Player>();
    p->Id = id;
    return AddPlayer(std::move(p), true);
  }
  // The local player "fbme" with friends "fbann" and "fbbob".
  void SocialBook() {
    LocalPlayer = Add("fbme");
    ann = Add("fbann");
    bob = Add("fbbob");
  }
  Player* ann = nullptr;
  Player* bob = nullptr;
};

TEST_F(Scores, KeepsTheHigherScoreAndSaysWhenItRose) {
  EXPECT_FALSE(SetPlayerScore("p", "level001.lvl", 0));  // a first 0 inserts and is no rise
  EXPECT_EQ(LevelScores.size(), 1u);
  // Going from 0 to 500 is a rise; 500 again and 300 are not, and the stored score stays 500.
  EXPECT_TRUE(SetPlayerScore("p", "level001.lvl", 500));
  EXPECT_FALSE(SetPlayerScore("p", "level001.lvl", 500));
  EXPECT_FALSE(SetPlayerScore("p", "level001.lvl", 300));
  EXPECT_EQ(GetPlayerScore("p", "level001.lvl"), 500);
  EXPECT_EQ(GetPlayerScore("p", "level002.lvl"), 0);
  // A new player's negative score still inserts a record, as the order below shows, but reports no
  // rise.
  EXPECT_FALSE(SetPlayerScore("q", "level001.lvl", -5));

  // Main and branch levels of one number keep their own groups.
  SetPlayerScore("p", "level001branch.lvl", 900);
  SetPlayerScore("a", "level001.lvl", 1);
  std::vector<std::string> order;
  // Records sort by level key first, so level001branch.lvl follows every level001.lvl record;
  // within a key, players sort by id.
  for (const LevelScore& r : LevelScores) order.push_back(r.levelKey + "/" + r.playerId);
  EXPECT_EQ(order, (std::vector<std::string>{"level001.lvl/a", "level001.lvl/p", "level001.lvl/q",
                                             "level001branch.lvl/p"}));

  // Ids and level keys that are empty or hold a space, a comma, a line break, a // pair or a brace
  // are refused and add no record, leaving the four from above.
  for (const char* bad : {"", "a b", "a,b", "a\nb", "x//y", "{a"}) {
    EXPECT_FALSE(SetPlayerScore(bad, "level003.lvl", 10)) << bad;
    EXPECT_FALSE(SetPlayerScore("p", bad, 10)) << bad;
  }
  EXPECT_EQ(LevelScores.size(), 4u);
}

TEST_F(Scores, FileTextAndRoundTrip) {
  EXPECT_EQ(ScoresText(), "Scores={ }\n");
  SetPlayerScore("fbme", "level002.lvl", 1200);
  SetPlayerScore("OfflinePlayerId", "level001.lvl", 700);
  // After "Scores={ " each record starts on a new line as key,id,score, and records are separated
  // by a comma and a space. level001.lvl comes first even though it was set second.
  EXPECT_EQ(ScoresText(), "Scores={ \nlevel001.lvl,OfflinePlayerId,700, \nlevel002.lvl,fbme,1200 }\n");

  SaveScores("scores.txt");
  EXPECT_EQ(ReadPlain("scores.txt"), WithChecksum(ScoresText()));  // scrambled on disk, with its checksum line
  ClearScores();
  GetStore().Init();
  LoadScores("scores.txt");
  EXPECT_EQ(GetPlayerScore("fbme", "level002.lvl"), 1200);
  EXPECT_EQ(GetPlayerScore("OfflinePlayerId", "level001.lvl"), 700);

  ClearScores();
  SaveScores("scores.txt");
  // An empty table is still saved, as the bare frame with its checksum line.
  EXPECT_EQ(ReadPlain("scores.txt"), WithChecksum("Scores={ }\n"));
}

// A file in another order than the game writes (an older version's, a hand's) reads into the
// game's order, a record given twice keeping its higher score.
TEST_F(Scores, AFileInAnyOrderReadsIntoOrder) {
  WritePlain("scores.txt",
             "Scores={ \nlevel002.lvl,b,20, \nlevel001.lvl,b,10, \nlevel002.lvl,a,5, \nlevel001.lvl,b,30, \n"
             "level001.lvl,a,7 }\n");
  // The records are sorted into level order, and the repeated level001.lvl,b keeps 30 over 10.
  LoadScores("scores.txt");
  std::vector<std::string> order;
  for (const LevelScore& r : LevelScores) order.push_back(r.levelKey + "/" + r.playerId + "=" + std::to_string(r.score));
  EXPECT_EQ(order, (std::vector<std::string>{"level001.lvl/a=7", "level001.lvl/b=30", "level002.lvl/a=5",
                                             "level002.lvl/b=20"}));
}

TEST_F(Scores, DamagedFilesLoseOnlyTheDamagedRecords) {
  WritePlain("scores.txt",
             "Scores={ \n"
             "level001.lvl,a,300, \n"
             "level001.lvl,a,500, \n"   // two loads of one record: the higher wins
             "level002.lvl,a,12abc, \n"  // atoi: 12
             "level003.lvl,a,x, \n"      // no number: 0
             "garbage, \n"               // not a level file name: starts no record
             "level004.lvl,b,40, \n"
             "level005.lvl,b, \n"        // incomplete: the next record is not shifted
             "level006.lvl,c,60, \n"
             "level007.lvl,c }\n");      // incomplete last record
  // level005.lvl and level007.lvl lack a score and are dropped; garbage is skipped because it is
  // not a level file name.
  LoadScores("scores.txt");
  EXPECT_EQ(GetPlayerScore("a", "level001.lvl"), 500);
  EXPECT_EQ(GetPlayerScore("a", "level002.lvl"), 12);
  EXPECT_EQ(GetPlayerScore("a", "level003.lvl"), 0);
  EXPECT_EQ(GetPlayerScore("b", "level004.lvl"), 40);
  EXPECT_EQ(GetPlayerScore("c", "level006.lvl"), 60);
  std::vector<std::string> keys;
  for (const LevelScore& r : LevelScores) keys.push_back(r.levelKey);
  EXPECT_EQ(keys, (std::vector<std::string>{"level001.lvl", "level002.lvl", "level003.lvl", "level004.lvl",
                                            "level006.lvl"}));

  // An empty file, another table name and an empty table all load nothing.
  for (const char* text : {"", "Other={ level001.lvl,a,1 }\n", "Scores={ }\n"}) {
    ClearScores();
    WritePlain("scores.txt", text);
    LoadScores("scores.txt");
    EXPECT_TRUE(LevelScores.empty()) << text;
  }
}

TEST_F(Scores, LevelRowsSkipUnknownPlayersAndFallBackToTheLocalRow) {
  SocialBook();
  std::vector<PlayerScore> rows;
  // With no scores at all, the local player alone fills one row, at 0.
  GetLevelPlayerScores("level001.lvl", rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].player, LocalPlayer);
  EXPECT_EQ(rows[0].score, 0);

  SetPlayerScore("fbann", "level001.lvl", 300);
  SetPlayerScore("fbstranger", "level001.lvl", 900);
  SetPlayerScore("fbbob", "level002.lvl", 50);
  // fbstranger is not a known player and is skipped, and fbbob scored on another level. The local
  // player has no record here and gets no row once a friend has one.
  GetLevelPlayerScores("level001.lvl", rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].player, ann);
  EXPECT_EQ(rows[0].score, 300);
}

TEST_F(Scores, ScoreToBeat) {
  SocialBook();
  SetPlayerScore("fbann", "level001.lvl", 2500);
  SetPlayerScore("fbbob", "level001.lvl", 900);
  struct Case {
    int32_t mine;
    int32_t expected;
    bool friendRow;
  };
  // Thresholds 1000 / 2000 / 3000 with friends at 2500 and 900.
  for (Case c : {Case{0, 900, true}, Case{500, 900, true}, Case{900, 1000, false}, Case{1500, 2000, false},
                 Case{2000, 2500, true}, Case{2600, 3000, false}, Case{3000, 3000, false},
                 Case{9000, 3000, false}}) {
    // Each case starts from a cleared table, because a lower score would never replace the
    // previous case's higher one.
    ClearScores();
    SetPlayerScore("fbann", "level001.lvl", 2500);
    SetPlayerScore("fbbob", "level001.lvl", 900);
    SetPlayerScore("fbme", "level001.lvl", c.mine);
    PlayerScore target;
    GetScoreToBeat("level001.lvl", 1000, 2000, 3000, target);
    EXPECT_EQ(target.score, c.expected) << c.mine;
    EXPECT_EQ(target.player != nullptr, c.friendRow) << c.mine;
    EXPECT_NE(target.player, LocalPlayer) << c.mine;  // never the player's own row
  }

  // A level nobody played: the thresholds alone, the lowest first.
  PlayerScore target;
  // With the player at 0, the lowest threshold is the first value above it.
  GetScoreToBeat("level009.lvl", 1000, 2000, 3000, target);
  EXPECT_EQ(target.player, nullptr);
  EXPECT_EQ(target.score, 1000);
}

TEST_F(Scores, OfflineScoresMoveToTheLocalPlayer) {
  SetPlayerScore("OfflinePlayerId", "level001.lvl", 100);
  EXPECT_FALSE(MoveOfflineScores());  // still offline: nothing moves
  EXPECT_EQ(GetPlayerScore("OfflinePlayerId", "level001.lvl"), 100);

  SocialBook();
  SetPlayerScore("OfflinePlayerId", "level002.lvl", 400);
  SetPlayerScore("fbme", "level001.lvl", 300);
  SetPlayerScore("fbme", "level002.lvl", 200);
  // Per level the higher score wins: fbme's 300 stays over the offline 100, and the offline 400
  // replaces 200. Because something rose, the call reports true and saves the file.
  EXPECT_TRUE(MoveOfflineScores());
  for (const LevelScore& r : LevelScores) EXPECT_NE(r.playerId, "OfflinePlayerId");
  EXPECT_EQ(GetPlayerScore("fbme", "level001.lvl"), 300);
  EXPECT_EQ(GetPlayerScore("fbme", "level002.lvl"), 400);
  EXPECT_EQ(ReadPlain("scores.txt"), WithChecksum(ScoresText()));

  // Moved records that raise nothing: gone from memory, the file waits for the next save.
  SetPlayerScore("OfflinePlayerId", "level002.lvl", 10);
  writes = 0;
  // 10 loses to the stored 400, so the call reports false and LevelScores keeps only fbme's two
  // records.
  EXPECT_FALSE(MoveOfflineScores());
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(LevelScores.size(), 2u);
}

}  // namespace
