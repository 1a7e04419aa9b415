// Saves where something goes wrong: a run with no save folder, owed saves made again on a full
// disk, a newer save landing while the index is checked, an empty save file, the closing line of
// saves that never landed, and the temporary file a child process must not inherit.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "../common/TestGate.h"
#include "Engine/Font/Font.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/settings/SaveFile.h"

namespace fs = std::filesystem;

namespace {
// The main thread's look at the disk for one path, held: the first time it finds nothing there,
// `g_onMissing` runs before the look returns (a save landing in between).
std::atomic<bool> g_armed{false};
std::string g_heldPath;
std::thread::id g_heldThread;
std::function<void()> g_onMissing;
}  // namespace

extern "C" int lstat(const char* __restrict path, struct stat* __restrict st) noexcept {
  using Real = int (*)(const char*, struct stat*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "lstat"));
  const int result = real(path, st);
  if (result != 0 && g_armed && std::this_thread::get_id() == g_heldThread && g_heldPath == path) {
    g_armed = false;
    g_onMissing();
  }
  return result;
}

namespace {

class SaveFaultsTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    gate.Open();
    FinishSaves();
    g_armed = false;
    SetLogCapture(nullptr);
    SetMessageBoxHandler(nullptr);
    SaveFolderFixture::TearDown();
  }
  int Lines(const std::string& part) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // Each file's first save fails at its write while `full`; counts the writes tried.
  void FullDisk(const bool& full) {
    Store::SetSaveFaultHook([this, &full](Store::SaveStep step) {
      if (step == Store::SaveStep::Write) ++writes;
      return !full || step != Store::SaveStep::Write;
    });
  }
  static std::string Value(int n) { return "Value=" + std::to_string(n) + "\n"; }

  Gate gate;
  std::vector<std::string> log;
};

// Neither HOME nor XDG_DATA_HOME, and no safe fallback: the run saves nothing. No save is tried,
// none is owed, nothing tells the player again that saving failed (the start said it once).
TEST_F(SaveFaultsTest, ARunWithoutASaveFolderSavesNothing) {
  const fs::path cwd = fs::current_path();
  fs::current_path(root);  // a save written anyway would land beside the run, found below
  SaveFolder().clear();
  GetStore().Init();
  ResetSaveFileState();
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](const std::string&, const std::string& text) { shown.push_back(text); });
  const bool fontsWere = FontsLoaded;
  FontsLoaded = true;
  std::string text;
  ReadSave("settings.txt", text);
  for (int i = 0; i < 3; ++i) {
    WriteSaveText("settings.txt", [i] { return Value(i); });
    const SaveBatch result(BatchOf::LevelResult);
    WriteSaveText("scores.txt", Value(i));
    WriteSaveText("ap.txt", Value(i));
  }
  MakeOwedSaves();
  CollectSaveFailures();
  ShowPendingSaveNotice();
  FontsLoaded = fontsWere;
  fs::current_path(cwd);
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(OwedSaves().empty());
  EXPECT_FALSE(SaveWriteFailed());
  EXPECT_TRUE(shown.empty()) << shown[0];
  EXPECT_EQ(Lines("Cannot write"), 0);
  EXPECT_FALSE(fs::exists(root / "settings.txt"));
  EXPECT_FALSE(fs::exists(root / "scores.txt"));
}

// On a full disk the files owed are made again once per batch, at its end, and once a frame at
// most: a level's end of N files makes about 2N writes, not N²/2.
TEST_F(SaveFaultsTest, OwedSavesAreMadeAgainOncePerBatchAndPerFrame) {
  const std::vector<std::string> files = {"settings.txt", "scores.txt", "ap.txt", "rfm.txt", "statistics.txt",
                                          "players.txt", "alchemylog.txt", "levels/level001.lvl_d"};
  std::string text;
  for (const std::string& file : files) ReadSave(file, text);
  bool full = true;
  FullDisk(full);
  {
    const SaveBatch result(BatchOf::LevelResult);
    for (const std::string& file : files) WriteSaveText(file, [] { return Value(1); });
  }
  // The batch lands as one: its first file that cannot be written ends it, and every file owes.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Lines("Cannot write"), (int)files.size());
  EXPECT_EQ(OwedSaves().size(), files.size());

  // Three saves in one frame: the first makes the others owed again, the next two only their own.
  CollectSaveFailures();
  writes = 0;
  for (int i = 0; i < 3; ++i) WriteSaveText(files[(size_t)i], [] { return Value(2); });
  EXPECT_EQ(writes, (int)files.size() + 2);

  // The next frame, with space back: one save makes every owed file again, and all land.
  CollectSaveFailures();
  full = false;
  writes = 0;
  WriteSaveText("settings.txt", [] { return Value(3); });
  EXPECT_EQ(writes, (int)files.size());
  EXPECT_TRUE(OwedSaves().empty());
  EXPECT_EQ(Lines("Every save is written again"), 1);
}

