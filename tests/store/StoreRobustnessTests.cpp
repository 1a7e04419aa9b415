// Seeded random and truncated strings files and UTF-16 bytes: nothing may crash or hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Platform/Log.h"
#include "StoreFixture.h"

TEST(StoreRobustness, RandomStringsFilesAndWideBytes) {
  std::mt19937 rng(77u);
  const char16_t alphabet[] = u"ab=={}/*\n\r\t \u00E9\uFEFF\uFFFE\u0000";
  const std::u16string seed = u"A = 1\nB = { x\ny }\n/* c */ C = 3 // d\nD\n";
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    if (round % 2) {
      text = seed.substr(0, rng() % (seed.size() + 1));
    } else {
      size_t n = rng() % 200;
      for (size_t i = 0; i < n; ++i) text.push_back(alphabet[rng() % (sizeof alphabet / 2 - 1)]);
    }
    AddLocalizedStrings(text);

    Store::Entry entry;
    entry.isFile = true;
    size_t bytes = rng() % 64;
    for (size_t i = 0; i < bytes; ++i) entry.data.push_back((uint8_t)rng());
    WString out = u"keep";
    bool ok = entry.DecodeTextW(out, round % 3 == 0);
    EXPECT_EQ(ok, bytes >= 3 && bytes % 2 == 0);
    if (!ok) {
      EXPECT_EQ(out, u"keep");
    }
  }
  const auto& table = LocalizedStringTable();
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
  ClearLocalizedStrings();
}

TEST(StoreRobustness, LongFilesWithoutEntriesStayFast) {
  // Lines without '=' before a far '=' must not each search to the end of the text.
  std::u16string text;
  while (text.size() < (1u << 20)) text += u"x\n";
  text += u"Key = value";
  AddLocalizedStrings(text);
  EXPECT_EQ(GetLocalizedString("Key"), u"value");
  ClearLocalizedStrings();
}

// The data list names every file the data was made with: a removed one is named at start-up
// even when nothing asks for it yet, a text whose bytes changed (a flipped bit in a UTF-16 string
// file reads as other text) or that was cut is named when it is read, and files as listed say nothing.
TEST_F(StoreFixture, TheDataListNamesRemovedAndChangedFiles) {
  // POSIX cksum lines, as the data tools write them, of the files as they were made.
  Put("data/files.list",
      "2593073139 26 ./strings/strings.txt\n"  // FF FE, then "a = b\nc = d\n" in UTF-16
      "1640796574 10 ./desc/plain.desc\n"      // "Key = {1}\n"
      "1250200890 22 ./cut.desc\n"             // "Key = {1}\nOther = {2}\n"
      "1 6 ./cursor.cur\n"
      "77 1234 ./back1.jpg\n"
      "78 99 ./sounds/tutorial_voice.ogg\n");
  std::string strings = Utf16(u"a = b\nc = d\n", false, true);
  strings[4] = (char)(strings[4] ^ 0x80);  // "=" becomes another character: still text
  Put("data/strings/strings.txt", strings);
  Put("data/desc/plain.desc", "Key = {1}\n");
  Put("data/cut.desc", "Key = {1}\n");
  Put("data/cursor.cur", std::string("\0\0\2\0\1\0", 6));
  std::vector<std::string> lines;
  auto count = [&](const std::string& part) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  Store& store = Init();
  EXPECT_TRUE(store.CheckDataFileList("files.list"));
  WString w;
  std::string text;
  store.ReadTextW("strings.txt", w, false);
  store.ReadText("plain.desc", text, false);
  store.ReadText("cut.desc", text, false);
  EXPECT_FALSE(store.VerifyDataFile("cursor.cur"));
  EXPECT_FALSE(store.ReadText("back1.jpg", text, false));  // asked for later: not named again
  SetLogCapture(nullptr);
  EXPECT_EQ(count("no file \"back1.jpg\""), 1);
  EXPECT_EQ(count("no file \"tutorial_voice.ogg\" (sounds/tutorial_voice.ogg)"), 1);
  EXPECT_EQ(count("\"strings.txt\" is damaged"), 1);
  EXPECT_EQ(count("\"cut.desc\" is damaged"), 1);
  EXPECT_EQ(count("\"cursor.cur\" is damaged"), 1);
  EXPECT_EQ(count("plain.desc"), 0);
  EXPECT_EQ(count("back1.jpg"), 1);

  // Without a list the store says so once and names files as they are asked for.
  Put("data/files.list", "");
  std::filesystem::remove(root_ + "/data/files.list");
  lines.clear();
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(Init().CheckDataFileList("files.list"));
  SetLogCapture(nullptr);
  EXPECT_EQ(count("no data list"), 1);
}

// A damaged list is named at start-up and still checks what its readable lines name: a removed
// file beside random bytes is named, a list of nothing but random bytes says it checks nothing.
TEST_F(StoreFixture, ADamagedDataListIsNamedAndItsReadableLinesStillChecked) {
  std::mt19937 rng(70u);
  auto junk = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back((char)(rng() % 256));
    return s;
  };
  Put("data/plain.desc", "Key = {1}\n");
  struct Case {
    std::string list;
    const char* says;
    int namedMissing;
  } cases[] = {
      {junk(300) + "\n1640796574 10 ./plain.desc\n77 1234 ./back1.jpg\n" + junk(40), "the 2 files it still names are checked",
       1},
      {junk(4000), "no file can be checked against it", 0},
      {"1640796574 10 ./plain.desc\n12x 4 ./a.png\n99999999999 4 ./b.png\n5 6 c.png\n", "(3 of its 4 lines do not read)", 0},
  };
  for (const Case& c : cases) {
    Put("data/files.list", c.list);
    std::vector<std::string> lines;
    SetLogCapture([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(Init().CheckDataFileList("files.list"));
    SetLogCapture(nullptr);
    auto count = [&](const std::string& part) {
      return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("data list \"files.list\" is damaged"), 1) << c.says;
    EXPECT_EQ(count(c.says), 1) << c.says;
    EXPECT_EQ(count("no file \"back1.jpg\""), c.namedMissing) << c.says;
  }
  // An intact list says nothing of damage.
  Put("data/files.list", "1640796574 10 ./plain.desc\n");
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(Init().CheckDataFileList("files.list"));
  SetLogCapture(nullptr);
  EXPECT_TRUE(lines.empty());
}
