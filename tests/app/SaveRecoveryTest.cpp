// Damaged saves come back whole from their last good copy, once and for good, and a repair never
// settles a prize twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Font/Font.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/board/alchemy/AlchemyLog.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelDecals.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SavedRange.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Achievement.h"
#include "game/meta/AchievementRegistry.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Scores.h"
#include "game/meta/WheelOfFortune.h"
#include "game/online/Players.h"
#include "game/online/RFMHost.h"
#include "game/online/Statistics.h"

namespace fs = std::filesystem;

namespace {

class SaveRecoveryTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    gameplayParams = GameplayParams{};
    SettingsStore::SetDefaults();
    ClearPlayers();
    ClearScores();
    ClearLevelPacks();
    LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2, 3, 4, 5}\n}\n"));
    AddLocalizedStrings(u"player = Pebbler\n");
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    if (Store::SaveWriterRunning()) FinishSaves();  // a run through the writer that stopped early
    SetLogCapture(nullptr);
    ClearPlayers();
    ClearScores();
    ClearLevelPacks();
    ClearLocalizedStrings();
    ResetGameplayParams();
    SettingsStore::SetDefaults();
    WheelPendingPrize() = 0;
    SaveFolderFixture::TearDown();
  }
  // A new run over the same folder.
  void Restart() {
    GetStore().Init();
    ResetSaveFileState();
    log.clear();
  }
  void EmptySaveFolder() {
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
  }
  // A save folder holding only what one play of KIND saved.
  template <typename Kind>
  void PlayAfresh(const Kind& kind) {
    EmptySaveFolder();
    Restart();
    kind.play();
  }
  int Lines(const std::string& part) const {
    return (int)std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(SavePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void PutBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(SavePath(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  int BadCopies() const {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "save"))
      if (e.path().filename().string().find(".bad") != std::string::npos) ++n;
    return n;
  }
  // Settings as a start reads them.
  void StartSettings() {
    Restart();
    SettingsStore::SetDefaults();
    SettingsStore::LoadFrom(SettingsStore::kFileName);
  }
  // Every save file, every damage, two starts (below).
  void EveryDamage();
  std::vector<std::string> log;
};

// A settings file saved by a clean run beside a last good copy that still holds the prize drawn
// before it: the prize was given, so no start gives it again, and nothing is kept as damaged.
TEST_F(SaveRecoveryTest, APrizeGivenIsNeverGivenAgainByARepair) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "files without a checksum line" : "files as saved");
    StartSettings();
    WheelPendingPrize() = 3;  // two diamonds
    SettingsStore::Save();
    std::string pending = ReadPlain("settings.txt");
    WheelPendingPrize() = 0;
    SettingsStore::Save();
    std::string given = ReadPlain("settings.txt");
    ASSERT_EQ(pending.find("<WheelOfFortune>") == std::string::npos, false);
    if (older) {
      TakeChecksum(pending);
      TakeChecksum(given);
      WritePlain("settings.txt", given);
    }
    WritePlain("settings.txt.prev", pending);
    for (int start = 1; start <= 3; ++start) {
      StartSettings();
      EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 0) << "start " << start;
      EXPECT_EQ(Lines("unfinished spin given"), 0) << "start " << start;
    }
    EXPECT_EQ(BadCopies(), 0);
    EmptySaveFolder();
  }
}

// A kill at each step of the save that settles a pending prize: the prize is given once in all.
TEST_F(SaveRecoveryTest, AKillAtAnyStepOfAPrizeSettlementGivesItOnce) {
  enum Kill { BeforeWrite, BeforeRename, BeforeCopy, None };
  for (Kill kill : {BeforeWrite, BeforeRename, BeforeCopy, None}) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    EmptySaveFolder();
    StartSettings();
    WheelPendingPrize() = 3;
    SettingsStore::Save();
    const std::string pendingPrev = Bytes("settings.txt.prev");

    // The run that settles it, killed at the step.
    Restart();
    SettingsStore::SetDefaults();
    Store::SetSaveFaultHook([&](Store::SaveStep step) {
      return !((kill == BeforeWrite && step == Store::SaveStep::Write) ||
               (kill == BeforeRename && step == Store::SaveStep::Rename));
    });
    SettingsStore::LoadFrom(SettingsStore::kFileName);
    Store::SetSaveFaultHook(nullptr);
    if (kill == BeforeCopy) PutBytes("settings.txt.prev", pendingPrev);  // renamed, not yet copied

    int given = Lines("unfinished spin given") > 0 && kill >= BeforeCopy ? 1 : 0;
    for (int start = 1; start <= 2; ++start) {
      StartSettings();
      given += Lines("unfinished spin given");
      EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 2) << "start " << start;
    }
    EXPECT_EQ(given, 1);
  }
}

// One save file of each kind, played and saved through its own store.
struct SaveKind {
  std::string file;  // in the save folder
  bool wide;
  std::function<void()> play;              // a first run that leaves progress in the file
  std::function<void()> load;              // the file read as a start reads it
  std::function<std::string()> kept;       // what the player keeps, as text
};

