/*
 * Tests loading key = value string files from the data folder into one sorted lookup table. Keys
 * are trimmed, values may span lines inside braces, and comments are skipped. A later definition
 * replaces an earlier one, and a missing key looks up as itself. ChooseLanguage picks a language
 * file that is then read in place of the base file.
 */
#include "StoreFixture.h"

TEST_F(StoreFixture, StringsFileEntries) {
  const std::u16string text =
      u"  Title = Hello\n"
      u"Spaced = two  \n"
      u"Intro = { first line\n"
      u"second line} ignored\n"
      u"Next=after\n"
      u"Url = see http://example.org\n"
      u"/* block\n comment */ Block = yes\n"
      u"K\u00E9y = accent\n"
      u"no equals sign\n"
      u"Empty =\n"
      u"Title = Replaced\n"
      u"Last = no line break";
  // Little-endian with a byte-order mark; the tutorial file is big-endian with CRLF endings, so
  // both byte orders and both line endings are read.
  Put("data/strings.txt", Utf16(text, false, true));
  Put("data/tutorial.txt", Utf16(u"Tut = \u4E2D\u6587\r\nTitle = From tutorial\r\n", true, true));
  Init();
  LoadLocalizedStrings("strings.txt");
  LoadLocalizedStrings("tutorial.txt");
  LoadLocalizedStrings("boosters.txt");  // missing: adds nothing

  struct Case {
    const char* key;
    std::u16string text;
  } cases[] = {
      {"Title", u"From tutorial"},  // a later file replaces an earlier definition
      {"Spaced", u"two  "},
      {"Intro", u" first line\nsecond line"},
      {"Next", u"after"},
      {"Url", u"see http:"},
      {"Block", u"yes"},
      {"K?y", u"accent"},
      {"Empty", u""},
      {"Last", u"no line break"},
      {"Tut", u"\u4E2D\u6587"},
  };
  // Values keep trailing blanks, and braces keep their inner text verbatim while dropping what
  // follows the closing brace. "//" cuts a value short, and the accented key letter is stored as
  // '?'.
  for (const Case& c : cases) EXPECT_EQ(GetLocalizedString(c.key), c.text) << c.key;
  EXPECT_EQ(GetLocalizedString("Missing"), u"Missing");
  // A missing narrow key comes back widened byte by byte: the two UTF-8 bytes of é are expected
  // sign-extended to 0xFFC3 and 0xFFA9.
  EXPECT_EQ(GetLocalizedString("K\u00E9y"), WString(u"K") + (WChar)0xFFC3 + (WChar)0xFFA9 + u"y");
  EXPECT_EQ(GetLocalizedStringOrEmpty("Missing"), u"");
  EXPECT_EQ(GetLocalizedStringOrEmpty("Next"), u"after");

  const auto& table = LocalizedStringTable();
  // The table is sorted and has no repeated keys, so the second Title replaced its entry instead
  // of adding another.
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
  EXPECT_TRUE(std::adjacent_find(table.begin(), table.end(), [](const auto& a, const auto& b) {
                return a.first == b.first;
              }) == table.end());
}

TEST_F(StoreFixture, UnclosedBraceValueRunsToTheEnd) {
  AddLocalizedStrings(u"A = 1\nB = { open\nC = 3\n");
  EXPECT_EQ(GetLocalizedString("A"), u"1");
  // Without a closing brace the value swallows the following lines, so C is never defined.
  EXPECT_EQ(GetLocalizedString("B"), u" open\nC = 3\n");
  EXPECT_EQ(GetLocalizedStringOrEmpty("C"), u"");
}

TEST_F(StoreFixture, LanguageFileReplacesTheBaseFile) {
  Put("data/strings.txt", Utf16(u"Play = Play\nOnlyBase = base\n", false, true));
  Put("data/strings_fr.txt", Utf16(u"Play = Jouer\n", false, true));
  Put("data/strings_de.txt", Utf16(u"Play = Spielen\n", false, true));
  Init();
  // With both French and German files present the test expects "de", and from then on strings.txt
  // reads only strings_de.txt.
  ChooseLanguage();
  EXPECT_EQ(LanguageCode(), "de");
  LoadLocalizedStrings("strings.txt");
  EXPECT_EQ(GetLocalizedString("Play"), u"Spielen");
  EXPECT_EQ(GetLocalizedString("OnlyBase"), u"OnlyBase");  // only one of the two files is read
}

TEST_F(StoreFixture, NoLanguageFileKeepsTheBaseLanguage) {
  Put("data/strings.txt", Utf16(u"Play = Play\n", false, true));
  Put("data/strings_xx.txt", Utf16(u"Play = ?\n", false, true));
  Put("data/strings_es.txt", "\xFF\xFE");  // too short to read: not a language
  Init();
  ChooseLanguage();
  // LanguageCode stays empty, so the base strings.txt remains the file read.
  EXPECT_EQ(LanguageCode(), "");
}
