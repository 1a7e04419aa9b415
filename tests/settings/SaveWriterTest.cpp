// Saves handed to the writer thread: a read waits for them and sees the newest text, each file's
// saves land in the order they were made, a failed write reaches the main thread, and the game's
// end leaves every save on disk.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "../common/TestGate.h"
#include "Engine/Font/Font.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/settings/SaveFile.h"

namespace fs = std::filesystem;

namespace {

class SaveWriterTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    StartSaveWriter();
  }
  void TearDown() override {
    gate.Open();
    FinishSaves();
    Store::SetSaveFaultHook(nullptr);
    SetLogCapture(nullptr);
    SetMessageBoxHandler(nullptr);
    SaveFolderFixture::TearDown();
  }
  // The writer stops at the first step of each save's file (the hook runs on its thread).
  void HoldWrites() {
    Store::SetSaveFaultHook([this](Store::SaveStep step) {
      if (step == Store::SaveStep::Write) gate.Pass();
      return true;
    });
  }
  // "Value=N" of a save as it stands on disk; -1 when there is none.
  int ValueOnDisk(const std::string& name) const {
    std::string text = ReadPlain(name);
    const size_t at = text.find("Value=");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 6));
  }
  static std::string Value(int n) { return "Value=" + std::to_string(n) + "\n"; }
  int BadCopies() const {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "save"))
      n += e.path().filename().string().find(".bad") != std::string::npos ? 1 : 0;
    return n;
  }
  int Lines(const std::string& part) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  Gate gate;
  std::vector<std::string> log;
};

TEST_F(SaveWriterTest, AReadWaitsForTheQueuedSavesAndSeesTheNewest) {
  std::string text;
  ReadSave("ap.txt", text);  // a first run: its saves start the last good copy
  WriteSaveText("ap.txt", Value(1));
  ASSERT_TRUE(WaitForSave("ap.txt"));
  int fileWrites = 0;
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step == Store::SaveStep::Write) {
      ++fileWrites;
      gate.Pass();
    }
    return true;
  });
  WriteSaveText("ap.txt", Value(2));
  gate.WaitReached(1);  // the writer holds the save of 2
  WriteSaveText("ap.txt", Value(3));
  WriteSaveText("ap.txt", Value(4));  // takes the place of 3, which has not started
  // The frame went on: nothing of it is on disk yet.
  EXPECT_EQ(ValueOnDisk("ap.txt"), 1);
  gate.Open();
  ASSERT_EQ(ReadSave("ap.txt", text), SaveRead::Read);
  EXPECT_EQ(text, Value(4));
  EXPECT_EQ(fileWrites, 2);  // 2, then 4
  EXPECT_EQ(ValueOnDisk("ap.txt.prev"), 4);
  EXPECT_EQ(Lines("Cannot write"), 0);
}

// Many saves of two files, made faster than the disk takes them: each file only ever moves to a
// newer text, and the last save of each is what stays, with its last good copy.
TEST_F(SaveWriterTest, EachFilesSavesLandInTheOrderTheyWereMade) {
  std::string text;
  ReadSave("ap.txt", text);
  ReadSave("rfm.txt", text);
  std::vector<int> landed;  // the value of ap.txt on disk before each rename: the writer's thread
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step == Store::SaveStep::Rename) landed.push_back(ValueOnDisk("ap.txt"));
    return true;
  });
  for (int n = 1; n <= 60; ++n) {
    WriteSaveText("ap.txt", Value(n));
    if (n % 3 == 0) WriteSaveText("rfm.txt", Value(1000 + n));
    if (n % 10 == 0) {
      const SaveBatch batch;
      WriteSaveText("rfm.txt", Value(2000 + n));
      WriteSaveText("ap.txt", Value(n));
    }
  }
  ASSERT_TRUE(WaitForSave("ap.txt"));
  ASSERT_FALSE(landed.empty());
  for (size_t i = 1; i < landed.size(); ++i) EXPECT_LE(landed[i - 1], landed[i]) << "rename " << i;
  EXPECT_EQ(ValueOnDisk("ap.txt"), 60);
  EXPECT_EQ(ValueOnDisk("ap.txt.prev"), 60);
  EXPECT_EQ(ValueOnDisk("rfm.txt"), 2060);
  EXPECT_EQ(ValueOnDisk("rfm.txt.prev"), 2060);
  ASSERT_EQ(ReadSave("rfm.txt", text), SaveRead::Read);
  EXPECT_EQ(text, Value(2060));
}