std::vector<SaveKind> SaveKinds() {
  return {
      {"settings.txt", false,
       [] {
         SettingsStore::LoadFrom("settings.txt");
         SettingsStore::Money[kMoneyFirst] = 127;
         ScriptReader progress("<LevelPackProgress>\n{\n   Name=p\n   ProgressMain={ 3, 2, 1 }\n}\n");
         LoadLevelPackProgress(progress);
         boosterHost.Give(0, 4);
         SettingsStore::Save();
       },
       [] {
         SettingsStore::SetDefaults();
         boosterHost = BoosterHost{};
         SettingsStore::LoadFrom("settings.txt");
       },
       [] { return SettingsStore::BuildText(); }},
      {"players.txt", true,
       [] {
         ClearPlayers();
         LoadPlayers("players.txt");
         LocalPlayer->CurrentLevel = "level003.lvl";
         auto friendOf = std::make_unique<Player>();
         friendOf->Id = "fb1234";
         friendOf->FirstName = u"Ash";
         AddPlayer(std::move(friendOf), true);
         SavePlayers("players.txt");
       },
       [] {
         ClearPlayers();
         LoadPlayers("players.txt");
       },
       [] { return Narrow(PlayersText()); }},
      {"scores.txt", false,
       [] {
         LoadScores("scores.txt");
         SetPlayerScore("OfflinePlayerId", "level001.lvl", 13490);
         SetPlayerScore("OfflinePlayerId", "level002.lvl", 2003);
         SaveScores("scores.txt");
       },
       [] {
         ClearScores();
         LoadScores("scores.txt");
       },
       [] { return ScoresText(); }},
      {"statistics.txt", false,
       [] {
         statistics.ResetCounters();
         LoadStatistics();
         statistics.LoadJson(R"({"Chains": [0, 0, 0, 13], "CurrentGameSession": 7})");
         statistics.WriteFile();
       },
       [] {
         statistics.ResetCounters();
         LoadStatistics();
       },
       [] { return statistics.Save(); }},
      {"ap.txt", false,
       [] {
         CreateAchievementsFromText("<DestroyChipsAchievement>\n{\nId=x\nSteps=50\n}\n");
         ReadAchievementProgress();
         static_cast<StepsAchievement*>(FindAchievement("x"))->Value = 13;
         WriteAchievementProgress();
       },
       [] {
         CreateAchievementsFromText("<DestroyChipsAchievement>\n{\nId=x\nSteps=50\n}\n");
         ReadAchievementProgress();
       },
       [] { return AchievementProgressText(); }},
      {"rfm.txt", false,
       [] {
         rfmHost = RFMHost{};
         rfmHost.Load();
         rfmHost.PlayingDay = 4;
         rfmHost.Save();
       },
       [] {
         rfmHost = RFMHost{};
         rfmHost.Load();
       },
       [] { return rfmHost.BuildText(); }},
      {"alchemylog.txt", false,
       [] {
         LoadAlchemyLog("alchemylog.txt");
         AlchemyLogReactions = {2003, 1004};
         SaveAlchemyLog("alchemylog.txt");
       },
       [] {
         AlchemyLogReactions.clear();
         LoadAlchemyLog("alchemylog.txt");
       },
       [] { return AlchemyLogText(); }},
      {"levels/level001.lvl_d", false,
       [] {
         LoadLevelDecals("level001.lvl");  // none saved yet
         ParseLevelDecals("Gradient = {sky.png}\n<Decal>\n{\n   Name = {flower1.png}\n   Pos = {1.5, 2}\n}\n", true,
                          CurrentLevel, "test");
         SaveLevelDecals("level001.lvl");
       },
       [] {
         CurrentLevel.decals.clear();
         CurrentLevel.gradientName.clear();
         LoadLevelDecals("level001.lvl");
       },
       [] { return BuildLevelDecalsText(CurrentLevel); }},
  };
}

// The unscrambled text of a save and the byte offset of its unit `i`.
std::string PlainOf(const std::string& bytes, bool wide) {
  std::string plain;
  if (!wide) {
    plain = bytes;
    XorScramble(plain);
    return plain;
  }
  WString units;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) units += (WChar)((uint8_t)bytes[i] | (uint8_t)bytes[i + 1] << 8);
  XorScrambleWide(units);
  for (WChar c : units) plain += c < 128 ? (char)c : '?';
  return plain;
}
size_t ByteAt(size_t i, bool wide) { return wide ? 2 + 2 * i : i; }

// Every save file, every kind of damage, two starts: the player keeps all the first run saved,
// the damage is told and kept aside on the first start, and the second start reads cleanly.
void SaveRecoveryTest::EveryDamage() {
  using Damage = std::function<void(const fs::path&, const SaveKind&)>;
  auto flipAt = [](const fs::path& path, size_t at, char bit) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg((std::streamoff)at);
    char c = 0;
    f.get(c);
    f.seekp((std::streamoff)at);
    f.put((char)(c ^ bit));
  };
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<std::pair<std::string, Damage>> damages = {
      {"missing", [](const fs::path& p, const SaveKind&) { fs::remove(p); }},
      {"empty", [](const fs::path& p, const SaveKind&) { fs::resize_file(p, 0); }},
      {"cut", [](const fs::path& p, const SaveKind&) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"random",
       [](const fs::path& p, const SaveKind&) {
         std::mt19937 random(7);
         std::string bytes(fs::file_size(p), '\0');
         for (char& c : bytes) c = (char)(random() & 0xFF);
         std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
       }},
      {"folder",
       [](const fs::path& p, const SaveKind&) {
         fs::remove(p);
         fs::create_directories(p);
         std::ofstream(p / "inside") << "x";
       }},
      {"fifo",
       [](const fs::path& p, const SaveKind&) {
         fs::remove(p);
         ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
       }},
      {"dangling link",
       [](const fs::path& p, const SaveKind&) {
         fs::remove(p);
         fs::create_symlink(p.parent_path() / "nowhere", p);
       }},
      {"flipped tag",
       [&](const fs::path& p, const SaveKind& kind) {
         const std::string plain = PlainOf(read(p), kind.wide);
         size_t at = plain.find('<');
         at = at == std::string::npos ? plain.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") : at + 5;
         flipAt(p, ByteAt(at, kind.wide), 0x20);  // one letter's case: "<Userplayer>"
       }},
      {"flipped value",
       [&](const fs::path& p, const SaveKind& kind) {
         std::string plain = PlainOf(read(p), kind.wide);
         const size_t line = plain.rfind("// crc32");
         const size_t at = plain.find_last_of("123456789", line);
         flipAt(p, ByteAt(at, kind.wide), 0x08);  // "1" -> "9", "3" -> ";"
       }},
  };

  for (const SaveKind& kind : SaveKinds()) {
    for (const auto& [damageName, damage] : damages) {
      SCOPED_TRACE(kind.file + " " + damageName);
      Store::WaitForSaves();
      PlayAfresh(kind);
      Store::WaitForSaves();
      ASSERT_TRUE(fs::exists(SavePath(kind.file + ".prev")));
      Restart();
      kind.load();
      const std::string saved = kind.kept();

      Store::WaitForSaves();
      damage(SavePath(kind.file), kind);
      Restart();
      kind.load();
      EXPECT_EQ(kind.kept(), saved) << "first start";
      EXPECT_EQ(Lines("last good save"), 1) << "first start";
      const int copies = BadCopies();
      EXPECT_EQ(copies, damageName == "missing" ? 0 : 1);

      Restart();
      kind.load();
      EXPECT_EQ(kind.kept(), saved) << "second start";
      EXPECT_EQ(Lines("last good save") + Lines("kept as") + Lines("lacks"), 0) << "second start";
      EXPECT_EQ(BadCopies(), copies);
    }
  }
}