// A first save that failed leaves its file to be checked in the index; a newer save of it that
// lands while the check looks at the disk keeps the file listed.
TEST_F(SaveFaultsTest, ANewerSaveLandingDuringTheIndexCheckStaysListed) {
  StartSaveWriter();
  std::string text;
  ReadSave("ap.txt", text);
  int fileWrites = 0;
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step != Store::SaveStep::Write) return true;
    if (++fileWrites == 1) return false;  // the first save fails
    gate.Pass();                          // the newer one waits at its write
    return true;
  });
  // Through the store alone, so that nothing takes the results before the check below.
  Store& store = GetStore();
  ASSERT_TRUE(store.QueueSave(store.SaveRoot(), "ap.txt", Store::EncodeText(WithChecksum(Value(1)), true), "", true));
  Store::WaitForSaves();  // failed; not told yet
  ASSERT_TRUE(store.QueueSave(store.SaveRoot(), "ap.txt", Store::EncodeText(WithChecksum(Value(2)), true), "", true));
  gate.WaitReached(1);
  g_heldPath = store.Find("ap.txt")->FullPath();
  g_heldThread = std::this_thread::get_id();
  g_onMissing = [this] {
    gate.Open();
    Store::WaitForSaves();
  };
  g_armed = true;
  const std::vector<Store::SaveResult> results = store.TakeSaveResults();
  g_armed = false;
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].landed);
  gate.Open();
  Store::WaitForSaves();
  store.TakeSaveResults();
  EXPECT_NE(store.Find("ap.txt"), nullptr) << "the newer save was dropped from the index";
  ASSERT_EQ(ReadSave("ap.txt", text), SaveRead::Read);
  EXPECT_EQ(text, Value(2));
}

// An empty file where a save belongs, with no last good save beside it, is damage said as such:
// a line, the file kept aside, the defaults used.
TEST_F(SaveFaultsTest, AnEmptySaveWithoutItsLastGoodCopyIsSaid) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide text" : "text");
    const std::string name = wide ? "players.txt" : "settings.txt";
    std::ofstream(SavePath(name), std::ios::binary).flush();  // zero bytes
    GetStore().Init();
    ResetSaveFileState();
    log.clear();
    int reads = 0;
    const SaveLoad loaded =
        wide ? LoadSaveW(name, [&](const WString&, std::string&) { ++reads; return TextRead::Whole; })
             : LoadSave(name, [&](const std::string&, std::string&) { ++reads; return TextRead::Whole; });
    EXPECT_EQ(loaded, SaveLoad::Damaged);
    EXPECT_EQ(Lines(name + " is empty"), 1);
    EXPECT_TRUE(fs::exists(SavePath(name + ".bad")));
    EXPECT_EQ(reads, 1);  // the defaults
  }
}

// A quit whose saves still fail says in its last line which files could not be written.
TEST_F(SaveFaultsTest, TheEndNamesTheSavesThatNeverLanded) {
  std::string text;
  for (const char* name : {"settings.txt", "ap.txt", "rfm.txt"}) ReadSave(name, text);
  bool full = true;
  FullDisk(full);
  WriteSaveText("settings.txt", Value(1));
  WriteSaveText("rfm.txt", Value(1));
  full = false;
  WriteSaveText("ap.txt", Value(1));
  full = true;
  MakeOwedSaves();
  FinishSaves();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Not saved at the end: rfm.txt, settings.txt could not be written\n");
  // Once every save landed, no such line.
  full = false;
  log.clear();
  MakeOwedSaves();
  FinishSaves();
  EXPECT_EQ(Lines("Not saved at the end"), 0);
}

