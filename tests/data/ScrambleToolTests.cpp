// The scramble tool turns save files back into readable text and makes the data forms.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Store/Store.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Folders.h"
#include "../common/TestTemp.h"

namespace fs = std::filesystem;

namespace {
// Reads a whole file as raw bytes; a missing file gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScrambleTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("PQ_BINARY_DIR");
    if (!binary) GTEST_SKIP() << "PQ_BINARY_DIR unset";
    // The tool is looked up in the build tree. Without it, or without the variable, the tests skip
    // rather than fail.
    tool_ = std::string(binary) + "/tools/scramble/scramble";
    if (!fs::exists(tool_)) GTEST_SKIP() << tool_ << " not built";
    std::string tmplText = TestTempTemplate("pq_scramble_");
    char* tmpl = tmplText.data();
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The data folder points at a path that is never created, so the store starts over no data and
    // the temp folder serves as the save root.
    DataFolder() = dir_ + "/none";
    SaveFolder() = dir_ + "/";
    GetStore().Init();
  }
  void TearDown() override {
    // dir_ stays empty when SetUp skipped before making the folder, and nothing is removed then.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The tool path is quoted so that spaces in it survive the shell. The result is the raw status
  // from system, zero on success.
  int Run(const std::string& args) { return std::system(("\"" + tool_ + "\" " + args).c_str()); }

  std::string tool_, dir_;
};
}  // namespace

TEST_F(ScrambleTool, UnscramblesSaveFilesWrittenByTheStore) {
  Store& store = GetStore();
  // Written scrambled through the store; the tool with no flags must give the plain bytes back.
  ASSERT_TRUE(store.WriteText(store.SaveRoot(), "settings.txt", "Sound=1\nMusic=0\n", true));
  ASSERT_EQ(Run(dir_ + "/settings.txt " + dir_ + "/settings.plain"), 0);
  EXPECT_EQ(Slurp(dir_ + "/settings.plain"), "Sound=1\nMusic=0\n");

  ASSERT_TRUE(store.WriteTextW(store.SaveRoot(), "players.txt", u"Name=J\u00F6rg\n"));
  // With -w and -d, the wide save file comes out as its UTF-8 form.
  ASSERT_EQ(Run("-w -d " + dir_ + "/players.txt " + dir_ + "/players.plain"), 0);
  EXPECT_EQ(Slurp(dir_ + "/players.plain"), "Name=J\xC3\xB6rg\n");

  // And back: the readable form re-encodes to what the store reads.
  ASSERT_EQ(Run("-w " + dir_ + "/players.plain " + dir_ + "/again.txt"), 0);
  // Init runs again before the store reads the file the tool has just written.
  GetStore().Init();
  WString names;
  ASSERT_TRUE(GetStore().ReadTextW("again.txt", names, true));
  EXPECT_EQ(names, u"Name=J\u00F6rg\n");
}

TEST_F(ScrambleTool, MakesPlainUtf16AndRejectsBadInput) {
  std::ofstream(dir_ + "/s.txt", std::ios::binary) << "\xEF\xBB\xBFTitle = \xE4\xB8\xAD\n";
  ASSERT_EQ(Run("-w -p " + dir_ + "/s.txt " + dir_ + "/s16.txt"), 0);
  // The output is 22 bytes: the two-byte mark, then the eight characters of "Title = ", one more
  // character and the line break at two bytes each. The input's UTF-8 mark is not carried over.
  EXPECT_EQ(Slurp(dir_ + "/s16.txt"), std::string("\xFF\xFET\0i\0t\0l\0e\0 \0=\0 \0\x2D\x4E\n\0", 22));
  std::ofstream(dir_ + "/odd.txt", std::ios::binary) << "abc";
  // Three bytes are not a whole number of two-byte units. The tool's error text is discarded, so
  // only the exit status counts.
  EXPECT_NE(Run("-w -d " + dir_ + "/odd.txt " + dir_ + "/x 2>/dev/null"), 0);
  EXPECT_NE(Run(dir_ + "/missing " + dir_ + "/x 2>/dev/null"), 0);
  // -p with only an input path and no output path must fail.
  EXPECT_NE(Run("-p " + dir_ + "/s.txt 2>/dev/null"), 0);
}