TEST_F(SaveRecoveryTest, EverySaveFileComesBackWholeFromEveryDamage) { EveryDamage(); }

// The same with the saves made on the writer thread, as the game makes them.
TEST_F(SaveRecoveryTest, EverySaveFileComesBackWholeThroughTheWriter) {
  StartSaveWriter();
  EveryDamage();
}

// A file whose checksum differs, beside a last good save that cannot serve (junk, a folder, none):
// the first start says so and keeps it aside once; the file is then sealed as it was read, so
// later starts are quiet and the slots for damaged copies stay free.
TEST_F(SaveRecoveryTest, ADamagedFileBesideNoUsableCopyIsKeptAsideOnce) {
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> prevs = {
      {"junk", [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "\x01\x9c junk \x7f"; }},
      {"folder",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directories(p / "inside");
       }},
      {"missing", [](const fs::path& p) { fs::remove(p); }},
  };
  for (const SaveKind& kind : SaveKinds()) {
    for (const auto& [prevName, spoil] : prevs) {
      SCOPED_TRACE(kind.file + " beside a .prev " + prevName);
      PlayAfresh(kind);
      // One digit changed into another: the text reads, its checksum does not match.
      std::string bytes = Bytes(kind.file);
      const std::string plain = PlainOf(bytes, kind.wide);
      const size_t at = plain.find_last_of("0123456789", plain.rfind("// crc32"));
      ASSERT_NE(at, std::string::npos);
      bytes[ByteAt(at, kind.wide)] ^= 0x01;
      PutBytes(kind.file, bytes);
      spoil(SavePath(kind.file + ".prev"));
      const std::string shown = fs::path(kind.file).filename().string();

      Restart();
      kind.load();
      const std::string used = kind.kept();
      EXPECT_EQ(Lines(shown + " does not match its checksum; kept as " + shown + ".bad"), 1);
      EXPECT_EQ(Bytes(kind.file + ".bad"), bytes);
      const int copies = BadCopies();
      for (int start = 2; start <= 3; ++start) {
        Restart();
        kind.load();
        EXPECT_EQ(kind.kept(), used) << "start " << start;
        EXPECT_EQ(Lines(shown), 0) << "start " << start << ": " << (log.empty() ? "" : log.front());
        EXPECT_EQ(BadCopies(), copies) << "start " << start;
      }
    }
  }
}

// A settings file without its checksum line and no last good save to compare with: cut inside a
// block or inside a line, it is named and kept aside before a save seals what was read; a whole
// file of an older version reads as before, without a word.
TEST_F(SaveRecoveryTest, ASettingsFileCutWithoutItsChecksumIsNamed) {
  StartSettings();
  SettingsStore::Money[kMoneyFirst] = 127;
  boosterHost.Give(0, 4);
  SettingsStore::Save();
  std::string whole = ReadPlain("settings.txt");
  ASSERT_EQ(TakeChecksum(whole), SaveChecksum::Matches);
  const size_t block = whole.find("<BoosterHost>");
  ASSERT_NE(block, std::string::npos);
  const size_t insideBlock = whole.find('\n', whole.find("Booster0", block)) + 1;
  const std::vector<std::pair<std::string, std::string>> cuts = {
      {"an unclosed block", whole.substr(0, insideBlock)},
      {"a line cut", whole.substr(0, insideBlock - 4)},
      {"a list cut", whole.substr(0, whole.find("Money={") + 11) + "\n"},
  };
  for (const char* prev : {"missing", "junk"}) {
    for (const auto& [cutName, cut] : cuts) {
      SCOPED_TRACE(cutName + std::string(" beside a .prev ") + prev);
      EmptySaveFolder();
      WritePlain("settings.txt", cut);
      if (std::string(prev) == "junk") PutBytes("settings.txt.prev", "\x01\x9c junk \x7f");
      const std::string bytes = Bytes("settings.txt");
      StartSettings();
      EXPECT_EQ(Lines("settings.txt is cut short; kept as settings.txt.bad, what could be read is used"), 1);
      EXPECT_EQ(Bytes("settings.txt.bad"), bytes);
      const int32_t money = SettingsStore::Money[kMoneyFirst];  // a list cut reads as none
      EXPECT_EQ(money, cutName == "a list cut" ? 0 : 127);
      StartSettings();
      EXPECT_EQ(Lines("settings.txt"), 0) << "second start";
      EXPECT_EQ(SettingsStore::Money[kMoneyFirst], money);
      EXPECT_FALSE(fs::exists(SavePath("settings.txt.bad.2")));
    }
  }
  EmptySaveFolder();
  WritePlain("settings.txt", whole);
  StartSettings();
  EXPECT_EQ(Lines("settings.txt"), 0);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 127);
  EXPECT_EQ(BadCopies(), 0);
}