// A write that fails on the writer's thread is told on the main thread as a failed save is: one
// log line per failure, the notice once, and a first save that failed leaves no file indexed.
TEST_F(SaveWriterTest, AFailedWriteIsToldOnTheMainThread) {
  Store::SetSaveFaultHook([this](Store::SaveStep step) {
    if (step != Store::SaveStep::Write) return true;
    gate.Pass();
    return false;
  });
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const std::string& title, const std::string&) { shown.push_back(title); });
  const bool fontsWere = FontsLoaded;
  FontsLoaded = true;
  EXPECT_TRUE(WriteSaveText("scores.txt", Value(1)));  // handed over: not known yet
  gate.WaitReached(1);
  EXPECT_EQ(Lines("Cannot write"), 0);
  gate.Open();
  EXPECT_FALSE(WaitForSave("scores.txt"));
  EXPECT_EQ(Lines("Cannot write scores.txt"), 1);
  EXPECT_TRUE(SaveWriteFailed());
  EXPECT_EQ(GetStore().Find("scores.txt"), nullptr);
  EXPECT_FALSE(fs::exists(SavePath("scores.txt")));
  WriteSaveText("scores.txt", Value(2));
  WaitForSave("scores.txt");  // failed (told here, or at once by the writer's speed)
  WriteSaveText("ap.txt", Value(2));  // makes the save of scores.txt again, which fails too
  FinishSaves();
  ShowPendingSaveNotice();
  ShowPendingSaveNotice();
  FontsLoaded = fontsWere;
  EXPECT_EQ(Lines("Cannot write scores.txt"), 3);
  EXPECT_EQ(Lines("Cannot write ap.txt"), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], UnwritableSaveTitle());
}

// The first save of a file fails on the writer while a newer save of it waits: collecting the
// failure must not take the file out of the index, or the newer save would land unlisted and the
// next load would take it for damage.
TEST_F(SaveWriterTest, AFailedFirstSaveLeavesTheNewerOneListed) {
  std::string text;
  ReadSave("scores.txt", text);  // a first run
  Gate first, second;
  int writesSeen = 0;
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step != Store::SaveStep::Write) return true;
    if (++writesSeen == 1) {
      first.Pass();
      return false;
    }
    second.Pass();
    return true;
  });
  WriteSaveText("scores.txt", Value(1));
  first.WaitReached(1);
  WriteSaveText("scores.txt", Value(2));  // the first has started: this one waits behind it
  first.Open();
  second.WaitReached(1);  // the first failed; the second is held before its file is written
  CollectSaveFailures();
  EXPECT_EQ(Lines("Cannot write scores.txt"), 1);
  second.Open();
  ASSERT_TRUE(WaitForSave("scores.txt"));
  EXPECT_NE(GetStore().Find("scores.txt"), nullptr);
  const SaveLoad load = LoadSave("scores.txt", [&](const std::string& saved, std::string&) {
    text = saved;
    return TextRead::Whole;
  });
  EXPECT_EQ(load, SaveLoad::Clean);
  EXPECT_EQ(text, Value(2));
  EXPECT_EQ(Lines("kept as"), 0);
  EXPECT_EQ(BadCopies(), 0);
  EXPECT_TRUE(OwedSaves().empty());
  Store::SetSaveFaultHook(nullptr);
}

// A save that failed is made again, from what its owner holds then, at the next save of any file
// and at the quit, until it lands; the log says when it does. Through the writer and at once.
TEST_F(SaveWriterTest, AFailedSaveIsMadeAgainUntilItLands) {
  for (const bool throughWriter : {true, false}) {
    SCOPED_TRACE(throughWriter ? "through the writer" : "at once");
    if (!throughWriter) FinishSaves();
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    GetStore().Init();
    ResetSaveFileState();
    log.clear();
    std::string text;
    for (const char* name : {"settings.txt", "ap.txt", "rfm.txt"}) ReadSave(name, text);
    bool full = true;
    int fileWrites = 0;
    Store::SetSaveFaultHook([&](Store::SaveStep step) {
      if (step == Store::SaveStep::Write) ++fileWrites;
      return !full || step != Store::SaveStep::Write;
    });
    int money = 10;
    const auto settings = [&] { return Value(money); };
    EXPECT_FALSE(WriteSaveText("settings.txt", settings) && WaitForSave("settings.txt"));
    EXPECT_EQ(OwedSaves(), std::vector<std::string>{"settings.txt"});
    money = 50;  // a purchase: the state changes, its save fails as well
    WriteSaveText("settings.txt", settings);
    WriteSaveText("ap.txt", Value(1));  // a save of another file tries again while the disk is full
    WaitForSave("ap.txt");
    EXPECT_EQ(OwedSaves(), (std::vector<std::string>{"ap.txt", "settings.txt"}));
    EXPECT_EQ(ValueOnDisk("settings.txt"), -1);
    money = 60;  // changed with no save of its own
    full = false;  // space comes back
    fileWrites = 0;
    WriteSaveText("rfm.txt", Value(7));  // the next save of any file makes both again
    ASSERT_TRUE(WaitForSave("rfm.txt"));
    EXPECT_TRUE(OwedSaves().empty());
    EXPECT_EQ(ValueOnDisk("settings.txt"), 60);
    EXPECT_EQ(ValueOnDisk("settings.txt.prev"), 60);
    EXPECT_EQ(ValueOnDisk("ap.txt"), 1);
    EXPECT_EQ(ValueOnDisk("rfm.txt"), 7);
    EXPECT_EQ(fileWrites, 3);  // rfm.txt and the two made again, once each
    EXPECT_EQ(Lines("Saved settings.txt again"), 1);
    EXPECT_EQ(Lines("Saved ap.txt again"), 1);
    EXPECT_EQ(Lines("Every save is written again"), 1);

    // The quit makes what is owed with no other save.
    full = true;
    money = 70;
    WriteSaveText("settings.txt", settings);
    WaitForSave("settings.txt");
    full = false;
    money = 80;
    MakeOwedSaves();
    WaitForSave("settings.txt");
    EXPECT_EQ(ValueOnDisk("settings.txt"), 80);
    EXPECT_TRUE(OwedSaves().empty());
    Store::SetSaveFaultHook(nullptr);
  }
}

