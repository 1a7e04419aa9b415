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
  void Snapshot(const fs::path& from = fs::path()) {
    const fs::path to = root / "kills" / std::to_string(snapshots.size());
    fs::create_directories(to);
    fs::copy(from.empty() ? root / "save" : from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    snapshots.push_back(to);
  }

  int Lines(const std::string& part) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // A fresh save folder at `folder` whose files were saved once, each with "Value=1".
  void SavedOnce(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    SaveFolder() = folder.string() + "/";
    GetStore().Init();
    ResetSaveFileState();
    std::string text;
    for (const std::string& file : files) {
      ReadSave(file, text);
      WriteSaveText(file, Value(1));
    }
  }
  void SaveAllAs(int n) {
    const SaveBatch batch(BatchOf::LevelResult);
    for (const std::string& file : files) WriteSaveText(file, Value(n));
  }
  // A scrambled save text with its checksum line, as a file holds it.
  static std::string Sealed(int n) {
    std::string bytes = WithChecksum(Value(n));
    XorScramble(bytes);
    return bytes;
  }
  static void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

// A rename that fails in the middle of a batch (an I/O error, a read-only remount) keeps the
// batch's record and what is left to rename: a kill then is completed by the next start, and the
// run itself completes it before its next save or read, so the batch never stays half new.
TEST_F(SaveBatchTest, ARenameFailingMidBatchIsCompletedBeforeAnythingElse) {
  for (const std::string then : {"a start", "the next save", "a read"}) {
    SCOPED_TRACE(then);
    fs::remove_all(root / "kills");
    snapshots.clear();
    SavedOnce(root / "save");
    int renames = 0;
    Store::SetSaveFaultHook([&](Store::SaveStep step) { return !(step == Store::SaveStep::Rename && ++renames == 3); });
    SaveAllAs(2);
    Store::SetSaveFaultHook(nullptr);
    EXPECT_EQ(ValueIn(root / "save", files[2]), 1);
    EXPECT_TRUE(fs::exists(root / "save" / "saves.batch")) << "the record went with a file of it not landed";
    fs::path folder = root / "save";
    log.clear();
    std::string text;
    if (then == "a start") {
      Snapshot();  // a kill now
      folder = snapshots.back();
      SaveFolder() = folder.string() + "/";
      // This run's own retry kept out: the start alone completes the copy.
      Store::SetSaveFaultHook([](Store::SaveStep step) { return step != Store::SaveStep::Rename; });
      GetStore().Init();
      Store::SetSaveFaultHook(nullptr);
    } else if (then == "the next save") {
      WriteSaveText("rfm.txt", Value(7));
    } else {
      ReadSave(files[0], text);
    }
    for (const std::string& file : files) EXPECT_EQ(ValueIn(folder, file), 2) << file;
    EXPECT_EQ(Lines("Store: completed the saves of a batch"), 1);
    EXPECT_FALSE(fs::exists(folder / "saves.batch"));
    for (const auto& item : fs::directory_iterator(folder))
      EXPECT_FALSE(Store::IsSaveTempName(item.path().filename().string())) << item.path();
    SaveFolder() = (root / "save").string() + "/";
  }
}

// The record is the game's, but a start checks what it names: a rename lands only on one of the
// game's saves in the save folder (never through a folder that is a link) or on the file one of
// their links names. A record an older version wrote (its lines bare) still completes.
TEST_F(SaveBatchTest, ABatchRecordRenamesOnlyOntoTheGamesSaves) {
  Store::AddSaveName("levels/*.lvl_d");
  const fs::path save = root / "save", elsewhere = root / "elsewhere", linked = root / "linked";
  Put(elsewhere / "victim.txt", "victim");
  Put(elsewhere / "victim.txt.saving-AAAAAA", "planted");
  fs::create_directory_symlink(elsewhere, save / "levels");
  Put(elsewhere / "level001.lvl_d", "theirs");
  Put(elsewhere / "level001.lvl_d.saving-BBBBBB", "planted");
  Put(save / "notes.txt", "mine");
  Put(save / "notes.txt.saving-CCCCCC", "planted");
  Put(save / "ap.txt", Sealed(1));
  Put(save / "ap.txt.saving-DDDDDD", Sealed(2));
  Put(linked / "settings.txt", Sealed(1));
  Put(linked / "settings.txt.saving-EEEEEE", Sealed(2));
  fs::create_symlink(linked / "settings.txt", save / "settings.txt");
  Put(save / "kept" / "scores.txt", Sealed(1));  // a link's file in the save folder itself
  Put(save / "kept" / "scores.txt.saving-FFFFFF", Sealed(2));
  fs::create_symlink("kept/scores.txt", save / "scores.txt");
  std::string record = "pebblequest save batch\n";
  for (const auto& [temp, target] : std::vector<std::pair<std::string, std::string>>{
           {(elsewhere / "victim.txt.saving-AAAAAA").string(), (elsewhere / "victim.txt").string()},
           {"levels/level001.lvl_d.saving-BBBBBB", "levels/level001.lvl_d"},
           {"notes.txt.saving-CCCCCC", "notes.txt"},
           {"ap.txt.saving-DDDDDD", "ap.txt"},
           {(linked / "settings.txt.saving-EEEEEE").string(), (linked / "settings.txt").string()},
           {"kept/scores.txt.saving-FFFFFF", "kept/scores.txt"}})
    record += temp + "\t" + target + "\n";
  uint32_t sum = 2166136261u;  // FNV-1a, as the record is sealed
  for (unsigned char c : record) sum = (sum ^ c) * 16777619u;
  Put(save / "saves.batch", record + "end " + std::to_string(sum) + "\n");
  GetStore().Init();
  EXPECT_EQ(Get(elsewhere / "victim.txt"), "victim");
  EXPECT_EQ(Get(elsewhere / "level001.lvl_d"), "theirs");
  EXPECT_EQ(Get(save / "notes.txt"), "mine");
  EXPECT_EQ(ValueIn(save, "ap.txt"), 2);
  EXPECT_EQ(ValueIn(linked, "settings.txt"), 2);
  EXPECT_EQ(ValueIn(save / "kept", "scores.txt"), 2);
  EXPECT_TRUE(fs::is_symlink(save / "settings.txt"));
  EXPECT_EQ(Lines("which is none of the game's saves"), 3);
  EXPECT_FALSE(fs::exists(save / "saves.batch"));
}

// Something other than a file at the record's name (a folder "saves.batch", there at the start
// or made during play) is set aside and said, and the batches land as before.
TEST_F(SaveBatchTest, AFolderAtTheRecordsNameIsSetAside) {
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "at the start" : "during play");
    const fs::path save = root / "save";
    fs::remove_all(save);
    if (atStart) Put(save / "saves.batch" / "note.txt", "x");
    log.clear();
    GetStore().Init();
    ResetSaveFileState();
    std::string text;
    for (const std::string& file : files) ReadSave(file, text);
    if (!atStart) Put(save / "saves.batch" / "note.txt", "x");
    SaveAllAs(2);
    for (const std::string& file : files) EXPECT_EQ(ValueIn(save, file), 2) << file;
    EXPECT_TRUE(OwedSaves().empty());
    EXPECT_TRUE(fs::is_directory(save / "saves.batch.bad"));
    EXPECT_FALSE(fs::exists(save / "saves.batch"));
    EXPECT_EQ(Lines("saves.batch is a folder where the record of saves made together belongs; kept as saves.batch.bad"), 1);
    EXPECT_EQ(Lines("removed"), 0);
  }
}