// Cut at a line's end, with no last good save, the text reads whole: in a folder whose other saves
// carry their checksum line it is no older version's file, and is named once like any other cut.
// In a folder of an older version (no save with the line) it reads as before.
TEST_F(SaveRecoveryTest, ASaveCutAtALineEndWithoutItsLastGoodCopyIsNamed) {
  StartSettings();
  SettingsStore::Money[kMoneyFirst] = 50;
  SettingsStore::Save();
  std::string whole = ReadPlain("settings.txt");
  ASSERT_EQ(TakeChecksum(whole), SaveChecksum::Matches);
  const std::string cut = whole.substr(0, whole.find("Money="));
  ASSERT_LT(cut.size(), whole.size());
  for (bool otherSaveCarriesTheLine : {true, false}) {
    SCOPED_TRACE(otherSaveCarriesTheLine ? "beside a save with its checksum line" : "in an older version's folder");
    EmptySaveFolder();
    WritePlain("settings.txt", cut);
    if (otherSaveCarriesTheLine) WritePlain("scores.txt", WithChecksum("<Scores>\n{\n}\n"));
    else WritePlain("scores.txt", "<Scores>\n{\n}\n");
    StartSettings();
    EXPECT_EQ(Lines("settings.txt is cut short; kept as settings.txt.bad, what could be read is used"),
              otherSaveCarriesTheLine ? 1 : 0);
    EXPECT_EQ(fs::exists(SavePath("settings.txt.bad")), otherSaveCarriesTheLine);
    StartSettings();
    EXPECT_EQ(Lines("settings.txt"), 0) << "second start";
  }
}

// An older version's folder, no save of it sealed with the checksum line: the settings the start
// reads first are saved, sealed, before the players are read, and prove nothing about them: the
// players read as before, nothing set aside, nothing told. Before, the players read as cut short,
// at that start or the next.
TEST_F(SaveRecoveryTest, AnOlderVersionsFolderReadsWholeAfterItsFirstFileIsSealed) {
  WritePlain("settings.txt", "FirstLaunch=0\n");
  PutBytes("players.txt", Store::EncodeTextW(u"<UserPlayer>\n{\n   Id=fbme\n   FirstName=Me\n   CurrentLevel=level001.lvl\n}\n"));
  StartSettings();
  SettingsStore::Save();
  ClearPlayers();
  LoadPlayers("players.txt");
  EXPECT_EQ(Lines("players.txt"), 0) << ::testing::PrintToString(log);
  EXPECT_EQ(BadCopies(), 0);
  ASSERT_NE(LocalPlayer, nullptr);
  EXPECT_EQ(LocalPlayer->Id, "fbme");
  // Read whole, the players were sealed at once: the next start, beside the sealed settings, reads
  // them quietly too.
  StartSettings();
  ClearPlayers();
  LoadPlayers("players.txt");
  EXPECT_EQ(Lines("players.txt"), 0) << ::testing::PrintToString(log);
  EXPECT_EQ(BadCopies(), 0);
}

// Saves moved to another folder and linked back (as dotfile managers and sync tools do), with no
// last good copies: each reads through its link as it was played, nothing is set aside or said,
// and its next save lands in the file the link names, beside it, so the link stays. Before, each
// was set aside as ".bad" and the game started afresh without a word.
TEST_F(SaveRecoveryTest, SavesKeptThroughLinksAreReadAndWrittenThroughThem) {
  const fs::path outside = root / "dotfiles";
  fs::create_directories(outside);
  for (const SaveKind& kind : SaveKinds()) {
    SCOPED_TRACE(kind.file);
    PlayAfresh(kind);
    const std::string played = kind.kept();
    const fs::path moved = outside / fs::path(kind.file).filename();
    fs::rename(SavePath(kind.file), moved);
    fs::remove(SavePath(kind.file + ".prev"));
    fs::create_symlink(moved, SavePath(kind.file));
    // A save cut short through the link left its temporary file beside the file named: removed at
    // start; another file of that form there is not the game's.
    std::ofstream(moved.string() + ".saving-Ab12Cd") << "half";
    std::ofstream(outside / "notes.txt.saving-Ab12Cd") << "theirs";
    Restart();
    EXPECT_FALSE(fs::exists(moved.string() + ".saving-Ab12Cd"));
    EXPECT_TRUE(fs::exists(outside / "notes.txt.saving-Ab12Cd"));
    fs::remove(outside / "notes.txt.saving-Ab12Cd");
    kind.load();
    EXPECT_EQ(kind.kept(), played);
    EXPECT_EQ(BadCopies(), 0);
    EXPECT_EQ(Lines(fs::path(kind.file).filename().string()), 0) << log.front();
    struct stat before {}, after {};
    ASSERT_EQ(stat(moved.c_str(), &before), 0);
    // The old file held by a second name while the play saves, so no temporary file of its saves
    // can take its inode number (a play saving the file twice would otherwise hand it back).
    const fs::path held = root / "held";
    fs::remove(held);
    fs::create_hard_link(moved, held);
    kind.play();  // read again and saved through the link
    WaitForSave(kind.file);
    EXPECT_TRUE(fs::is_symlink(SavePath(kind.file)));
    EXPECT_EQ(fs::read_symlink(SavePath(kind.file)), moved);
    ASSERT_EQ(stat(moved.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new save renamed over the file the link names";
    fs::remove(held);
    EXPECT_TRUE(fs::is_regular_file(SavePath(kind.file + ".prev")));
    for (const auto& item : fs::directory_iterator(outside))
      EXPECT_FALSE(Store::IsSaveTempName(item.path().filename().string())) << item.path();
  }
}

// A link naming nothing, a folder or another link, or into a folder other users can write, is no
// save: it is said, set aside as other things that are no file are (the link itself, untouched),
// and the save after it is a file of its own. With no last good copy, the player is told on screen
// where the damaged copy is kept.
TEST_F(SaveRecoveryTest, ALinkNamingNoFileIsSetAsideAndTold) {
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const std::string& title, const std::string& text) { shown.push_back(title + ": " + text); });
  const bool fontsWere = FontsLoaded;
  FontsLoaded = true;
  fs::create_directories(root / "elsewhere");
  // A link to a link, and a link into a folder that other users can write: followed no further.
  std::ofstream(root / "elsewhere" / "real.txt") << "FirstLaunch=0\n";
  fs::create_symlink(root / "elsewhere" / "real.txt", root / "chain.txt");
  fs::create_directories(root / "open");
  std::ofstream(root / "open" / "settings.txt") << "FirstLaunch=0\n";
  fs::permissions(root / "open", fs::perms::all);
  const std::string openFolder = fs::canonical(root / "open").string();
  for (const auto& [target, why] : std::vector<std::pair<fs::path, std::string>>{
           {root / "gone.txt", "is a link to nothing"},
           {root / "elsewhere", "is a link to a folder"},
           {root / "chain.txt", "is a link to a link"},
           {root / "open" / "settings.txt", "is a link into " + openFolder + ", which other users can write"}}) {
    SCOPED_TRACE(why);
    EmptySaveFolder();
    fs::create_symlink(target, SavePath("settings.txt"));
    shown.clear();
    StartSettings();
    EXPECT_EQ(Lines("settings.txt " + why + "; kept as settings.txt.bad, the defaults are used"), 1);
    EXPECT_TRUE(fs::is_symlink(SavePath("settings.txt.bad")));
    EXPECT_FALSE(fs::is_symlink(SavePath("settings.txt")));
    ShowPendingSaveNotice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("settings.txt"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find((root / "save").string() + "/ as settings.txt.bad."), std::string::npos) << shown[0];
    StartSettings();
    EXPECT_EQ(Lines("settings.txt"), 0) << "second start";
  }
  FontsLoaded = fontsWere;
  SetMessageBoxHandler(nullptr);
}