// A file whose owner registered how it is made: a failed save given as a text is made again from
// the owner's state then; one given its own maker, from that maker.
TEST_F(SaveFaultsTest, AFailedSaveOfARegisteredFileIsMadeFromItsOwner) {
  static int ownerValue = 0;
  static const bool registered = RegisterSaveMaker("owned.txt", [] { return Value(ownerValue); });
  ASSERT_TRUE(registered);
  std::string text;
  ReadSave("owned.txt", text);
  ReadSave("other.txt", text);
  bool full = true;
  FullDisk(full);
  ownerValue = 1;
  EXPECT_FALSE(WriteSaveText("owned.txt", Value(ownerValue)));
  ownerValue = 2;  // changed with no save of its own
  full = false;
  CollectSaveFailures();
  WriteSaveText("other.txt", Value(0));
  EXPECT_EQ(ReadPlain("owned.txt").rfind(Value(2), 0), 0u) << ReadPlain("owned.txt");

  full = true;
  EXPECT_FALSE(WriteSaveText("owned.txt", [] { return Value(9); }));
  full = false;
  CollectSaveFailures();
  WriteSaveText("other.txt", Value(0));
  EXPECT_EQ(ReadPlain("owned.txt").rfind(Value(9), 0), 0u) << ReadPlain("owned.txt");
  EXPECT_TRUE(OwedSaves().empty());
}

// The temporary file of a save is closed in a child process started while it is open.
TEST_F(SaveFaultsTest, TheTemporaryFileOfASaveIsClosedOnExec) {
  std::string text;
  ReadSave("ap.txt", text);
  int checked = 0;
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step != Store::SaveStep::Write) return true;
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* e = fds ? readdir(fds) : nullptr) {
      char target[4096] = {0};
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      if (readlink(link.c_str(), target, sizeof target - 1) <= 0) continue;
      if (!Store::IsSaveTempName(fs::path(target).filename().string())) continue;
      ++checked;
      EXPECT_TRUE(fcntl(std::atoi(e->d_name), F_GETFD) & FD_CLOEXEC) << target;
    }
    if (fds) closedir(fds);
    return true;
  });
  WriteSaveText("ap.txt", Value(1));
  EXPECT_EQ(checked, 1);
}

// A save that is a link whose file went away during play (a synced folder unmounted, or the file
// alone removed) keeps the link: the save is owed and said as for an unwritable folder, and lands
// through the link once the file's folder is back.
TEST_F(SaveFaultsTest, ASaveLinkWhoseFileVanishedKeepsTheLink) {
  for (const bool folderGone : {true, false}) {
    SCOPED_TRACE(folderGone ? "its folder gone" : "the file gone");
    const fs::path synced = root / "synced", away = root / "away";
    fs::remove_all(synced);
    fs::remove_all(away);
    fs::remove(SavePath("ap.txt"));
    fs::create_directories(synced);
    std::string bytes = WithChecksum(Value(1));
    XorScramble(bytes);
    std::ofstream(synced / "ap.txt", std::ios::binary) << bytes;
    fs::create_symlink(synced / "ap.txt", SavePath("ap.txt"));
    GetStore().Init();
    ResetSaveFileState();
    std::string text;
    ASSERT_EQ(ReadSave("ap.txt", text), SaveRead::Read);
    log.clear();
    if (folderGone) {
      fs::rename(synced, away);
    } else {
      fs::create_directories(away);
      fs::rename(synced / "ap.txt", away / "ap.txt");
    }
    EXPECT_FALSE(WriteSaveText("ap.txt", Value(2)));
    EXPECT_TRUE(fs::is_symlink(SavePath("ap.txt")));
    EXPECT_EQ(OwedSaves(), std::vector<std::string>{"ap.txt"});
    EXPECT_TRUE(SaveWriteFailed());
    EXPECT_EQ(Lines("ap.txt is a link to nothing: not saved, the link is kept"), 1);
    if (folderGone) fs::rename(away, synced);
    else fs::rename(away / "ap.txt", synced / "ap.txt");
    CollectSaveFailures();
    MakeOwedSaves();
    EXPECT_TRUE(OwedSaves().empty());
    EXPECT_TRUE(fs::is_symlink(SavePath("ap.txt")));
    std::ifstream in(synced / "ap.txt", std::ios::binary);
    std::string saved(std::istreambuf_iterator<char>(in), {});
    XorScramble(saved);
    EXPECT_EQ(saved.rfind(Value(2), 0), 0u) << saved;
  }
}

}  // namespace
