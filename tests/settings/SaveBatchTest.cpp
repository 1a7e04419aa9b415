// Saves made together (a level's end) land as one: a kill at any moment of their writing leaves,
// once the next start has run, every file of the batch new or every one old; a failure before
// their renames leaves all of them old, and all owe a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFile.h"

namespace fs = std::filesystem;

namespace {

class SaveBatchTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    for (const std::string& file : files) Store::AddSaveName(file);  // as their owners do
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    FinishSaves();
    SetLogCapture(nullptr);
    SaveFolder() = (root / "save").string() + "/";
    SaveFolderFixture::TearDown();
  }
  static std::string Value(int n) { return "Value=" + std::to_string(n) + "\n"; }
  // "Value=N" of a save in `folder`; -1 when there is none.
  static int ValueIn(const fs::path& folder, const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    XorScramble(text);
    const size_t at = text.find("Value=");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 6));
  }
  // What a kill leaves: the save folder as it stands now, copied.
  void Snapshot() {
    const fs::path to = root / "kills" / std::to_string(snapshots.size());
    fs::create_directories(to);
    fs::copy(root / "save", to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    snapshots.push_back(to);
  }

  const std::vector<std::string> files = {"settings.txt", "scores.txt", "players.txt", "statistics.txt", "ap.txt"};
  std::vector<fs::path> snapshots;
  std::vector<std::string> log;
};

// A win's five files saved in one batch, with a copy of the folder taken at every step of the
// writer (each temporary file, the record, each rename, the folder sync, the record's removal):
// a start on each copy finds the five files all old or all new, their last good copies the same,
// and no temporary file or record left. Before the batch landed as one, a kill between two
// renames left the score saved and the stars not, for good.
TEST_F(SaveBatchTest, AKillAtAnyMomentLeavesTheBatchAllNewOrAllOld) {
  for (const bool writer : {true, false}) {
    SCOPED_TRACE(writer ? "through the writer thread" : "at once");
    fs::remove_all(root / "kills");
    fs::remove_all(root / "save");
    fs::create_directories(root / "save");
    snapshots.clear();
    SaveFolder() = (root / "save").string() + "/";
    GetStore().Init();
    ResetSaveFileState();
    if (writer) StartSaveWriter();
    std::string text;
    for (const std::string& file : files) {
      ReadSave(file, text);  // a first run: each file's saves keep its last good copy
      WriteSaveText(file, Value(1));
    }
    ASSERT_TRUE(WaitForSave("ap.txt"));
    Store::SetSaveFaultHook([this](Store::SaveStep) {
      Snapshot();
      return true;
    });
    {
      const SaveBatch batch(BatchOf::LevelResult);
      for (const std::string& file : files) WriteSaveText(file, Value(2));
    }
    ASSERT_TRUE(WaitForSave("ap.txt"));
    Store::SetSaveFaultHook(nullptr);
    if (writer) FinishSaves();
    Snapshot();
    ASSERT_GE(snapshots.size(), files.size() * 2);

    std::map<int, int> outcomes;  // the value found -> the number of kills that left it
    for (const fs::path& kill : snapshots) {
      SCOPED_TRACE("kill at step " + kill.filename().string());
      SaveFolder() = kill.string() + "/";
      GetStore().Init();  // the next start
      ResetSaveFileState();
      const int first = ValueIn(kill, files[0]);
      for (const std::string& file : files) {
        EXPECT_EQ(ValueIn(kill, file), first) << file;
        EXPECT_EQ(ValueIn(kill, file + ".prev"), first) << file << ".prev";
      }
      ++outcomes[first];
      for (const auto& item : fs::directory_iterator(kill)) {
        EXPECT_FALSE(Store::IsSaveTempName(item.path().filename().string())) << item.path();
        EXPECT_NE(item.path().filename(), "saves.batch");
      }
    }
    EXPECT_GT(outcomes[1], 0);
    EXPECT_GT(outcomes[2], 1);  // the kills after the record, completed at the start
    EXPECT_EQ(outcomes[1] + outcomes[2], (int)snapshots.size());
  }
}

// A batch whose files cannot all be written (the disk full at its third file) renames none of
// them: every file stays as it was, and every one owes a save, made again once it can land.
TEST_F(SaveBatchTest, AFailureBeforeTheRenamesLeavesEveryFileOld) {
  std::string text;
  for (const std::string& file : files) {
    ReadSave(file, text);
    WriteSaveText(file, Value(1));
  }
  int written = 0;
  bool full = true;
  Store::SetSaveFaultHook([&](Store::SaveStep step) { return !(full && step == Store::SaveStep::Write && ++written == 3); });
  {
    const SaveBatch batch(BatchOf::LevelResult);
    for (const std::string& file : files) WriteSaveText(file, [] { return Value(2); });
  }
  for (const std::string& file : files) EXPECT_EQ(ValueIn(root / "save", file), 1) << file;
  EXPECT_EQ(OwedSaves().size(), files.size());
  for (const auto& item : fs::directory_iterator(root / "save"))
    EXPECT_FALSE(Store::IsSaveTempName(item.path().filename().string())) << item.path();
  full = false;
  MakeOwedSaves();
  for (const std::string& file : files) EXPECT_EQ(ValueIn(root / "save", file), 2) << file;
  EXPECT_TRUE(OwedSaves().empty());
}

}  // namespace