// A damaged file with no last good copy, read as the defaults: the damaged copy is kept aside, the
// defaults are sealed over the file at once, as a file read in part is, and the player is told
// where the copy is kept; the next start reads the file quietly and tells nothing.
TEST_F(SaveRecoveryTest, TheDefaultsAreSavedOverAFileSetAside) {
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const std::string& title, const std::string& text) { shown.push_back(title + ": " + text); });
  const bool fontsWere = FontsLoaded;
  FontsLoaded = true;
  for (const SaveKind& kind : SaveKinds()) {
    SCOPED_TRACE(kind.file);
    PlayAfresh(kind);
    PutBytes(kind.file, kind.wide ? Store::EncodeTextW(WString(u"\0junk\0", 6)) : Store::EncodeText(std::string("\0junk\0", 6), true));
    fs::remove(SavePath(kind.file + ".prev"));
    shown.clear();
    Restart();
    kind.load();
    const std::string name = fs::path(kind.file).filename().string();
    EXPECT_EQ(Lines("; kept as " + name + ".bad, the defaults are used"), 1);
    WaitForSave(kind.file);
    if (kind.file == "statistics.txt") continue;  // written once a session has counted
    ASSERT_TRUE(fs::is_regular_file(SavePath(kind.file)));
    EXPECT_NE(PlainOf(Bytes(kind.file), kind.wide).find("// crc32"), std::string::npos);
    ShowPendingSaveNotice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(name), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find((root / "save").string()), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(" as " + kind.file + ".bad."), std::string::npos) << shown[0];
    const std::string used = kind.kept();
    Restart();
    kind.load();
    EXPECT_EQ(kind.kept(), used);
    EXPECT_EQ(Lines(name), 0) << log.front();
    EXPECT_EQ(BadCopies(), 1);
    shown.clear();
    ShowPendingSaveNotice();
    EXPECT_TRUE(shown.empty());
  }
  FontsLoaded = fontsWere;
  SetMessageBoxHandler(nullptr);
}

// Leftovers of a save cut short are removed at start only for the game's own saves (and their
// last good copies) in the folder where the game keeps them; a player's own files of that form,
// beside a file of theirs or in a folder of theirs, stay.
TEST_F(SaveRecoveryTest, OnlyTheGamesOwnLeftoversAreRemoved) {
  const std::vector<std::string> removed = {"settings.txt.saving-a1b2c3", "scores.txt.prev.saving-Zz9Yy8",
                                            "players.txt.saving-000000", "levels/level001.lvl_d.saving-abcdef"};
  const std::vector<std::string> kept = {"notes.txt.saving-abc123", "backup/ap.txt.saving-q1w2e3",
                                         "levels/settings.txt.saving-a1b2c3", "settings.txt.saving-a1b2c"};
  for (const std::string& name : removed) {
    fs::create_directories(SavePath(name).parent_path());
    PutBytes(name, "whole");
  }
  for (const std::string& name : kept) {
    fs::create_directories(SavePath(name).parent_path());
    PutBytes(name, "theirs");
  }
  PutBytes("notes.txt", "theirs");
  PutBytes("backup/ap.txt", "theirs");
  PutBytes("settings.txt", "x");
  Restart();
  for (const std::string& name : removed) EXPECT_FALSE(fs::exists(SavePath(name))) << name;
  for (const std::string& name : kept) EXPECT_EQ(Bytes(name), "theirs") << name;
}

// The log says what happened: random bytes are damaged, not cut short; a damaged copy that
// finds every name for a copy taken is said not to be kept.
TEST_F(SaveRecoveryTest, TheLogNamesTheDamageAsItIs) {
  for (const SaveKind& kind : SaveKinds()) {
    SCOPED_TRACE(kind.file);
    PlayAfresh(kind);
    std::mt19937 random(5);
    std::string bytes(fs::file_size(SavePath(kind.file)), '\0');
    for (char& c : bytes) c = (char)(' ' + random() % 90);  // no NUL once unscrambled, as a rule
    if (kind.wide) bytes.replace(0, 2, "\xff\xfe");
    PutBytes(kind.file, bytes);
    for (int n = 1; n <= kBadCopies; ++n) PutBytes(kind.file + (n == 1 ? ".bad" : ".bad." + std::to_string(n)), "older");
    Restart();
    kind.load();
    EXPECT_EQ(Lines("is cut short"), 0);
    EXPECT_EQ(Lines("; not kept (5 copies are kept already), its last good save"), 1);
  }
}

