/*
 * Checks how SettingsStore reads and writes its scrambled file under a throwaway save folder,
 * through the engine's Store. Each test gets its own empty data and save folders, and the global
 * folder paths are switched to them for the test's length. The store is re-initialised after every
 * change to the files behind it. The tests cover the first-run defaults, the round trip, the
 * reading of only the display keys, tolerant parsing, setting damaged files aside as ".bad"
 * copies, and logging a missing file only once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Platform/Folders.h"
#include "game/core/settings/SaveFile.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Meta.h"

namespace fs = std::filesystem;

namespace {

// A fresh, empty save folder and data folder behind the store for each test.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs in parallel processes, and the tests within one
    // run, out of each other's folders.
    root = fs::temp_directory_path() /
           ("pq_settings_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed earlier run may have left, so each test starts with no settings file.
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(root / "save");
    // The global folder paths are saved here and put back in TearDown, so later tests in the
    // process see the real folders again.
    oldData = DataFolder();
    oldSave = SaveFolder();
    DataFolder() = (root / "data").string();
    SaveFolder() = (root / "save").string() + "/";
    // Init runs after the folders are redirected; each test here calls it again after changing
    // files, so the store works from the current disk state.
    GetStore().Init();
    ResetSaveFileState();
    gameplayParams = GameplayParams{};
    livesRefillTimer = LivesRefillTimer{};
    // The store's globals are set to their defaults before every test, because they outlive a
    // test.
    SettingsStore::SetDefaults();
  }
  void TearDown() override {
    DataFolder() = oldData;
    SaveFolder() = oldSave;
    // Re-initialised after the real folders are restored, so no later test keeps a store pointing
    // at the removed temporary folder.
    GetStore().Init();
    SettingsStore::SetDefaults();
    fs::remove_all(root);
  }

  // Returns the raw, still scrambled bytes; with no file the stream fails and the result is empty.
  std::string SavedBytes() const {
    std::ifstream in(root / "save" / "settings.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Writes text as if the game had saved it, without the checksum line, so loading such a file
  // also shows that a file with no checksum is accepted.
  void WritePlain(const std::string& text) {
    std::string bytes = text;
    // The scramble undoes itself: applying it to saved bytes gives back the plain text, as the
    // first test relies on.
    XorScramble(bytes);
    std::ofstream(root / "save" / "settings.txt", std::ios::binary) << bytes;
    GetStore().Init();
  }

  fs::path root;
  std::string oldData, oldSave;
};

TEST_F(SettingsFileTest, FirstRunWritesTheDefaultsScrambled) {
  SettingsStore::LoadFrom("settings.txt");
  SettingsStore::Save();
  const std::string first = SavedBytes();
  ASSERT_FALSE(first.empty());
  std::string plain = first;
  XorScramble(plain);
  // The saved file is exactly the built text with its checksum line, so nothing else is written.
  EXPECT_EQ(plain, WithChecksum(SettingsStore::BuildText()));  // the text and its checksum line
  EXPECT_EQ(plain.rfind("Sound=1\nMusic=1\n", 0), 0u);
  EXPECT_NE(plain.find("RateCount=-1\nSurveyCount=-1\n"), std::string::npos);
  EXPECT_NE(plain.find("Money={ 0, 0, 5, 0, 0, 0, 0 }\n"), std::string::npos);
  // Never readable on disk.
  EXPECT_EQ(first.find("Sound"), std::string::npos);
  EXPECT_EQ(first.find("Money"), std::string::npos);

  SettingsStore::Save();
  // Saving is deterministic: the same state gives byte-identical output.
  EXPECT_EQ(SavedBytes(), first);  // an unchanged state saves the same bytes
}

TEST_F(SettingsFileTest, SaveAndLoadThroughTheStore) {
  SettingsStore::Music = false;
  SettingsStore::Money[kMoneyFirst] = 40;
  // 5000000000 does not fit in 32 bits, so this checks the 64-bit play time through the file.
  SettingsStore::TotalGameTime = 5000000000LL;
  SettingsStore::Save();
  SettingsStore::SetDefaults();
  SettingsStore::LoadFrom("settings.txt");
  EXPECT_FALSE(SettingsStore::Music);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 40);
  EXPECT_EQ(SettingsStore::TotalGameTime, 5000000000LL);
}

TEST_F(SettingsFileTest, DisplayOptionsReadOnlyTheirTwoKeys) {
  WritePlain("FullScreen=0\nCustomCursor=0\nSound=0\nMoney={ 9 }\n");
  SettingsStore::ReadDisplayOptions();
  EXPECT_FALSE(SettingsStore::FullScreen);
  EXPECT_FALSE(SettingsStore::CustomCursor);
  EXPECT_TRUE(SettingsStore::Sound);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 0);
  // RateCount stays at its default 0 here; only a full load turns the prompt counters to -1.
  EXPECT_EQ(SettingsStore::RateCount, 0);

  SettingsStore::SetDefaults();
  fs::remove(root / "save" / "settings.txt");
  GetStore().Init();
  SettingsStore::ReadDisplayOptions();  // no file: defaults stand
  EXPECT_TRUE(SettingsStore::FullScreen);
}

TEST_F(SettingsFileTest, LoadedFileKeepsItsValues) {
  // Lines end in CRLF here, so the parser must accept carriage returns as well.
  WritePlain("Sound=0\r\nRateCount=5\r\nMoney={ 3, 4, 2 }\r\n<LivesRefillTimer>\r\n{\r\n   Time=1700000000\r\n}\r\n");
  SettingsStore::LoadFrom("settings.txt");
  EXPECT_FALSE(SettingsStore::Sound);
  // The stored 5 is not kept: every load turns the rate prompt off with -1.
  EXPECT_EQ(SettingsStore::RateCount, -1);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 3);
  // Of the list 3, 4, 2, the third entry lands in the lives position.
  EXPECT_EQ(SettingsStore::Money[kMoneyLives], 2);
  EXPECT_EQ(livesRefillTimer.time, 1700000000);
}

// A settings file that is there but cannot be read as settings is kept as "settings.txt.bad"
// (beside an older one, never over it), the defaults are used and written, and the log says so.
TEST_F(SettingsFileTest, DamagedFilesAreKeptAsBadBeforeTheDefaultsAreWritten) {
  struct Case {
    const char* what;
    std::string bytes;  // as on disk; empty: a sparse file over the size cap
  } cases[] = {
      {"binary junk", std::string("\x01\x02\0\xff\x7f garbage", 13)},
      {"plain text where a scrambled file belongs", "Sound=0\nMusic=0\n"},
      {"over the size cap", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An existing 21-byte ".bad" file must survive, so the damaged file has to go to ".bad.2".
    std::ofstream(root / "save" / "settings.txt.bad", std::ios::binary) << "an older damaged file";
    if (c.bytes.empty()) {
      std::ofstream(root / "save" / "settings.txt", std::ios::binary).close();
      // The file is made one byte over the cap without writing its bytes.
      fs::resize_file(root / "save" / "settings.txt", Store::kMaxTextBytes + 1);
    } else {
      std::ofstream(root / "save" / "settings.txt", std::ios::binary) << c.bytes;
    }
    GetStore().Init();
    SettingsStore::SetDefaults();
    std::vector<std::string> lines;
    SetLogCapture([&](const std::string& line) { lines.push_back(line); });
    SettingsStore::LoadFrom("settings.txt");
    SettingsStore::Save();
    SetLogCapture(nullptr);
    EXPECT_TRUE(SettingsStore::Sound);
    // The set-aside copy keeps the damaged file's full size, which shows it was moved or copied as
    // it was.
    EXPECT_EQ(fs::file_size(root / "save" / "settings.txt.bad.2"),
              c.bytes.empty() ? Store::kMaxTextBytes + 1 : c.bytes.size());
    EXPECT_EQ(fs::file_size(root / "save" / "settings.txt.bad"), 21u);  // the older one stays
    fs::remove(root / "save" / "settings.txt.bad.2");
    // With ".bad.2" removed and the save state reset, the next case can set its file aside under
    // the same name.
    ResetSaveFileState();
    std::string saved = SavedBytes();
    XorScramble(saved);
    // Defaults were both used and written back over the damaged file.
    EXPECT_NE(saved.find("Sound=1"), std::string::npos);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("kept as settings.txt.bad.2") != std::string::npos;
    }));
  }
}

TEST_F(SettingsFileTest, GoodAndBlankFilesAreNotSetAside) {
  for (const std::string& text : {std::string("Sound=0\n"), std::string("\n\n")}) {
    fs::remove(root / "save" / "settings.txt.prev");  // each a folder of its own
    WritePlain(text);
    SettingsStore::LoadFrom("settings.txt");
    // Neither a valid file nor one holding only blank lines is set aside as damaged.
    EXPECT_FALSE(fs::exists(root / "save" / "settings.txt.bad")) << text;
  }
  EXPECT_FALSE(SettingsTextIsDamaged("Sound=0\n"));
  EXPECT_FALSE(SettingsTextIsDamaged("<Tutorials>\n{\n}\n"));
  // Text with neither a key line nor a block counts as damaged, and so does a valid line followed
  // by a NUL byte.
  EXPECT_TRUE(SettingsTextIsDamaged("no settings here"));
  EXPECT_TRUE(SettingsTextIsDamaged(std::string("Sound=1\n\0", 9)));
}

TEST_F(SettingsFileTest, AMissingFileIsReportedOnce) {
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  SettingsStore::ReadDisplayOptions();
  SettingsStore::LoadFrom("settings.txt");
  SetLogCapture(nullptr);
  // Whatever other test in this process said it first, it is never said twice.
  EXPECT_LE(std::count(lines.begin(), lines.end(), std::string("No saved settings.txt\n")), 1);
  // A missing file does not make the store itself log any "Store:" line.
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Store:") == 0; }));
}

}  // namespace
