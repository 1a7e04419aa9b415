/*
 * Gives each test its own temporary data and save folders, re-initialises the store and save-file
 * state on them, and drives the clock from the fixture's now. A save fault hook counts write
 * steps. TearDown undoes each step, restoring the saved folders before the store is
 * re-initialised, then deletes the temporary tree.
 */
#pragma once
// A fresh save folder (and an empty data folder) behind the store, a settable clock and a
// counter of save-file writes; everything is put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Platform/Clock.h"
#include "Platform/Folders.h"
#include "game/core/settings/SaveFile.h"

class SaveFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path combines the process id with the suite and test names, so parallel processes and
    // separate tests never share a folder.
    root = std::filesystem::temp_directory_path() /
           ("pq_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left at this path by an earlier run.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "save");
    oldData = DataFolder();
    oldSave = SaveFolder();
    DataFolder() = (root / "data").string();
    SaveFolder() = (root / "save").string() + "/";
    // Re-initialised after the folders change, so the store reads the new, empty save folder.
    GetStore().Init();
    ResetSaveFileState();
    // The lambda reads now on every call, so a test can move the clock by assigning to it.
    SetClockSource([this] { return TimeOfDay{now, 0}; });
    // Returning true lets every save step go ahead, and only Write steps add to writes.
    Store::SetSaveFaultHook([this](Store::SaveStep step) {
      if (step == Store::SaveStep::Write) ++writes;
      return true;
    });
  }
  void TearDown() override {
    Store::SetSaveFaultHook(nullptr);
    SetClockSource(nullptr);
    DataFolder() = oldData;
    SaveFolder() = oldSave;
    // Re-initialised once the real folders are back, so later tests don't see the temporary one.
    GetStore().Init();
    ResetSaveFileState();
    std::filesystem::remove_all(root);
  }

  std::filesystem::path SavePath(const std::string& name) const { return root / "save" / name; }
  // A save file's text, unscrambled.
  std::string ReadPlain(const std::string& name) const {
    std::ifstream in(SavePath(name), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The same XorScramble call is used both to read and to write save files.
    XorScramble(bytes);
    return bytes;
  }
  void WritePlain(const std::string& name, const std::string& text) {
    std::string bytes = text;
    XorScramble(bytes);
    std::ofstream(SavePath(name), std::ios::binary) << bytes;
    // Re-initialised so the store picks up the file written directly to disk.
    GetStore().Init();
  }

  std::filesystem::path root;
  std::string oldData, oldSave;
  int64_t now = 1700000000;
  int writes = 0;
};
