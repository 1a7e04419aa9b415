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
#include "Engine/Font/Font.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/settings/SaveFile.h"

namespace fs = std::filesystem;

namespace {

// Holds the writer at a step of a save until the test lets it go.
class Gate {
 public:
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++reached_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void WaitReached(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return reached_ >= count; });
  }
  void Open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int reached_ = 0;
  bool open_ = false;
};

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
  WriteSaveText("ap.txt", Value(2));
  FinishSaves();
  ShowPendingSaveNotice();
  ShowPendingSaveNotice();
  FontsLoaded = fontsWere;
  EXPECT_EQ(Lines("Cannot write scores.txt"), 2);
  EXPECT_EQ(Lines("Cannot write ap.txt"), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], UnwritableSaveTitle());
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
