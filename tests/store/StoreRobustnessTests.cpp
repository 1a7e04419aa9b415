// Seeded random and truncated strings files and UTF-16 bytes: nothing may crash or hang.
#include <gtest/gtest.h>

#include <random>

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"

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