// A folder standing where a file's last good copy belongs is said once, in the words of the
// notice, and moved aside, so the copies are kept again from the next save on.
TEST_F(SaveRecoveryTest, AFolderAtTheLastGoodCopyIsSaidOnce) {
  for (const SaveKind& kind : SaveKinds()) {
    SCOPED_TRACE(kind.file);
    PlayAfresh(kind);
    fs::remove(SavePath(kind.file + ".prev"));
    fs::create_directories(SavePath(kind.file + ".prev") / "inside");
    const std::string shown = fs::path(kind.file).filename().string();
    Restart();
    kind.load();
    EXPECT_EQ(Lines(shown + ".prev is a folder where a file belongs; kept as " + shown + ".prev.bad"), 1);
    EXPECT_TRUE(fs::exists(SavePath(kind.file + ".prev.bad") / "inside"));
    kind.play();
    EXPECT_TRUE(fs::is_regular_file(SavePath(kind.file + ".prev")));
    Restart();
    kind.load();
    EXPECT_EQ(Lines(shown), 0) << "second start";
  }
}

// Values a save may not hold are dropped or clamped with one line each, and the file is saved as
// read, so a file no ordinary run saves says it once, not at every start.
TEST_F(SaveRecoveryTest, ValuesOutOfRangeAreSaidOnce) {
  struct Case {
    std::string file, text;
    std::function<void()> load;
    std::vector<std::string> lines;
    std::function<bool()> used;  // what was read
  };
  const auto loadStatistics = [] {
    statistics.ResetCounters();
    LoadStatistics();
  };
  const auto loadLog = [] {
    AlchemyLogReactions.clear();
    LoadAlchemyLog("alchemylog.txt");
  };
  const auto loadDecals = [] {
    CurrentLevel.decals.clear();
    LoadLevelDecals("level001.lvl");
  };
  const auto decal = [](const char* scale) {
    return std::string("<Decal>\n{\n   Name=flower1.png\n   Pos={ 1.50, 2.00 }\n   Scale={ ") + scale + " }\n}\n";
  };
  const std::vector<Case> cases = {
      {"statistics.txt", R"({"CurrentGameSession": 2, "AcceptedRequests": [0, -2000000000, 3]})", loadStatistics,
       {"AcceptedRequests[1] -2000000000 out of range, read as 0"},
       [] { return statistics.Get(kStatAcceptedRequests, 2) == 3; }},
      {"statistics.txt", R"({"CurrentGameSession": 2, "AcceptedRequests": [-2000000000, 0, 3]})", loadStatistics,
       {"AcceptedRequests[0] -2000000000 out of range, read as 0"},
       [] { return statistics.Get(kStatAcceptedRequests, 2) == 3; }},
      {"statistics.txt", R"({"CurrentGameSession": 2, "AcceptedRequests": -2000000000, "Chains": [0, "x", 4]})", loadStatistics,
       {"AcceptedRequests is not a list", "Chains[1] is not a whole number"},
       [] { return statistics.Get(kStatChains, 2) == 4; }},
      {"alchemylog.txt", "Reactions={ 2000000000, 1002, -7 }\n", loadLog,
       {"reaction 2000000000 is no reaction id, dropped", "reaction -7 is no reaction id, dropped"},
       [] { return AlchemyLogReactions == std::vector<int32_t>{1002}; }},
      {"levels/level001.lvl_d", decal("100000, 5"), loadDecals,
       {"<Decal> 1 Scale[0] 100000 out of range, read as 50"},
       [] { return CurrentLevel.decals.size() == 1 && CurrentLevel.decals[0].scale.x == LevelDecal::kMaxCells; }},
      {"levels/level001.lvl_d", decal("100000, -5") + decal("1, 1"), loadDecals,
       {"<Decal> 1 skipped: a width or height of 0 or less"},
       [] { return CurrentLevel.decals.size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.text);
    fs::remove_all(root / "save");
    fs::create_directories(SavePath(c.file).parent_path());
    WritePlain(c.file, WithChecksum(c.text));
    Restart();
    c.load();
    for (const std::string& line : c.lines) EXPECT_EQ(Lines(line), 1) << "first start";
    EXPECT_TRUE(c.used()) << "first start";
    EXPECT_EQ(BadCopies(), 0);
    Restart();
    c.load();
    EXPECT_TRUE(log.empty()) << "second start: " << log.front();
    EXPECT_TRUE(c.used()) << "second start";
  }
}

// The window is chosen before the settings are loaded: a settings file that gives nothing leaves
// the choice to its last good save, not to the defaults (a full screen the player turned off).
TEST_F(SaveRecoveryTest, TheWindowComesFromTheLastGoodSaveBeforeTheLoad) {
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> damages = {
      {"missing", [](const fs::path& p) { fs::remove(p); }},
      {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
      {"junk", [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string("\x01\0\xff", 3); }},
      {"folder",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directories(p / "inside");
       }},
  };
  for (const auto& [damageName, damage] : damages) {
    SCOPED_TRACE(damageName);
    EmptySaveFolder();
    StartSettings();
    SettingsStore::FullScreen = false;
    SettingsStore::CustomCursor = false;
    SettingsStore::Save();
    ASSERT_TRUE(fs::exists(SavePath("settings.txt.prev")));
    damage(SavePath("settings.txt"));

    for (const char* start : {"first start", "second start"}) {
      Restart();
      SettingsStore::SetDefaults();
      SettingsStore::ReadDisplayOptions();
      EXPECT_FALSE(SettingsStore::FullScreen) << start;
      EXPECT_FALSE(SettingsStore::CustomCursor) << start;
      SettingsStore::LoadFrom(SettingsStore::kFileName);
      SettingsStore::Save();
    }
  }
  // A file that reads chooses for itself.
  StartSettings();
  SettingsStore::FullScreen = false;
  SettingsStore::Save();
  const std::string windowed = Bytes("settings.txt");
  SettingsStore::FullScreen = true;
  SettingsStore::Save();
  PutBytes("settings.txt.prev", windowed);
  Restart();
  SettingsStore::SetDefaults();
  SettingsStore::FullScreen = false;
  SettingsStore::ReadDisplayOptions();
  EXPECT_TRUE(SettingsStore::FullScreen);
}

// A value out of range where the last good save holds one in range is read from there; a
// value out of range in both is clamped as before.
TEST_F(SaveRecoveryTest, AValueOutOfRangeIsReadFromTheLastGoodSave) {
  StartSettings();
  SettingsStore::Money[kMoneyFirst] = 127;
  SettingsStore::Save();
  std::string plain = ReadPlain("settings.txt");
  TakeChecksum(plain);
  const std::string huge = std::string(plain).replace(plain.find("Money={ 127"), 11, "Money={ 1999999999");
  WritePlain("settings.txt", huge);  // no checksum line: as an older file would be
  WritePlain("settings.txt.prev", plain);
  StartSettings();
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 127);
  EXPECT_EQ(Lines("1999999999 out of range, read from settings.txt.prev as 127"), 1);
  EXPECT_EQ(BadCopies(), 0);
  SettingsStore::Save();  // what was read
  StartSettings();
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 127);
  EXPECT_EQ(Lines("out of range"), 0);

  WritePlain("settings.txt", huge);
  WritePlain("settings.txt.prev", huge);
  StartSettings();
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], saved::kMaxCount);
}

