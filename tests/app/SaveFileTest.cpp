// Save files that do not read: kept aside, never lost without a word; the last good save fills
// what a damaged one lacks; a save folder that cannot be written is told once.
#include "game/core/settings/SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Font/Font.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/JsonAccess.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelDecals.h"
#include "game/board/level/LevelPack.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/AchievementRegistry.h"
#include "game/meta/Scores.h"
#include "game/online/Players.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

namespace fs = std::filesystem;

namespace {

class SaveFileTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    gameplayParams = GameplayParams{};
    SettingsStore::SetDefaults();
    ClearPlayers();
    ClearScores();
    ClearLevelPacks();
    AddLocalizedStrings(u"player = Pebbler\n");
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    SetMessageBoxHandler(nullptr);
    ClearPlayers();
    ClearScores();
    ClearLevelPacks();
    ClearLocalizedStrings();
    ResetGameplayParams();
    SettingsStore::SetDefaults();
    SaveFolderFixture::TearDown();
  }
  void PutBytes(const std::string& name, const std::string& bytes) {
    fs::create_directories(SavePath(name).parent_path());
    std::ofstream(SavePath(name), std::ios::binary) << bytes;
    GetStore().Init();
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(SavePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The start of a new run over the same folder.
  void Restart() {
    GetStore().Init();
    ResetSaveFileState();
    log.clear();
  }
  int Lines(const std::string& part) const {
    return (int)std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<std::string> log;
};

std::string Scrambled(std::string text) {
  XorScramble(text);
  return text;
}

// Every save reader: a file that is there and does not read is kept as "NAME.bad" (then
// "NAME.bad.2"; older copies stay), logged, and never written over by the next save.
TEST_F(SaveFileTest, EverySaveReaderKeepsAFileThatDoesNotRead) {
  const std::string junk = Scrambled("no entry and no block in here\n");
  struct Case {
    std::string file, bytes;
    std::function<void()> load;
  } cases[] = {
      {"settings.txt", std::string("\x01\x02\0\xff junk", 9), [] { SettingsStore::LoadFrom("settings.txt"); }},
      {"statistics.txt", Scrambled(std::string(100000, '[') + std::string(100000, ']')), [] { LoadStatistics(); }},
      {"statistics.txt", Scrambled("[\"not\", \"statistics\"]"), [] { LoadStatistics(); }},
      // Cut to an odd length: the wide reader refuses it.
      {"players.txt", std::string("\xff\xfe\x41\x00\x42", 5), [] { LoadPlayers("players.txt"); }},
      {"players.txt", std::string("\xff\xfe\x41\x00\x42\x00\x43\x00", 8), [] { LoadPlayers("players.txt"); }},
      {"scores.txt", junk, [] { LoadScores("scores.txt"); }},
      {"alchemylog.txt", junk, [] { LoadAlchemyLog("alchemylog.txt"); }},
      {"ap.txt", junk, [] { ReadAchievementProgress(); }},
      {"rfm.txt", junk, [] { rfmHost = RFMHost{}; rfmHost.Load(); }},
      {"levels/level001.lvl_d", junk, [] { LoadLevelDecals("level001.lvl"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string base = fs::path(c.file).filename().string();
    for (const char* suffix : {".bad", ".bad.2"}) {
      PutBytes(c.file, c.bytes);
      Restart();
      c.load();
      EXPECT_EQ(Bytes(c.file + suffix), c.bytes) << suffix;
      EXPECT_EQ(Lines("kept as " + base + suffix), 1) << suffix;
    }
    EXPECT_EQ(Bytes(c.file + ".bad"), c.bytes);  // never replaced
    // A save that follows does not touch the copies.
    WriteSaveText(c.file, "Sound=1\n");
    EXPECT_EQ(Bytes(c.file + ".bad"), c.bytes);
    fs::remove(SavePath(c.file + ".bad"));
    fs::remove(SavePath(c.file + ".bad.2"));
    ClearPlayers();
    ClearScores();
  }
}

TEST_F(SaveFileTest, OnlyAFewCopiesAreKept) {
  for (int n = 1; n <= kBadCopies + 2; ++n) {
    PutBytes("ap.txt", Scrambled("junk " + std::to_string(n)));
    Restart();
    KeepDamagedSave("ap.txt", "is damaged");
  }
  // The oldest copies stay; with every name taken a newer damage is only logged.
  EXPECT_EQ(Bytes("ap.txt.bad"), Scrambled("junk 1"));
  EXPECT_EQ(Bytes("ap.txt.bad.4"), Scrambled("junk 4"));
  EXPECT_EQ(Bytes("ap.txt.bad." + std::to_string(kBadCopies)), Scrambled("junk " + std::to_string(kBadCopies)));
  EXPECT_FALSE(fs::exists(SavePath("ap.txt.bad." + std::to_string(kBadCopies + 1))));
  EXPECT_EQ(Lines("ap.txt is damaged; not kept (5 copies are kept already)"), 1);
}

// A save is on disk for good once its folder is synced after the renames: once for the file and
// its last good copy, once for files saved together.
TEST_F(SaveFileTest, TheSaveFolderIsSyncedOncePerSave) {
  int syncs = 0;
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step == Store::SaveStep::SyncFolder) ++syncs;
    return true;
  });
  SettingsStore::LoadFrom("settings.txt");
  syncs = 0;
  SettingsStore::Save();
  ASSERT_TRUE(fs::exists(SavePath("settings.txt.prev")));
  EXPECT_EQ(syncs, 1);
  {
    const SaveBatch batch;
    SettingsStore::Save();
    SaveScores("scores.txt");
    {
      const SaveBatch inner;
      SaveAlchemyLog("alchemylog.txt");
    }
    EXPECT_EQ(syncs, 1);
  }
  EXPECT_EQ(syncs, 2);
  WriteSaveText("levels/level001.lvl_d", "Gradient = {sky.png}\n");
  EXPECT_EQ(syncs, 3);  // its own folder
}

TEST_F(SaveFileTest, DamagedRecordsAreKeptWhileTheRestIsUsed) {
  const std::string bytes = Scrambled("Scores={ level001.lvl,OfflinePlayerId,50, x!, level002.lvl,OfflinePlayerId,70 }\n");
  PutBytes("scores.txt", bytes);
  LoadScores("scores.txt");
  EXPECT_EQ(GetPlayerScore("OfflinePlayerId", "level002.lvl"), 70);
  EXPECT_EQ(Bytes("scores.txt.bad"), bytes);
  // Saved as it was read, so the next start neither says it again nor keeps another copy.
  EXPECT_EQ(ReadPlain("scores.txt"), WithChecksum(ScoresText()));
  Restart();
  ClearScores();
  LoadScores("scores.txt");
  EXPECT_EQ(GetPlayerScore("OfflinePlayerId", "level002.lvl"), 70);
  EXPECT_FALSE(fs::exists(SavePath("scores.txt.bad.2")));
}

TEST_F(SaveFileTest, ACutPlayersFileFallsBackToItsLastGoodSave) {
  LoadPlayers("players.txt");
  LocalPlayer->FirstName = u"Rowan";
  SavePlayers("players.txt");
  ASSERT_TRUE(fs::exists(SavePath("players.txt.prev")));
  std::string cut = Bytes("players.txt");
  cut.resize(cut.size() - 3);
  PutBytes("players.txt", cut);
  Restart();
  ClearPlayers();
  LoadPlayers("players.txt");
  ASSERT_TRUE(LocalPlayer);
  EXPECT_EQ(LocalPlayer->FirstName, u"Rowan");
  EXPECT_EQ(Bytes("players.txt.bad"), cut);
  EXPECT_EQ(Lines("players.txt.prev is used"), 1);
}

// One damaged key name, or a cut, in a file without a checksum line would reset that value at
// the next save: it is read from the last good save instead, and the repaired text is written
// back at once and becomes the last good save.
TEST_F(SaveFileTest, ASettingsFileLackingKeysReadsThemFromItsLastGoodSave) {
  SettingsStore::LoadFrom("settings.txt");  // a first run: a clean load
  SettingsStore::Money[kMoneyFirst] = 523;
  SettingsStore::Sound = false;
  SettingsStore::Save();
  const std::string good = Bytes("settings.txt");
  ASSERT_EQ(Bytes("settings.txt.prev"), good);

  std::string plain = ReadPlain("settings.txt");
  TakeChecksum(plain);  // as a file of an older version
  const std::string monex = std::string(plain).replace(plain.find("Money="), 6, "Monex=");
  const std::string cut = plain.substr(0, plain.find("Money="));
  for (const std::string& damaged : {monex, cut}) {
    WritePlain("settings.txt", damaged);
    WritePlain("settings.txt.prev", plain);  // its last good save from that version too
    Restart();
    SettingsStore::SetDefaults();
    SettingsStore::LoadFrom("settings.txt");
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 523);
    EXPECT_FALSE(SettingsStore::Sound);
    EXPECT_EQ(Lines("settings.txt lacks Money"), 1);
    EXPECT_NE(ReadPlain("settings.txt").find("Money={ 523,"), std::string::npos);  // written back at once
    SettingsStore::Money[kMoneyFirst] = 600;
    SettingsStore::Save();
    EXPECT_NE(ReadPlain("settings.txt").find("Money={ 600,"), std::string::npos);
    EXPECT_EQ(Bytes("settings.txt.prev"), Bytes("settings.txt"));  // the repaired state is the last good one
    SettingsStore::Money[kMoneyFirst] = 523;
    std::ofstream(SavePath("settings.txt"), std::ios::binary) << good;
    std::ofstream(SavePath("settings.txt.prev"), std::ios::binary) << good;
  }
  // A clean load again: the next save becomes the last good one.
  Restart();
  SettingsStore::LoadFrom("settings.txt");
  EXPECT_EQ(Lines("lacks"), 0);
  SettingsStore::Money[kMoneyFirst] = 700;
  SettingsStore::Save();
  EXPECT_EQ(Bytes("settings.txt.prev"), Bytes("settings.txt"));
}

TEST_F(SaveFileTest, MergeAddsOnlyWhatTheTextLacks) {
  const std::string prev =
      "Sound=0\nMoney={ 523, 0, 5 }\n<LevelPackProgress>\n{\n   Name=p\n   ProgressMain={ 2, 1 }\n   TriesMain={ 1, 0 }\n}\n"
      "<LevelPackProgress>\n{\n   Name=q\n   ProgressMain={ 1 }\n}\n<Tutorials>\n{\n   Complete={ 1, 0 }\n}\n";
  struct Case {
    std::string text, added;
  } cases[] = {
      {prev, ""},
      {"Sound=1\n", "Money, <LevelPackProgress>, <LevelPackProgress>, <Tutorials>"},
      {"Sound=1\nMoney={ 7 }\n<LevelPackProgress>\n{\n   Name=q\n   ProgressMain={ 1 }\n}\n"
       "<LevelPackProgress>\n{\n   Name=p\n   ProgressMainx={ 2, 1 }\n   TriesMain={ 1, 0 }\n}\n<Tutorials>\n{\n}\n",
       "<LevelPackProgress> ProgressMain, <Tutorials> Complete"},
  };
  for (const Case& c : cases) {
    std::string added;
    const std::string merged = MergeMissingEntries(c.text, prev, &added);
    EXPECT_EQ(added, c.added) << c.text;
    ScriptReader mine(merged), theirs(c.text);
    // What the text held wins; what it lacked reads as the last good save had it.
    for (const auto& v : theirs.values) EXPECT_EQ(std::string(mine.Find(v.name)->value), std::string(v.value));
    std::vector<int32_t> money;
    EXPECT_TRUE(mine.GetIntList("Money", money));
    for (const auto& b : mine.blocks) {
      ScriptReader body{std::string(b.value)};
      std::string name;
      if (body.GetString("Name", name) && name == "p") {
        std::vector<int32_t> progress;
        EXPECT_TRUE(body.GetIntList("ProgressMain", progress)) << merged;
        EXPECT_EQ(progress, (std::vector<int32_t>{2, 1}));
      }
    }
  }
}

// A kill between the level end's saves may leave "players.txt" a level ahead of the packs'
// progress in "settings.txt": the player's level is brought back to the furthest open one.
TEST_F(SaveFileTest, APlayerLevelBeyondTheFurthestOpenLevelIsBroughtBack) {
  LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2, 3, 4, 5}\n}\n"));
  struct Case {
    std::string progress, stored, expected;
  } cases[] = {
      {"{ 2, 1 }", "level003.lvl", "level002.lvl"},     // level 2 not completed in the settings
      {"{ 2, 2, 1 }", "level003.lvl", "level003.lvl"},  // consistent
      {"{ 2, 1 }", "level001.lvl", "level001.lvl"},     // behind is fine
      {"{ 1 }", "level999999.lvl", "level001.lvl"},     // nothing opened past the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + " with " + c.progress);
    ScriptReader settings("<LevelPackProgress>\n{\n   Name=p\n   ProgressMain=" + c.progress + "\n}\n");
    LoadLevelPackProgress(settings);
    ClearPlayers();
    LoadPlayers("players.txt");
    LocalPlayer->CurrentLevel = c.stored;
    SavePlayers("players.txt");
    ClearPlayers();
    log.clear();
    LoadPlayers("players.txt");
    EXPECT_EQ(LocalPlayer->CurrentLevel, c.expected);
    EXPECT_EQ(Lines("beyond the furthest open level"), c.stored == c.expected ? 0 : 1);
  }
}

