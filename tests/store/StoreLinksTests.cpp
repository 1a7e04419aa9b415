// A save that is a link is written through it one step and no further, and only into a folder
// of the player's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Store/Store.h"
#include "Platform/Log.h"
#include "StoreFixture.h"

namespace fs = std::filesystem;

namespace {

class StoreLinksTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    StoreFixture::TearDown();
  }
  int Lines(const std::string& part) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> log;
};

// The player links settings.txt into a folder; someone who can write there points the name at
// another of the player's files. The save replaces what stands at the name the player's link
// gives, and never writes through a second link.
TEST_F(StoreLinksTest, ASaveFollowsTheLinkInTheSaveFolderOneStepOnly) {
  Put("home/.bashrc", "the player's shell");
  fs::create_directories(root_ + "/shared");
  fs::create_symlink(root_ + "/home/.bashrc", root_ + "/shared/settings.txt");
  fs::create_symlink("../shared/settings.txt", root_ + "/save/settings.txt");  // relative, as ln -s makes it
  Store& store = Init();
  EXPECT_TRUE(store.WriteText(store.SaveRoot(), "settings.txt", "saved", false));
  EXPECT_EQ(Get("home/.bashrc"), "the player's shell");
  EXPECT_FALSE(fs::is_symlink(root_ + "/shared/settings.txt"));
  EXPECT_EQ(Get("shared/settings.txt"), "saved");
  EXPECT_TRUE(fs::is_symlink(root_ + "/save/settings.txt"));
  for (const auto& item : fs::directory_iterator(root_ + "/shared"))
    EXPECT_FALSE(Store::IsSaveTempName(item.path().filename().string())) << item.path();
}

// A link into a folder others may write (unless sticky) or that another user owns is refused and
// said; the file there and the link stay as they were.
TEST_F(StoreLinksTest, ALinkIntoAFolderOfOthersIsRefused) {
  struct Case {
    const char* name;
    mode_t mode;
    bool otherOwner;
    const char* why;  // empty: saved through
  };
  const std::vector<Case> cases = {
      {"mine", 0755, false, ""},
      {"sticky", 01777, false, ""},
      {"open", 0777, false, "which other users can write"},
      {"group", 0775, false, "which other users can write"},
      {"theirs", 0755, true, "which belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherOwner && geteuid() != 0) continue;  // only root can hand a folder to another user
    const std::string folder = root_ + "/" + c.name;
    Put(std::string(c.name) + "/ap.txt", "old");
    fs::remove(root_ + "/save/ap.txt");
    fs::create_symlink(folder + "/ap.txt", root_ + "/save/ap.txt");
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    Store& store = Init();
    log.clear();
    const bool refused = *c.why != '\0';
    EXPECT_EQ(store.WriteText(store.SaveRoot(), "ap.txt", "new", false), !refused);
    EXPECT_EQ(Get(std::string(c.name) + "/ap.txt"), refused ? "old" : "new");
    EXPECT_TRUE(fs::is_symlink(root_ + "/save/ap.txt"));
    EXPECT_EQ(Lines("ap.txt is a link into " + folder + ", " + c.why), refused ? 1 : 0);
    chmod(folder.c_str(), 0755);
  }
}

}  // namespace
