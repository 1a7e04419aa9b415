// Checks the data folder the build produces: every file is found by its bare name, reads back
// through the store in the form the game reads it (scrambled descriptions unscramble to tagged
// text, strings files are UTF-16, ...), and no two files share a bare name in any letter case.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "Engine/Store/Language.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Folders.h"
#include "../common/ShippedData.h"
#include "../common/TestTemp.h"

namespace fs = std::filesystem;

namespace {
// The form a data file is checked in; each case of the switch in EveryFileReadsBackAndParses reads
// and tests one of these.
enum class Kind { Scrambled, Strings, WideLines, TaggedText, Json, Text, Bytes };

// Must match tools/data-steps/10-files.sh and the readers of each kind.
Kind KindOf(const std::string& name) {
  // The name is lowered first, so "Strings.TXT" and "strings.txt" get the same kind.
  std::string lower = ToLowerCopy(name);
  std::string ext = GetExtension(lower);
  // rfind with start position 0 can only match at the front, so this is a prefix test.
  auto startsWith = [&](const char* p) { return lower.rfind(p, 0) == 0; };
  // Checked before the extension rule below, which would otherwise make this file Scrambled.
  if (lower == "autotests.desc") return Kind::TaggedText;
  if (ext == "desc" || ext == "colors" || ext == "preload" || ext == "sprite" || ext == "lvl" || ext == "lvl_d" || ext == "ani")
    return Kind::Scrambled;
  // The order of the txt rules matters: a "strings", "tutorial", "boosters" or "alchemy" prefix
  // comes first, then "credits", and any other txt falls to plain Text further down. For example,
  // "tutorial_de.txt" is Strings and "readme.txt" is Text.
  if (ext == "txt" && (startsWith("strings") || startsWith("tutorial") || startsWith("boosters") || startsWith("alchemy")))
    return Kind::Strings;
  if (ext == "txt" && startsWith("credits")) return Kind::WideLines;
  if (ext == "atlases") return Kind::TaggedText;
  if (ext == "json") return Kind::Json;
  if (ext == "txt" || ext == "glsl" || ext == "fnt" || ext == "atlas" || ext == "recipe") return Kind::Text;
  // Any extension not listed, or no extension at all, falls to raw bytes, which only have to be
  // non-empty.
  return Kind::Bytes;
}

// Readable text: valid UTF-8 without control characters other than tab and line breaks. A file
// that is scrambled when it should not be (or the other way round) fails this.
bool IsReadableText(const std::string& text, std::string& why) {
  for (unsigned char c : text) {
    // Bytes are checked before decoding, and the reason names the first offending byte value in
    // decimal.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      why = "control byte " + std::to_string(c);
      return false;
    }
  }
  WString wide = FromUtf8(text);
  // The decoder marks bad sequences with U+FFFD, so such a mark only counts as invalid when the
  // text does not already hold that character itself.
  if (wide.find((WChar)0xFFFD) != WString::npos && text.find("\xEF\xBF\xBD") == std::string::npos) {
    why = "invalid UTF-8";
    return false;
  }
  return true;
}

// The data is located once per suite and shared by its tests through the static members below.
class DataFolder_ : public ::testing::Test {
 protected:
  // Runs once before the first test. A build failure is kept in buildError_ rather than failing
  // here, so every test reports it.
  static void SetUpTestSuite() {
    data_ = ShippedData::Locate();
    folder_ = data_.folder;
    buildError_ = data_.error;
  }
  // Removes whatever Locate set up, after the last test.
  static void TearDownTestSuite() { data_.Remove(); }
  void SetUp() override {
    // The build error is checked before the empty folder, so a broken build fails instead of being
    // skipped.
    if (!buildError_.empty()) FAIL() << buildError_;
    if (folder_.empty()) GTEST_SKIP() << "no data folder (PQ_SOURCE_DIR unset)";
  }

  static ShippedData data_;
  static std::string folder_, buildError_;
};
ShippedData DataFolder_::data_;
std::string DataFolder_::folder_, DataFolder_::buildError_;
}  // namespace