TEST_F(SaveFileTest, ASaveFolderThatCannotBeWrittenIsToldOnceOnScreen) {
  fs::create_directories(SavePath("settings.txt"));  // a folder where the file belongs
  GetStore().Init();
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const std::string& title, const std::string& text) { shown.push_back(title + ": " + text); });
  const bool fontsWere = FontsLoaded;
  FontsLoaded = false;
  SettingsStore::Save();
  EXPECT_TRUE(SaveWriteFailed());
  ShowPendingSaveNotice();  // nothing can be drawn yet: it waits
  EXPECT_TRUE(shown.empty());
  FontsLoaded = true;
  ShowPendingSaveNotice();
  SettingsStore::Save();
  WriteSaveText("ap.txt", "x=1\n");  // other files are fine
  SettingsStore::Save();
  ShowPendingSaveNotice();
  FontsLoaded = fontsWere;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Progress cannot be saved"), std::string::npos);
  EXPECT_NE(shown[0].find(SaveFolder()), std::string::npos);
}

// Each owner's file is saved by its name, made from what the owner registered: a failed save is
// made again from the owner's state then, not from the text that failed.
TEST_F(SaveFileTest, AFailedSaveOfEachOwnersFileIsMadeAgainFromTheOwner) {
  const auto text = [](const std::string& t) { return Store::EncodeText(WithChecksum(t), true); };
  struct Case {
    std::string file;
    std::function<void()> save, change;
    std::function<std::string()> bytes;  // the file as the owner makes it now
  } cases[] = {
      {"settings.txt", [] { SettingsStore::Save(); }, [] { SettingsStore::FacebookRequestCounter = 77; },
       [&] { return text(SettingsStore::BuildText()); }},
      {"players.txt",
       [] {
         LoadPlayers("players.txt");
         SavePlayers("players.txt");
       },
       [] { LocalPlayer->FirstName = u"Rowan"; }, [] { return Store::EncodeTextW(WithChecksum(PlayersText())); }},
      {"scores.txt",
       [] {
         SetPlayerScore("me", "level001.lvl", 10);
         SaveScores("scores.txt");
       },
       [] { SetPlayerScore("me", "level001.lvl", 99); }, [&] { return text(ScoresText()); }},
      {"ap.txt",
       [] {
         CreateAchievementsFromText("<DestroyChipsAchievement>\n{\nId=x\nSteps=5\n}\n");
         WriteAchievementProgress();
       },
       [] { ReadAchievementProgressText("<Progress>\n{\nId=x\n   Value=3\n}\n"); },
       [&] { return text(AchievementProgressText()); }},
      {"alchemylog.txt", [] { AddReactionToLog(5); }, [] { AlchemyLogReactions.push_back(6); },
       [&] { return text(AlchemyLogText()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Restart();
    bool full = true;
    Store::SetSaveFaultHook([&](Store::SaveStep step) { return !full || step != Store::SaveStep::Write; });
    c.save();
    ASSERT_EQ(OwedSaves(), std::vector<std::string>{c.file});
    const std::string failed = c.bytes();
    c.change();
    ASSERT_NE(c.bytes(), failed);
    full = false;
    CollectSaveFailures();  // the next frame
    WriteSaveText("other.txt", "x=1\n");
    EXPECT_TRUE(OwedSaves().empty());
    EXPECT_EQ(Lines("Saved " + c.file + " again"), 1);
    EXPECT_EQ(Bytes(c.file), c.bytes());
    Store::SetSaveFaultHook(nullptr);
  }
  // A file no owner registered is not saved, and says so.
  EXPECT_FALSE(SaveOwnedFile("nobody.txt"));
  EXPECT_EQ(Lines("Cannot save nobody.txt: no owner says how it is made"), 1);
  EXPECT_FALSE(fs::exists(SavePath("nobody.txt")));
  DestroyAchievements();
  DestroyAchievementEventLists();
  AlchemyLogReactions.clear();
}

TEST_F(SaveFileTest, JsonParseNeverThrows) {
  Json::Value root;
  std::string errors;
  EXPECT_FALSE(JsonParse(std::string(100000, '[') + std::string(100000, ']'), root, &errors));
  EXPECT_FALSE(errors.empty());
  EXPECT_TRUE(root.isNull());
  EXPECT_TRUE(JsonParse("{\"a\": [1]}", root));
  EXPECT_EQ(root["a"][0].asInt(), 1);
}

}  // namespace
