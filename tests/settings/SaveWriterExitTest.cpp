// An exit() that the game's loop never reaches (Xlib's when the display is lost, a library's)
// still lets the save writer finish what was queued, with what it uses standing until it ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "../common/SaveFolderFixture.h"
#include "game/core/settings/SaveFile.h"

namespace {

std::atomic<bool> g_exiting{false};

using SaveWriterExitTest = SaveFolderFixture;

TEST_F(SaveWriterExitTest, AnExitWaitsForTheQueuedSaves) {
  std::string text;
  ReadSave("ap.txt", text);  // a first run: its saves start the last good copy
  EXPECT_EXIT(
      {
        StartSaveWriter();
        // The writer holds its first save until the process is ending; then its disk is slow, so
        // that an exit which does not wait for it ends the process first.
        Store::SetSaveFaultHook([](Store::SaveStep step) {
          while (step == Store::SaveStep::Write && !g_exiting) std::this_thread::yield();
          if (step == Store::SaveStep::Rename) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          return true;
        });
        WriteSaveText("ap.txt", "Value=7\n");
        WriteSaveText("rfm.txt", "Value=8\n");
        std::atexit([] { g_exiting = true; });  // registered last: the first thing exit() does
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadPlain("ap.txt").rfind("Value=7\n", 0), 0u);
  EXPECT_EQ(ReadPlain("ap.txt.prev").rfind("Value=7\n", 0), 0u);
  EXPECT_EQ(ReadPlain("rfm.txt").rfind("Value=8\n", 0), 0u);
  for (const auto& entry : std::filesystem::directory_iterator(root / "save"))
    EXPECT_FALSE(Store::IsSaveTempName(entry.path().filename().string())) << entry.path();
}

}  // namespace