// A newer save (levels 1-3 won, 150 diamonds) beside an older last good save (level 1, no
// diamonds). Its times 3 days ahead of now (the clock set back) read as now, and the file is
// kept as it is; a value out of range is the only one read from the last good save (or clamped
// when that holds none in range): every other value stays the newer file's.
TEST_F(SaveRecoveryTest, ARepairKeepsEveryNewerValue) {
  auto progress = [](const char* list) {
    ScriptReader reader(std::string("<LevelPackProgress>\n{\n   Name=p\n   ProgressMain={ ") + list + " }\n}\n");
    LoadLevelPackProgress(reader);
  };
  StartSettings();
  progress("3");
  SettingsStore::Money[kMoneySecond] = 4;
  SettingsStore::InstallTime = now - 100;
  SettingsStore::TotalGameTime = 5000;
  SettingsStore::Save();
  const std::string older = Bytes("settings.txt");
  progress("3, 3, 3");
  SettingsStore::Money[kMoneyFirst] = 150;
  SettingsStore::Money[kMoneySecond] = 0;
  SettingsStore::InstallTime = now + 3 * saved::kDaySeconds;
  livesRefillTimer.time = now + 3 * saved::kDaySeconds - 50;
  const std::string newer = SettingsStore::BuildText();
  auto check = [&](const char* what, int32_t second) {
    SCOPED_TRACE(what);
    StartSettings();
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 150);
    EXPECT_EQ(SettingsStore::Money[kMoneySecond], second);
    EXPECT_EQ(LevelPacks.packs[0]->Levels[2].progress, 3);
    EXPECT_EQ(SettingsStore::InstallTime, now);
    EXPECT_EQ(livesRefillTimer.time, now);
    EXPECT_EQ(Lines("InstallTime " + std::to_string(now + 3 * saved::kDaySeconds) + " is ahead of now"), 1);
    EXPECT_EQ(Lines("last good save"), 0);
    EXPECT_EQ(BadCopies(), 0);
  };

  WritePlain("settings.txt", WithChecksum(newer));
  PutBytes("settings.txt.prev", older);
  const std::string saved = Bytes("settings.txt");
  check("the clock set back", 0);
  EXPECT_EQ(Bytes("settings.txt"), saved);  // kept as it is
  EXPECT_EQ(Lines("out of range"), 0);

  std::string damaged = newer;
  damaged.replace(damaged.find("Money={ 150, 0"), 14, "Money={ 150, -7");
  WritePlain("settings.txt", WithChecksum(damaged));
  check("one value out of range", 4);
  EXPECT_EQ(Lines("Money[1] (diamonds) -7 out of range, read from settings.txt.prev as 4"), 1);
  // Saved as read at once: the next start says nothing of it.
  StartSettings();
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], 4);
  EXPECT_EQ(Lines("out of range"), 0);

  WritePlain("settings.txt", WithChecksum(damaged));
  PutBytes("settings.txt.prev", Bytes("settings.txt"));
  check("out of range in both", 0);
  EXPECT_EQ(Lines("Money[1] (diamonds) -7 out of range, read as 0"), 1);
}

// Saves of this version end with their checksum line: beside a last good save that has one, a
// file cut at any line end (its checksum line gone) is cut, and comes back from that copy.
TEST_F(SaveRecoveryTest, AFileCutAtALineEndIsCut) {
  for (const SaveKind& kind : SaveKinds()) {
    PlayAfresh(kind);
    Restart();
    kind.load();
    const std::string saved = kind.kept();
    const std::string bytes = Bytes(kind.file);
    const std::string plain = PlainOf(bytes, kind.wide);
    const std::string prev = Bytes(kind.file + ".prev");
    // After the first line, one in the middle, and the last before the checksum line.
    std::vector<size_t> ends;
    for (size_t end = plain.find('\n'); end != std::string::npos && ByteAt(end + 1, kind.wide) < bytes.size();
         end = plain.find('\n', end + 1))
      ends.push_back(end);
    ASSERT_FALSE(ends.empty());
    for (size_t end : {ends.front(), ends[ends.size() / 2], ends.back()}) {
      const size_t cut = ByteAt(end + 1, kind.wide);
      SCOPED_TRACE(kind.file + " cut after " + plain.substr(0, end));
      fs::remove_all(root / "save");
      fs::create_directories(SavePath(kind.file).parent_path());
      PutBytes(kind.file, bytes.substr(0, cut));
      PutBytes(kind.file + ".prev", prev);
      Restart();
      kind.load();
      EXPECT_EQ(kind.kept(), saved) << "first start";
      EXPECT_EQ(Lines("is cut short; kept as"), 1) << "first start";
      Restart();
      kind.load();
      EXPECT_EQ(kind.kept(), saved) << "second start";
      EXPECT_EQ(Lines("last good save") + Lines("kept as") + Lines("lacks"), 0) << "second start";
    }
  }
}