// A save folder whose path holds a tab or a newline takes a batch as any other; so does a file a
// save's link names there, through the record a kill leaves.
TEST_F(SaveBatchTest, ABatchLandsWhateverThePathsHold) {
  for (const std::string odd : {"\t", "\n"}) {
    SCOPED_TRACE(odd == "\t" ? "a tab" : "a newline");
    const fs::path save = root / ("sa" + odd + "ve"), linked = root / ("dot" + odd + "files");
    Put(linked / "settings.txt", Sealed(1));
    SavedOnce(save);
    fs::remove(save / "settings.txt");
    fs::create_symlink(linked / "settings.txt", save / "settings.txt");
    SaveAllAs(2);
    for (const std::string& file : files) EXPECT_EQ(ValueIn(save, file), 2) << file;
    EXPECT_EQ(ValueIn(linked, "settings.txt"), 2);
    EXPECT_TRUE(OwedSaves().empty());
    // A kill once the record is written: every rename still to do, completed by the next start.
    fs::remove_all(root / "kills");
    snapshots.clear();
    Store::SetSaveFaultHook([this, save](Store::SaveStep step) {
      if (step == Store::SaveStep::Rename && snapshots.empty()) Snapshot(save);
      return step != Store::SaveStep::Rename;
    });
    SaveAllAs(3);
    ASSERT_EQ(snapshots.size(), 1u);
    SaveFolder() = snapshots[0].string() + "/";
    GetStore().Init();
    Store::SetSaveFaultHook(nullptr);
    for (const std::string& file : files) EXPECT_EQ(ValueIn(snapshots[0], file), 3) << file;
    EXPECT_EQ(ValueIn(linked, "settings.txt"), 3);
    SaveFolder() = save.string() + "/";
    GetStore().Init();
  }
}

}  // namespace
