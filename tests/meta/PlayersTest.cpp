/*
 * Exercises the player registry: reading and writing players.txt, choosing the local player,
 * splitting friends into the known and invitable lists, request cooldown timers, level
 * advancement, and the hand-over from the offline player to a social login. The tests drive shared
 * globals such as LocalPlayer, KnownPlayers, InvitableFriends, the clock value now and the write
 * counter writes. SetUp and TearDown therefore clear players, scores, localized strings, gameplay
 * parameters and settings on both sides of each test. Log lines are gathered into one string so a
 * test can search for a warning or count it. Add goes through AddPlayer, so it follows the same
 * duplicate rules the tests check, and Ids reads a list in its stored order.
 */
#include "game/online/Players.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Scores.h"
#include "game/online/SocialData.h"

namespace {

class Players : public SaveFolderFixture {
 protected:
  // The base fixture runs first so the save folder exists before anything is cleared or loaded.
  // The single localized line supplies the offline player's first name, which
  // FreshInstallHasTheOfflinePlayerOnly expects to be Pebbler.
  void SetUp() override {
    SaveFolderFixture::SetUp();
    ClearPlayers();
    ClearScores();
    ClearLocalizedStrings();
    AddLocalizedStrings(u"player = Pebbler\n");
    gameplayParams = GameplayParams{};
    SettingsStore::SetDefaults();
    // Lines are appended with nothing between them, so checks use substring searches rather than
    // whole-line matches.
    SetLogCapture([this](const std::string& line) { log += line; });
  }
  void TearDown() override {
    // The capture is removed first because its lambda holds this, and the fixture object does not
    // outlive the test.
    SetLogCapture(nullptr);
    ClearLocalizedStrings();
    ClearPlayers();
    ClearScores();
    ResetGameplayParams();
    SaveFolderFixture::TearDown();
  }
  void WritePlayers(const WString& text) {
    // An ASSERT inside a helper returns only from the helper. The calling test goes on even when
    // the write failed, though the failure is still recorded.
    ASSERT_TRUE(GetStore().WriteTextW(GetStore().SaveRoot(), "players.txt", text));
  }
  // installed picks the list. The returned pointer is whatever AddPlayer returns, and for an id
  // already known that is the earlier player, not the one just built.
  static Player* Add(const std::string& id, bool installed = true) {
    auto p = std::make_unique<Player>();
    p->Id = id;
    return AddPlayer(std::move(p), installed);
  }
  // After a load the expected lists are in id order, not file order: fba's block comes last in
  // DuplicatesAndDamagedBlocks, yet it reads back first.
  static std::vector<std::string> Ids(const PlayerList& list) {
    std::vector<std::string> ids;
    for (const auto& p : list) ids.push_back(p->Id);
    return ids;
  }
  std::string log;
};

TEST_F(Players, FreshInstallHasTheOfflinePlayerOnly) {
  // Before any load the current level reads "-1"; the load creates the offline player, and the
  // current level becomes level001.lvl.
  EXPECT_EQ(GetUserCurrentLevel(), "-1");
  LoadPlayers("players.txt");
  ASSERT_EQ(KnownPlayers.size(), 1u);
  ASSERT_EQ(LocalPlayer, KnownPlayers[0].get());
  EXPECT_EQ(LocalPlayer->Id, "OfflinePlayerId");
  EXPECT_EQ(LocalPlayer->FirstName, u"Pebbler");
  EXPECT_TRUE(LocalPlayer->LastName.empty());
  EXPECT_TRUE(LocalPlayer->Installed);
  EXPECT_EQ(GetUserCurrentLevel(), "level001.lvl");
  EXPECT_EQ(writes, 0);  // loading writes nothing
  EXPECT_FALSE(std::filesystem::exists(SavePath("players.txt")));
}

TEST_F(Players, FileRoundTripWithLocalFirstAndTimers) {
  // The local player is written as a UserPlayer block ahead of everyone else, even though fbzed
  // sorts after fbamy.
  LocalPlayer = Add("fbzed");
  LocalPlayer->FirstName = u"Zo\u00eb";
  LocalPlayer->CurrentLevel = "level012.lvl";
  now = 1700000000;
  // Two timers for one friend, of kinds 1 and 0, are kept as two entries in the order they were
  // touched. The second stamp checks the 64-bit round trip.
  LocalPlayer->TouchRequestTimer("fbamy", 1);
  now = 5000000000LL;  // a stamp beyond 32 bits
  LocalPlayer->TouchRequestTimer("fbamy", 0);
  Player* amy = Add("fbamy");
  amy->LastName = u"Ash";
  amy->CurrentLevel = "alchemy003.lvl";
  Add("fbinv", false);  // invitable friends are never saved

  SavePlayers("players.txt");
  const WString text = PlayersText();
  // rfind starting at 0 can only match at position 0, so this is a starts-with check. The file
  // must open with the UserPlayer block, an empty LastName is still written, fields are indented
  // three spaces and timer fields six.
  EXPECT_EQ(text.rfind(u"<UserPlayer>\n{\n   Id=fbzed\n   FirstName=Zo\u00eb\n   LastName=\n   CurrentLevel=level012.lvl\n"
                       u"   <GameRequestTimer>\n   {\n      Type=1\n      Time=1700000000\n      PlayerId=fbamy\n   }\n",
                       0),
            0u);
  // The Player block follows the local player's closing brace with no blank line between them.
  EXPECT_NE(text.find(u"}\n<Player>\n{\n   Id=fbamy\n"), WString::npos);
  EXPECT_EQ(text.find(u"fbinv"), WString::npos);

  ClearPlayers();
  // Re-initialises the store before reading back, the same step the other round trips take before
  // a reload.
  GetStore().Init();
  LoadPlayers("players.txt");
  ASSERT_EQ(Ids(KnownPlayers), (std::vector<std::string>{"fbamy", "fbzed"}));
  ASSERT_NE(LocalPlayer, nullptr);
  EXPECT_EQ(LocalPlayer->Id, "fbzed");
  EXPECT_EQ(LocalPlayer->FirstName, u"Zo\u00eb");
  ASSERT_EQ(LocalPlayer->RequestTimers.size(), 2u);
  EXPECT_EQ(LocalPlayer->RequestTimers[1]->Time, 5000000000LL);
  EXPECT_EQ(FindPlayer("fbamy")->LastName, u"Ash");
  EXPECT_EQ(FindPlayer("fbamy")->CurrentLevel, "alchemy003.lvl");
  // fbinv was not saved, so the reload has no invitable friends.
  EXPECT_TRUE(InvitableFriends.empty());
}

TEST_F(Players, DuplicatesAndDamagedBlocks) {
  // Block by block: the second fbb is dropped whole and the first keeps its name. Of the first
  // fbb's two timers with the same kind and friend, only the first (Time=10) stays. The ids that
  // are missing or hold a space, a comma or a control character are each refused with a log line.
  // The unknown Friend tag adds nobody, and the UserPlayer block makes fba local.
  WritePlayers(
      u"<Player>\n{\n   Id=fbb\n   FirstName=First\n"
      u"   <GameRequestTimer>\n   {\n      Type=0\n      Time=10\n      PlayerId=fbc\n   }\n"
      u"   <GameRequestTimer>\n   {\n      Type=0\n      Time=20\n      PlayerId=fbc\n   }\n}\n"
      u"<Player>\n{\n   Id=fbb\n   FirstName=Second\n}\n"
      u"<Player>\n{\n   FirstName=NoId\n}\n"
      u"<Player>\n{\n   Id=a b\n}\n"
      u"<Player>\n{\n   Id=a,b\n}\n"
      u"<Player>\n{\n   Id=a\u0001b\n}\n"
      u"<Friend>\n{\n   Id=fbx\n}\n"
      u"<UserPlayer>\n{\n   Id=fba\n   CurrentLevel=level004.lvl\n}\n");
  LoadPlayers("players.txt");
  EXPECT_EQ(Ids(KnownPlayers), (std::vector<std::string>{"fba", "fbb"}));
  EXPECT_EQ(LocalPlayer->Id, "fba");
  Player* b = FindPlayer("fbb");
  EXPECT_EQ(b->FirstName, u"First");
  ASSERT_EQ(b->RequestTimers.size(), 1u);
  EXPECT_EQ(b->RequestTimers[0]->Time, 10);
  for (const auto& p : KnownPlayers) EXPECT_FALSE(p->Installed) << p->Id;  // not stored
  // Each match restarts the search one character further on, so every occurrence is counted once.
  // Four means that exactly the four blocks without a usable id were logged with this phrase.
  size_t skipped = 0;
  for (size_t at = log.find("without a usable id"); at != std::string::npos; at = log.find("without a usable id", at + 1))
    ++skipped;
  EXPECT_EQ(skipped, 4u);
}

TEST_F(Players, HostileNamesCannotBreakTheFile) {
  // Names pass through a cleaner on save. By these values, { and } become ( and ), line breaks
  // vanish, leading and trailing spaces and tabs are trimmed, and in a // pair the second slash
  // becomes U+2215. Spaces inside a name are kept.
  LocalPlayer = Add("fbme");
  LocalPlayer->FirstName = u"{Bob\n<Player>\n{\n   Id=fbevil\n}";
  LocalPlayer->LastName = u"  a//b}\t ";
  Add("fbnext")->FirstName = u"Next";
  SavePlayers("players.txt");
  ClearPlayers();
  GetStore().Init();
  LoadPlayers("players.txt");
  // Only the two real players read back: the Player text embedded in the name did not open a block
  // for fbevil.
  EXPECT_EQ(Ids(KnownPlayers), (std::vector<std::string>{"fbme", "fbnext"}));
  EXPECT_EQ(LocalPlayer->FirstName, u"(Bob<Player>(   Id=fbevil)");
  EXPECT_EQ(LocalPlayer->LastName, u"a/\u2215b)");
  EXPECT_EQ(FindPlayer("fbnext")->FirstName, u"Next");
}

// A damaged level name or timer id is dropped on reading: written back as it stands, its brace
// or line break would cost the next load every player.
TEST_F(Players, DamagedFieldsCannotBreakTheNextSave) {
  // The local CurrentLevel and the friend's CurrentLevel each hold a brace and a line break, and
  // so does the first timer's PlayerId.
  WritePlayers(
      u"<UserPlayer>\n{\n   Id=fbme\n   FirstName=Me\n   CurrentLevel={level005.lvl\n   x}\n"
      u"   <GameRequestTimer>\n   {\n      Type=1\n      Time=10\n      PlayerId={fb\nx}\n   }\n"
      u"   <GameRequestTimer>\n   {\n      Type=1\n      Time=20\n      PlayerId=fbfriend\n   }\n}\n"
      u"<Player>\n{\n   Id=fbfriend\n   CurrentLevel={level002.lvl\n  <Player>}\n}\n");
  LoadPlayers("players.txt");
  ASSERT_NE(LocalPlayer, nullptr);
  EXPECT_EQ(LocalPlayer->Id, "fbme");
  // A damaged level is replaced by level001.lvl, for the local player and for the friend alike.
  EXPECT_EQ(LocalPlayer->CurrentLevel, "level001.lvl");
  // Of the two timers, only the one naming fbfriend survives.
  ASSERT_EQ(LocalPlayer->RequestTimers.size(), 1u);
  EXPECT_EQ(LocalPlayer->RequestTimers[0]->PlayerId, "fbfriend");
  EXPECT_EQ(FindPlayer("fbfriend")->CurrentLevel, "level001.lvl");
  EXPECT_NE(log.find("fbfriend has a damaged CurrentLevel"), std::string::npos) << log;

  // Captured before the save. After saving and loading again the text must be identical, which
  // shows the cleaned values reach the file and come back unchanged.
  const WString saved = PlayersText();
  SavePlayers("players.txt");
  ClearPlayers();
  LoadPlayers("players.txt");
  EXPECT_EQ(Ids(KnownPlayers), (std::vector<std::string>{"fbfriend", "fbme"}));
  EXPECT_EQ(PlayersText(), saved);
}

TEST_F(Players, AdvanceCurrentLevel) {
  struct Case {
    const char *from, *to;
    bool moves;
  };
  // Per the cases: a higher level number moves forward and a lower or equal one does not. At one
  // number, level, alchemy and branch count as later in that order. An empty current level takes
  // level001.lvl. A name that does not parse as a level is refused and leaves the old value.
  for (Case c : {Case{"level009.lvl", "level010.lvl", true}, Case{"level010.lvl", "alchemy010.lvl", true},
                 Case{"level010.lvl", "level009.lvl", false}, Case{"level010.lvl", "level010.lvl", false},
                 Case{"alchemy010.lvl", "level010branch.lvl", true}, Case{"", "level001.lvl", true},
                 Case{"level003.lvl", "junk", false}}) {
    Player p;
    p.CurrentLevel = c.from;
    EXPECT_EQ(p.AdvanceCurrentLevel(c.to), c.moves) << c.from << " -> " << c.to;
    EXPECT_EQ(p.CurrentLevel, c.moves ? c.to : c.from);
  }
  // After a fresh load the user is on level001.lvl, so asking for it again changes nothing and
  // writes nothing. level002.lvl advances and costs exactly one write.
  LoadPlayers("players.txt");
  UpdateUserCurrentLevel("level001.lvl");
  EXPECT_EQ(writes, 0);
  UpdateUserCurrentLevel("level002.lvl");
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(GetUserCurrentLevel(), "level002.lvl");
}

TEST_F(Players, RequestCooldowns) {
  LocalPlayer = Add("fbme");
  Add("fbfriend");
  Add("fbinv", false);
  Add("fbother");
  // Each cooldown is measured from the stamp TouchRequestTimer takes from the current value of
  // now.
  LocalPlayer->TouchRequestTimer("fbfriend", 0);
  LocalPlayer->TouchRequestTimer("fbinv", 1);
  const int64_t sent = now;

  now = sent + 3600;  // exactly the one-hour cooldown: not yet
  EXPECT_FALSE(CanSendRequest("fbme", "fbfriend", 0));
  // At the boundary the remaining time already reads 0 while sending is still refused: sending
  // opens only once the elapsed time exceeds the cooldown.
  EXPECT_EQ(GetRequestCooldownLeft("fbme", *FindPlayer("fbfriend"), 0), 0);
  now = sent + 3601;
  EXPECT_TRUE(CanSendRequest("fbme", "fbfriend", 0));
  EXPECT_TRUE(CanSendRequest("fbme", "fbfriend", 2));   // no timer of that kind
  EXPECT_FALSE(CanSendRequest("fbfriend", "fbme", 0));  // only the local player sends
  EXPECT_FALSE(CanSendRequest("fbme", "fbnobody", 0));
  // The remaining time is 0 for a sender other than the local player.
  EXPECT_EQ(GetRequestCooldownLeft("fbfriend", *LocalPlayer, 0), 0);

  // Ask-life: two hours while lives miss, four once they are full.
  SettingsStore::Money[kMoneyLives] = 4;
  now = sent + 2 * 3600 + 1;
  // With 4 lives the two-hour cooldown has passed after 7201 seconds.
  EXPECT_TRUE(CanSendRequest("fbme", "fbinv", 1));
  SettingsStore::Money[kMoneyLives] = 5;
  EXPECT_FALSE(CanSendRequest("fbme", "fbinv", 1));
  // With 5 lives the cooldown is 14400 seconds, so 14400 - 7201 = 7199 seconds remain, written
  // here as 2 * 3600 - 1.
  EXPECT_EQ(GetRequestCooldownLeft("fbme", *FindInvitableFriend("fbinv"), 1), 2 * 3600 - 1);
  now = sent + 4 * 3600 + 1;
  EXPECT_TRUE(CanSendRequest("fbme", "fbinv", 1));

  // Fractional hours truncate to whole seconds; unknown kinds have none.
  gameplayParams.SendBoosterRequestCooldown = 0.0001f;
  // 0.0001 hours is 0.36 seconds, truncated to 0; 1.5 hours is 5400 seconds.
  EXPECT_EQ(RequestCooldownSeconds(2), 0);
  gameplayParams.SendBoosterRequestCooldown = 1.5f;
  EXPECT_EQ(RequestCooldownSeconds(2), 5400);
  EXPECT_EQ(RequestCooldownSeconds(7), 0);

  // A damaged stamp far in the past compares in 64 bits.
  LocalPlayer->TouchRequestTimer("fbother", 2)->Time = -9000000000LL;
  EXPECT_TRUE(CanSendRequest("fbme", "fbother", 2));
}

TEST_F(Players, AddPlayerOwnsAndKeepsTheFirst) {
  Player* first = Add("fbx");
  auto dup = std::make_unique<Player>();
  dup->Id = "fbx";
  dup->FirstName = u"Dup";
  // A second player with a known id is discarded and the first is returned unchanged, so its empty
  // FirstName stays empty.
  EXPECT_EQ(AddPlayer(std::move(dup), true), first);
  EXPECT_TRUE(first->FirstName.empty());

  // Not installed, then installed: in both lists. Installed, then not: only known.
  Add("fbz", false);
  Add("fbz", true);
  EXPECT_NE(FindInvitableFriend("fbz"), nullptr);
  EXPECT_NE(FindPlayer("fbz"), nullptr);
  Add("fby", true);
  Add("fby", false);
  EXPECT_EQ(FindInvitableFriend("fby"), nullptr);
  Add("fbw", false);
  // Adding the same not-installed id twice leaves one entry.
  Add("fbw", false);
  EXPECT_EQ(Ids(InvitableFriends), (std::vector<std::string>{"fbw", "fbz"}));
  EXPECT_EQ(Ids(KnownPlayers), (std::vector<std::string>{"fbx", "fby", "fbz"}));
}

TEST_F(Players, SocialDataAndTheOfflineMerge) {
  LoadPlayers("players.txt");  // offline player on level 1
  LocalPlayer->CurrentLevel = "level006.lvl";
  // A score under the offline id shows, after the login, where offline scores go.
  SetPlayerScore("OfflinePlayerId", "level001.lvl", 100);

  // Text that does not parse and an id given as a number both leave the offline player as the
  // local one.
  ParseSocialUser("{ not json");
  EXPECT_EQ(GetLocalPlayerId(), "OfflinePlayerId");
  ParseSocialUser(R"({"id": 42, "first_name": "Num"})");  // an id of the wrong type is no id
  EXPECT_EQ(GetLocalPlayerId(), "OfflinePlayerId");

  // A string id gains the prefix fb, and a last_name that is not a string reads as empty. The new
  // local player is installed and takes over the offline player's level006.lvl, while the offline
  // player leaves the list and the saved text.
  ParseSocialUser(R"({"id": "123", "first_name": "Ren\u00e9e", "last_name": 7})");
  ASSERT_NE(LocalPlayer, nullptr);
  EXPECT_EQ(LocalPlayer->Id, "fb123");
  EXPECT_EQ(LocalPlayer->FirstName, u"Ren\u00e9e");
  EXPECT_TRUE(LocalPlayer->LastName.empty());
  EXPECT_TRUE(LocalPlayer->Installed);
  EXPECT_EQ(LocalPlayer->CurrentLevel, "level006.lvl");  // the offline progress carried over
  EXPECT_EQ(FindPlayer("OfflinePlayerId"), nullptr);
  EXPECT_EQ(PlayersText().find(u"OfflinePlayerId"), WString::npos);
  // The login wrote players.txt.
  EXPECT_NE(ReadPlain("players.txt").size(), 0u);
  // The offline scores no longer resolve to a player; the fallback row is the new local player.
  std::vector<PlayerScore> rows;
  GetLevelPlayerScores("level001.lvl", rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].player, LocalPlayer);

  // Only an installed value that is the boolean true puts a friend in KnownPlayers. "yes" or a
  // missing key makes an invitable friend, and the bare number 5 and the id with a space add
  // nobody.
  ParseSocialFriends(R"({"data": [{"id": "7", "installed": true}, {"id": "8", "installed": "yes"},
                                  {"id": "9"}, 5, {"id": "a b"}]})");
  EXPECT_NE(FindPlayer("fb7"), nullptr);
  EXPECT_NE(FindInvitableFriend("fb8"), nullptr);  // "installed" must be a boolean
  EXPECT_NE(FindInvitableFriend("fb9"), nullptr);
  EXPECT_EQ(FindPlayer("fba b"), nullptr);
  // A data value that is an object and a root that is an array add nobody, leaving fb123 and fb7
  // as the two known players.
  ParseSocialFriends(R"({"data": {"id": "10"}})");
  ParseSocialFriends(R"([1, 2])");
  EXPECT_EQ(KnownPlayers.size(), 2u);

  MergeOfflinePlayer();  // nothing offline left: nothing happens
  EXPECT_EQ(KnownPlayers.size(), 2u);
}

}  // namespace