TEST_F(DataFolder_, NoTwoFilesShareABareName) {
  // Maps each lowered bare name to the relative path where it was first seen.
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(folder_); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file()) continue;
    std::string key = ToLowerCopy(it->path().filename().string());
    std::string rel = fs::relative(it->path(), folder_).string();
    // emplace keeps the first path. fresh is false on a repeat, and at then points at the earlier
    // file, so the message names both.
    auto [at, fresh] = seen.emplace(key, rel);
    EXPECT_TRUE(fresh) << rel << " and " << at->second << " share a bare name";
  }
  // An empty folder would pass the loop without checking anything.
  EXPECT_FALSE(seen.empty());
}

TEST_F(DataFolder_, EveryFileReadsBackAndParses) {
  std::string tmplText = TestTempTemplate("pq_datasave_");
  char* tmpl = tmplText.data();
  // mkdtemp fills in the template's trailing characters in place, so tmpl then holds the real
  // folder path.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string save = std::string(tmpl) + "/";
  // The data folder, the save folder and the language are all set before the store is initialised
  // over them; the cleared code leaves no language chosen.
  DataFolder() = folder_;
  SaveFolder() = save;
  LanguageCode().clear();
  Store& store = GetStore();
  store.Init();

  size_t checked = 0;
  // Walks a copy of the index, so the loop does not rest on the index staying unchanged while
  // files are read through the store.
  for (Store::Entry* entry : std::vector<Store::Entry*>(store.Index())) {
    const std::string& name = entry->name;
    SCOPED_TRACE(entry->FullPath());
    // Find by bare name must give back this very entry, which holds only while bare names are
    // unique.
    ASSERT_EQ(store.Find(name), entry) << "not the file found under its own name";
    std::string text, why;
    switch (KindOf(name)) {
      case Kind::Scrambled: {
        ASSERT_TRUE(store.ReadText(name, text, true)) << "empty";
        ASSERT_TRUE(IsReadableText(text, why)) << "does not unscramble to text: " << why;
        // The start-up loader reads descriptions as one line: a "//" would hide all that follows.
        EXPECT_EQ(text.find("//"), std::string::npos) << "holds a \"//\" comment";
        ScriptReader reader(text);
        // Scrambled files may hold section lines as well as values and blocks; the tagged-text
        // case below counts only the latter two.
        EXPECT_GT(reader.values.size() + reader.blocks.size() + reader.sectionLines.size(), 0u) << "no entries";
        break;
      }
      case Kind::Strings: {
        int count = 0;
        const uint8_t* bytes = store.GetData(name, count);
        // Reads the raw bytes to see the FF FE byte order mark of UTF-16 little-endian, then
        // releases them before the wide read.
        ASSERT_TRUE(bytes && count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) << "not UTF-16 LE with a BOM";
        store.Release(name);
        WString wide;
        ASSERT_TRUE(store.ReadTextW(name, wide, false));
        // The table is cleared before each file, so the non-empty check sees only this file's
        // entries.
        ClearLocalizedStrings();
        AddLocalizedStrings(wide);
        EXPECT_FALSE(LocalizedStringTable().empty()) << "no entries";
        break;
      }
      case Kind::WideLines: {
        WString wide;
        ASSERT_TRUE(store.ReadTextW(name, wide, false)) << "not wide text";
        EXPECT_NE(wide.find(u"\n"), WString::npos) << "no line ends";
        break;
      }
      case Kind::TaggedText: {
        ASSERT_TRUE(store.ReadText(name, text, false)) << "empty";
        ASSERT_TRUE(IsReadableText(text, why)) << why;
        ScriptReader reader(text);
        EXPECT_GT(reader.values.size() + reader.blocks.size(), 0u) << "no entries";
        break;
      }
      case Kind::Json: {
        ASSERT_TRUE(store.ReadText(name, text, false)) << "empty";
        Json::Value root;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
        break;
      }
      case Kind::Text:
        ASSERT_TRUE(store.ReadText(name, text, false)) << "empty";
        EXPECT_TRUE(IsReadableText(text, why)) << why;
        break;
      case Kind::Bytes: {
        int count = 0;
        EXPECT_NE(store.GetData(name, count), nullptr) << "empty";
        store.Release(name);
        break;
      }
    }
    ++checked;
  }
  // Leaves no localized strings behind for later tests.
  ClearLocalizedStrings();
  fs::remove_all(tmpl);
  // An empty index would otherwise let the test pass without checking a single file.
  EXPECT_GT(checked, 0u);
}
