// Files the store must not read whole or at all, names it must report, and leftovers of saves
// cut short.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "Platform/Log.h"
#include "StoreFixture.h"

namespace {

class StoreLimits : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    SetLogCapture([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    StoreFixture::TearDown();
  }
  // A sparse file of `size` bytes: no time spent writing it.
  void PutSized(const std::string& rel, off_t size) {
    Put(rel, "");
    ASSERT_EQ(truncate((root_ + "/" + rel).c_str(), size), 0);
  }
  int LinesWith(const std::string& part) const {
    return (int)std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  bool Exists(const std::string& rel) const { return access((root_ + "/" + rel).c_str(), F_OK) == 0; }

  std::vector<std::string> lines;
};

TEST_F(StoreLimits, TextsAboveTheCapAreRefusedWithOneLine) {
  PutSized("save/settings.txt", (off_t)Store::kMaxTextBytes + 1);
  PutSized("data/edge.txt", (off_t)Store::kMaxTextBytes);
  Store& store = Init();
  std::string text = "old";
  EXPECT_FALSE(store.ReadText("settings.txt", text, true));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(store.ReadText("settings.txt", text, true));
  EXPECT_EQ(LinesWith("settings.txt is larger than"), 1);
  EXPECT_EQ(store.Find("settings.txt")->lastRead, FileRead::TooLarge);
  EXPECT_TRUE(store.Find("settings.txt")->data.empty());
  // Exactly at the cap still reads.
  EXPECT_TRUE(store.ReadText("edge.txt", text, false));
  EXPECT_EQ(text.size(), Store::kMaxTextBytes);
}

TEST_F(StoreLimits, ANamedPipeIsSkippedWithoutWaiting) {
  ASSERT_EQ(mkfifo((root_ + "/save/settings.txt").c_str(), 0600), 0);
  Store& store = Init();
  std::string text;
  int count = 5;
  // Opening a pipe for reading would block here until someone writes to it.
  EXPECT_FALSE(store.ReadText("settings.txt", text, true));
  EXPECT_EQ(store.GetData("settings.txt", count), nullptr);
  WString wide;
  EXPECT_FALSE(store.ReadTextW("settings.txt", wide, true));
  EXPECT_EQ(LinesWith("settings.txt is not a regular file"), 1);
  // A save replaces the pipe with a real file.
  EXPECT_TRUE(store.WriteText(store.SaveRoot(), "settings.txt", "Sound=1\n", false));
  EXPECT_TRUE(store.ReadText("settings.txt", text, false));
  EXPECT_EQ(text, "Sound=1\n");
}

TEST_F(StoreLimits, MissingFilesAreNamedOncePerName) {
  Put("data/here.txt", "x\n");
  Store& store = Init();
  std::string text;
  int count = 0;
  EXPECT_EQ(store.Find("absent.png"), nullptr);  // a probe says nothing
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(store.ReadText("absent.png", text, false));
  EXPECT_EQ(store.GetData("sub/ABSENT.png", count), nullptr);
  EXPECT_FALSE(store.ReadText("other.desc", text, true));
  EXPECT_TRUE(store.ReadText("here.txt", text, false));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"absent.png\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"other.desc\""), std::string::npos) << lines[1];
  // A new run (Init) names them again.
  Init().ReadText("absent.png", text, false);
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(StoreLimits, StaleSaveTemporariesAreRemovedAndNothingElse) {
  // The game's own: a save's name (or its last good copy's) with the mark, in the save's folder.
  for (const char* name : {"settings.txt", "scores.txt", "levels/*.lvl"}) Store::AddSaveName(name);
  const std::vector<std::string> stale = {"save/settings.txt.saving-Ab12Cd", "save/levels/pack1.lvl.saving-000000",
                                          "save/scores.txt.saving-x1y2z3", "save/scores.txt.prev.saving-x1y2z3"};
  const std::vector<std::string> kept = {
      "save/settings.txt",          "save/notes.saving-12345",     // five characters
      "save/notes.saving-1234567",  "save/.saving-abcdef",         // seven; no name before it
      "save/a.saving-ab_def",       "save/settings.txt.bad",       // not letters and digits
      "data/d.txt.saving-abcdef",   // only the save folder is cleaned
      "save/levels/pack1.lvl",      "save/scores.txt.prev",
      "save/holiday.saving-2024ab",  // beside no save of the game: somebody else's
      "save/notes.txt",             "save/notes.txt.saving-abc123",  // beside a file of the player's
      "save/backup/scores.txt.saving-q1w2e3",                        // a save's name in another folder
      "save/levels/settings.txt.saving-Zz12Cd",
  };
  for (const std::string& rel : stale) Put(rel, "half a save");
  for (const std::string& rel : kept) Put(rel, "keep");
  ASSERT_EQ(mkdir((root_ + "/save/dir.saving-abcdef").c_str(), 0755), 0);  // a folder is not a temporary
  Store& store = Init();
  for (const std::string& rel : stale) {
    EXPECT_FALSE(Exists(rel)) << rel;
    EXPECT_EQ(store.Find(rel.substr(rel.rfind('/') + 1)), nullptr) << rel;
  }
  for (const std::string& rel : kept) EXPECT_TRUE(Exists(rel)) << rel;
  EXPECT_TRUE(Exists("save/dir.saving-abcdef"));
  EXPECT_EQ(LinesWith("left by an interrupted save"), 4);
}

TEST_F(StoreLimits, AnInterruptedSaveLeavesOnlyTheTemporaryThatInitRemoves) {
  Store::AddSaveName("settings.txt");
  Put("save/settings.txt", "Sound=0\n");
  Store& store = Init();
  // The process dies between writing and renaming: simulated by failing the rename and keeping
  // a copy of the temporary the way a killed process would leave it.
  Store::SetSaveFaultHook([&](Store::SaveStep step) {
    if (step == Store::SaveStep::Rename) {
      for (const auto& e : std::filesystem::directory_iterator(root_ + "/save"))
        if (Store::IsSaveTempName(e.path().filename().string()))
          std::filesystem::copy_file(e.path(), root_ + "/save/settings.txt.saving-KILLED");
      return false;
    }
    return true;
  });
  EXPECT_FALSE(store.WriteText(store.SaveRoot(), "settings.txt", "Sound=1\n", false));
  Store::SetSaveFaultHook(nullptr);
  EXPECT_EQ(Get("save/settings.txt"), "Sound=0\n");
  ASSERT_TRUE(Exists("save/settings.txt.saving-KILLED"));
  Init();
  EXPECT_FALSE(Exists("save/settings.txt.saving-KILLED"));
  EXPECT_EQ(Get("save/settings.txt"), "Sound=0\n");
}

TEST_F(StoreLimits, RenameAsideKeepsOneGenerationAndUpdatesTheIndex) {
  Put("save/settings.txt", "newest damage");
  Put("save/settings.txt.bad", "older damage");
  Put("data/gameplay.desc", "data file");
  Store& store = Init();
  ASSERT_TRUE(store.RenameAside("settings.txt", ".bad"));
  EXPECT_EQ(store.Find("settings.txt"), nullptr);
  EXPECT_FALSE(Exists("save/settings.txt"));
  EXPECT_EQ(Get("save/settings.txt.bad"), "newest damage");
  std::string text;
  ASSERT_TRUE(store.ReadText("settings.txt.bad", text, false));
  EXPECT_EQ(text, "newest damage");
  EXPECT_EQ(std::count_if(store.Index().begin(), store.Index().end(),
                          [](const Store::Entry* e) { return e->key == "settings.txt.bad"; }),
            1);
  // A new save lands beside it.
  EXPECT_TRUE(store.WriteText(store.SaveRoot(), "settings.txt", "Sound=1\n", false));
  EXPECT_EQ(Get("save/settings.txt.bad"), "newest damage");
  // Data files and absent names are not moved.
  EXPECT_FALSE(store.RenameAside("gameplay.desc", ".bad"));
  EXPECT_TRUE(Exists("data/gameplay.desc"));
  EXPECT_FALSE(store.RenameAside("nothing.txt", ".bad"));
}

}  // namespace