// A last good save that does not pass the file's own checks (random text: no checksum line, not
// a save line by line, or refused by its reader) is no copy to recover from: the log says so,
// the damaged file is kept aside for a repair by hand, and nothing is written over it; the next
// start is quiet.
TEST_F(SaveRecoveryTest, AJunkLastGoodSaveIsNoCopy) {
  std::mt19937 random(11);
  auto junkText = [&](const std::string& letters) {
    std::string text;
    for (int line = 0; line < 12; ++line) {
      for (int i = 0; i < 40; ++i) text += letters[random() % letters.size()];
      text += '\n';
    }
    return text;
  };
  const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::vector<std::pair<std::string, std::string>> junks = {
      {"base64", junkText(base64) + "QUJD==\n"},
      {"printable", junkText(base64 + " =<>{},.;:!?")},
  };
  for (const SaveKind& kind : SaveKinds()) {
    for (const auto& [junkName, junk] : junks) {
      for (const bool missing : {false, true}) {
        SCOPED_TRACE(kind.file + " beside " + junkName + (missing ? ", missing" : ", random bytes"));
        PlayAfresh(kind);
        std::string damaged = "\x01\x9c" + std::string(30, '\0') + "\x7f";
        if (missing)
          fs::remove(SavePath(kind.file));
        else
          PutBytes(kind.file, damaged);
        if (kind.wide) {
          WString units = Widen(junk);
          XorScrambleWide(units);
          std::string bytes = "\xff\xfe";
          for (WChar c : units) bytes += {(char)(c & 0xFF), (char)(c >> 8)};
          PutBytes(kind.file + ".prev", bytes);
        } else {
          WritePlain(kind.file + ".prev", junk);
        }
        const std::string prev = Bytes(kind.file + ".prev");
        Restart();
        kind.load();
        EXPECT_EQ(Lines("no usable copy of it (" + fs::path(kind.file).filename().string() + ".prev"), 1);
        EXPECT_EQ(Lines("last good save"), 0);
        EXPECT_EQ(Bytes(kind.file + ".prev.bad"), prev);
        if (!missing) {
          EXPECT_EQ(Bytes(kind.file + ".bad"), damaged);
        }
        if (fs::exists(SavePath(kind.file))) {
          EXPECT_EQ(PlainOf(Bytes(kind.file), kind.wide).find(junk.substr(0, 20)), std::string::npos);  // nothing taken from it
        }

        Restart();
        kind.load();
        EXPECT_EQ(Lines("no usable copy") + Lines("is missing") + Lines("kept as"), 0) << "second start";
      }
    }
  }
}

// "ap.txt" values beyond every integer type are clamped like other files; a reaction that is
// not a number is named and the log comes back from its last good save.
TEST_F(SaveRecoveryTest, ValuesThatDoNotReadAreNamed) {
  CreateAchievementsFromText("<DestroyChipsAchievement>\n{\nId=x\nSteps=50\n}\n");
  for (const char* value : {"9223372036854775807", "99999999999999999999999"}) {
    WritePlain("ap.txt", std::string("<Progress>\n{\nId=x\n   Value=") + value + "\n}\n");
    Restart();
    ReadAchievementProgress();
    EXPECT_EQ(static_cast<StepsAchievement*>(FindAchievement("x"))->Value, saved::kMaxCount) << value;
    EXPECT_EQ(Lines("not a number"), 0) << value;
  }

  Restart();
  LoadAlchemyLog("alchemylog.txt");
  AlchemyLogReactions = {2003, 1004};
  SaveAlchemyLog("alchemylog.txt");
  std::string plain = ReadPlain("alchemylog.txt");
  TakeChecksum(plain);
  WritePlain("alchemylog.txt", WithChecksum(std::string(plain).replace(plain.find("2003"), 4, "200s")));
  Restart();
  AlchemyLogReactions.clear();
  LoadAlchemyLog("alchemylog.txt");
  EXPECT_EQ(AlchemyLogReactions, (std::vector<int32_t>{2003, 1004}));
  EXPECT_EQ(Lines("'200s'"), 1);
}

// The checksum line survives the scrambler and names a text changed anywhere.
TEST_F(SaveRecoveryTest, TheChecksumLineTellsAChangedText) {
  // The CRC-32 of zip and PNG, as saves have always carried it.
  EXPECT_EQ(WithChecksum(std::string("123456789")), "123456789\n// crc32 cbf43926\n");
  EXPECT_EQ(WithChecksum(std::string("Sound=1\n")), "Sound=1\n// crc32 00e7ba25\n");
  EXPECT_EQ(WithChecksum(WString(u"Id=\u00c4\n")), WString(u"Id=\u00c4\n// crc32 6ea06ff5\n"));
  EXPECT_EQ(WithChecksum(std::string()), "// crc32 00000000\n");
  const std::string text = "Sound=1\nMoney={ 127, 0, 5 }\n";
  std::string saved = WithChecksum(text);
  XorScramble(saved);
  XorScramble(saved);
  std::string back = saved;
  EXPECT_EQ(TakeChecksum(back), SaveChecksum::Matches);
  EXPECT_EQ(back, text);
  for (size_t at : {size_t(0), size_t(9), saved.size() - 2}) {
    std::string changed = saved;
    changed[at] ^= 0x08;
    EXPECT_NE(TakeChecksum(changed), SaveChecksum::Matches) << at;
  }
  std::string older = text;
  EXPECT_EQ(TakeChecksum(older), SaveChecksum::None);
  EXPECT_EQ(older, text);
  WString wide = WithChecksum(WString(u"<UserPlayer>\n{\n   FirstName=Ärn\n}\n"));
  EXPECT_EQ(TakeChecksum(wide), SaveChecksum::Matches);
}

}  // namespace