// The player is told when progress stops being kept, not at every failure after it; told again
// when a level's result cannot be saved (the first notice may have gone unseen), and again when
// saving fails anew after every save had landed.
TEST_F(SaveWriterTest, TheNoticeComesBackWhenALevelsResultIsNotKept) {
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const std::string&, const std::string& text) { shown.push_back(text); });
  const bool fontsWere = FontsLoaded;
  FontsLoaded = true;
  bool full = true;
  Store::SetSaveFaultHook([&](Store::SaveStep step) { return !full || step != Store::SaveStep::Write; });
  const auto saveAndLook = [&](const char* name, int value) {
    WriteSaveText(name, Value(value));
    WaitForSave(name);
    ShowPendingSaveNotice();
  };
  saveAndLook("settings.txt", 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("not being kept"), std::string::npos) << shown[0];
  saveAndLook("ap.txt", 1);
  saveAndLook("settings.txt", 2);
  EXPECT_EQ(shown.size(), 1u) << "told again while saving still fails";
  {
    const SaveBatch result(BatchOf::LevelResult);
    WriteSaveText("scores.txt", Value(3));
    WriteSaveText("settings.txt", Value(3));
  }
  WaitForSave("scores.txt");
  ShowPendingSaveNotice();
  EXPECT_EQ(shown.size(), 2u) << "a level's result not kept";
  {
    const SaveBatch saves;  // not a level's result
    WriteSaveText("scores.txt", Value(4));
  }
  saveAndLook("ap.txt", 4);
  EXPECT_EQ(shown.size(), 2u);
  full = false;
  saveAndLook("ap.txt", 5);
  EXPECT_TRUE(OwedSaves().empty());
  {
    const SaveBatch result(BatchOf::LevelResult);  // a level's result kept: nothing to tell
    WriteSaveText("scores.txt", Value(6));
  }
  WaitForSave("scores.txt");
  ShowPendingSaveNotice();
  EXPECT_EQ(shown.size(), 2u);
  full = true;
  saveAndLook("rfm.txt", 7);
  EXPECT_EQ(shown.size(), 3u) << "saving fails anew";
  FontsLoaded = fontsWere;
  Store::SetSaveFaultHook(nullptr);
}

// The game's end: every save made before it is on disk, whole, with its last good copy, and the
// folder synced once per batch.
TEST_F(SaveWriterTest, TheEndLeavesEverySaveOnDisk) {
  std::string text;
  const std::vector<std::string> files = {"ap.txt", "rfm.txt", "scores.txt", "levels/level001.lvl_d"};
  for (const std::string& file : files) ReadSave(file, text);
  int syncs = 0;
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step == Store::SaveStep::Write) gate.Pass();
    if (step == Store::SaveStep::SyncFolder) ++syncs;
    return true;
  });
  WriteSaveText("ap.txt", Value(1));
  gate.WaitReached(1);
  {
    const SaveBatch batch;
    for (size_t i = 0; i < files.size(); ++i) WriteSaveText(files[i], Value(10 + (int)i));
  }
  EXPECT_EQ(ValueOnDisk("scores.txt"), -1);
  gate.Open();
  FinishSaves();
  EXPECT_EQ(Lines("Cannot write"), 0);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(ValueOnDisk(files[i]), 10 + (int)i);
    EXPECT_EQ(ValueOnDisk(files[i] + ".prev"), 10 + (int)i);
  }
  EXPECT_EQ(syncs, 3);  // the first save's folder, then the batch's two (the save folder, "levels")
  for (const auto& entry : fs::recursive_directory_iterator(root / "save"))
    EXPECT_FALSE(Store::IsSaveTempName(entry.path().filename().string())) << entry.path();
  // After the end, saves are written at once.
  WriteSaveText("ap.txt", Value(99));
  EXPECT_EQ(ValueOnDisk("ap.txt"), 99);
}

}  // namespace
