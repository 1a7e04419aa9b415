// One running copy per save folder: the lock on the folder (and on "game.lock" for older copies),
// what a second copy finds, what a holder's end leaves, and what is never followed or waited on
// at the file's name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../common/TestTemp.h"
#include "Platform/SaveFolderLock.h"

namespace fs = std::filesystem;

namespace {

class SaveFolderLockTest : public ::testing::Test {
 protected:
  std::string folder;  // ends with "/"
  void SetUp() override {
    std::string made = TestTempTemplate("pq_lock_");
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    folder = made + "/";
  }
  void TearDown() override {
    ReleaseSaveFolderLock();
    fs::remove_all(folder);
  }

  // What a second copy of the game, another process, finds.
  SaveFolderLock TakeInAnotherProcess() {
    const pid_t child = fork();
    if (child == 0) {
      std::string why;
      _exit((int)LockSaveFolder(folder, why));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return (SaveFolderLock)WEXITSTATUS(status);
  }

  // Every entry of the folder and the folder itself: name, size, change and modification times.
  std::string Listing() const {
    auto line = [](const std::string& path) {
      struct stat st{};
      lstat(path.c_str(), &st);
      return path + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_nsec) + " " +
             std::to_string(st.st_mtim.tv_sec) + " " + std::to_string(st.st_ctim.tv_nsec) + "\n";
    };
    std::string out = line(folder);
    for (const auto& e : fs::directory_iterator(folder)) out += line(e.path().string());
    return out;
  }
};

TEST_F(SaveFolderLockTest, OneHolderASecondCopyFindsItInUseAndChangesNothing) {
  std::string why;
  ASSERT_EQ(LockSaveFolder(folder, why), SaveFolderLock::Held) << why;
  EXPECT_TRUE(fs::is_regular_file(folder + kSaveFolderLockName));
  EXPECT_EQ(fs::file_size(folder + kSaveFolderLockName), 0u);
  const std::string before = Listing();
  EXPECT_EQ(TakeInAnotherProcess(), SaveFolderLock::InUse);
  EXPECT_EQ(LockSaveFolder(folder, why), SaveFolderLock::InUse);  // another open of it, in this process too
  EXPECT_EQ(Listing(), before);
  // Kept off helper processes: the lock's file is closed on exec.
  bool seen = false;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec).string() != folder + kSaveFolderLockName) continue;
    seen = true;
    EXPECT_NE(fcntl(std::stoi(e.path().filename().string()), F_GETFD) & FD_CLOEXEC, 0);
  }
  EXPECT_TRUE(seen);
}

// The kernel lets the lock go with the process that held it, however it ended: no stale lock.
TEST_F(SaveFolderLockTest, AHolderKilledLeavesTheLockFree) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    std::string why;
    const char held = LockSaveFolder(folder, why) == SaveFolderLock::Held ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  ASSERT_EQ(held, 'y');
  std::string why;
  EXPECT_EQ(LockSaveFolder(folder, why), SaveFolderLock::InUse);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(LockSaveFolder(folder, why), SaveFolderLock::Held) << why;
}

// The folder itself is locked: nothing standing at "game.lock" turns the lock off, and no file
// deleted lets a second copy in. What stands there is never followed nor waited on, and is said
// (older copies, which lock only that file, are not kept out by it).
TEST_F(SaveFolderLockTest, NothingAtTheFilesNameNorItsRemovalLetsASecondCopyIn) {
  const std::string lock = folder + kSaveFolderLockName, outside = folder + "outside";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"a link to a file", [&] { std::ofstream(outside) << "keep"; fs::create_symlink(outside, lock); }, "a link"},
      {"a dangling link", [&] { fs::create_symlink(outside, lock); }, "a link"},
      {"a fifo", [&] { mkfifo(lock.c_str(), 0600); }, "a fifo"},
      {"a folder", [&] { fs::create_directory(lock); }, "a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReleaseSaveFolderLock();
    fs::remove_all(lock);
    fs::remove(outside);
    c.make();
    std::string why;
    EXPECT_EQ(LockSaveFolder(folder, why), SaveFolderLock::Held);
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_EQ(TakeInAnotherProcess(), SaveFolderLock::InUse);
    if (fs::exists(outside)) {  // a link followed would have made it, or emptied it
      std::ifstream in(outside);
      std::string text;
      in >> text;
      EXPECT_EQ(text, "keep");
    }
  }
  // The file deleted under a holder: a second copy makes a new one, and still finds the folder held.
  ReleaseSaveFolderLock();
  fs::remove_all(lock);
  std::string why;
  ASSERT_EQ(LockSaveFolder(folder, why), SaveFolderLock::Held) << why;
  EXPECT_TRUE(why.empty()) << why;
  fs::remove(lock);
  EXPECT_EQ(TakeInAnotherProcess(), SaveFolderLock::InUse);
  EXPECT_FALSE(fs::exists(lock));  // turned away before it made anything
}

// An older copy locks only "game.lock": a copy started beside it finds it, and keeps nothing.
TEST_F(SaveFolderLockTest, AnOlderCopyHoldingOnlyTheFileKeepsANewOneOut) {
  const int old = open((folder + kSaveFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(old, 0);
  ASSERT_EQ(flock(old, LOCK_EX | LOCK_NB), 0);
  std::string why;
  EXPECT_EQ(LockSaveFolder(folder, why), SaveFolderLock::InUse);
  close(old);
  EXPECT_EQ(TakeInAnotherProcess(), SaveFolderLock::Held);  // the refused copy let the folder go
}

}  // namespace
