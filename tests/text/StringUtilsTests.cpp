/*
 * Tests for the string helpers fix behaviour at the level of bytes and code units. They cover
 * narrow and wide conversion, ASCII-only trimming and case folding, file extensions, replacement,
 * time formatting, line splitting, escape decoding, URL encoding, UTF-8 conversion with U+FFFD
 * replacement, key lookups inside one line, comment stripping and C-locale number parsing that
 * always gives finite results. The last test covers TextDamage, which reports text that is not
 * clean UTF-8 or is cut short.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"

// Widen sign-extends each char, so byte 0xE9 becomes 0xFFE9 and not 0x00E9. A null pointer gives
// an empty string whatever length is passed.
TEST(StringUtils, WidenSignExtendsAndNarrowMasks) {
  EXPECT_EQ(Widen("\xE9", 1), WString(1, (WChar)0xFFE9));
  EXPECT_EQ(Widen("aZ", 2), u"aZ");
  EXPECT_EQ(Widen(nullptr, 3), u"");
  // Narrow turns every code unit above 0x7F into '?', and 0x7F itself is kept.
  EXPECT_EQ(Narrow(u"\u00E9x\u4E2D\x7F"), "?x?\x7F");
  EXPECT_EQ(Narrow(nullptr, 2), "");
}

// Trimming removes only space, tab, LF, VT, FF and CR. An empty string stays empty.
TEST(StringUtils, TrimUsesExactlySixBlanks) {
  struct Case {
    std::string in, left, right;
  } cases[] = {
      {" \t\n\v\f\r", "", ""},
      {"  a b  ", "a b  ", "  a b"},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // non-ASCII bytes are never blank
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string l = c.in, r = c.in;
    EXPECT_EQ(TrimLeft(l), c.left);
    EXPECT_EQ(TrimRight(r), c.right);
  }
  // The wide trims remove the plain spaces on both sides but leave U+00A0.
  WString w = u" \u00A0x ";
  EXPECT_EQ(TrimRightW(TrimLeftW(w)), u"\u00A0x");
}

// Only A-Z are lowered. Bytes at 0x80 and above pass through unchanged.
TEST(StringUtils, ToLowerIsAsciiOnly) {
  std::string s = "ABC-xyz-\xC4\xD6";
  EXPECT_EQ(ToLower(s), "abc-xyz-\xC4\xD6");
}

// The extension comes back lowercased and without its dot, taken after the last dot. A trailing
// dot gives an empty extension and a base without the dot. The new extension passed to
// ReplaceExtension carries its own dot, so "dot." becomes "dot.webp".
TEST(StringUtils, Extensions) {
  struct Case {
    std::string name, ext, base, replaced;
  } cases[] = {
      {"Title.PNG", "png", "Title", "Title.webp"},
      {"a.b.txt", "txt", "a.b", "a.b.webp"},
      {"readme", "", "readme", "readme.webp"},
      {"dot.", "", "dot", "dot.webp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetExtension(c.name), c.ext) << c.name;
    std::string base, ext;
    SplitExtension(c.name, base, ext);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(ext, c.ext);
    EXPECT_EQ(ReplaceExtension(c.name, ".webp"), c.replaced);
  }
}

TEST(StringUtils, ReplaceHelpers) {
  std::string s = "a\tb\nc\rd";
  // Tab, LF and CR are each replaced by one space.
  ReplaceControlChars(s);
  EXPECT_EQ(s, "a b c d");
  s = "aaa";
  ReplaceAll(s, "a", "aa");  // resumes after each replacement
  EXPECT_EQ(s, "aaaaaa");
  s = "x.y.z";
  // An empty pattern leaves the string unchanged, and an empty replacement deletes every match.
  ReplaceAll(s, "", "!");
  EXPECT_EQ(s, "x.y.z");
  ReplaceAll(s, ".", "");
  EXPECT_EQ(s, "xyz");
}

// Under an hour the result is MM:SS, and from an hour on it is HH:MM:SS. Any negative input,
// INT32_MIN included, gives 00:00.
TEST(StringUtils, FormatTime) {
  struct Case {
    int32_t seconds;
    WString text;
  } cases[] = {
      {0, u"00:00"},        {59, u"00:59"},          {3599, u"59:59"},       {3600, u"01:00:00"},
      {3661, u"01:01:01"},  {86399, u"23:59:59"},    {-5, u"00:00"},         {-2147483647 - 1, u"00:00"},
      {360000, u":0:00:00"},  // 100 hours: the tens digit runs past '9'
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTime(c.seconds), c.text) << c.seconds;
  // Even INT32_MAX gives 8 code units, so the hours field is always two characters wide.
  EXPECT_EQ(FormatTime(2147483647).size(), 8u);
}

// Only lines ended by CRLF or LF are returned. Text after the last break is dropped, and blank
// lines come back as empty strings.
TEST(StringUtils, SplitLines) {
  using V = std::vector<std::string>;
  // With CRLF endings, the CR is removed together with the LF.
  EXPECT_EQ(SplitLines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(SplitLines("a\nb"), (V{"a"}));
  EXPECT_EQ(SplitLines("\n\n"), (V{"", ""}));
  EXPECT_EQ(SplitLines("no break"), V{});
  EXPECT_EQ(SplitLines("a\rb\n"), (V{"a\rb"}));  // a lone CR stays without any CRLF
  EXPECT_EQ(SplitLinesW(u"x\r\ny\r\n"), (std::vector<WString>{u"x", u"y"}));
}

TEST(StringUtils, DecodeUnicodeEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\\u41424344", "ABCD"},
      {"x\\u41424344y\\u45464748", "xABCDyEFGH"},
      {"\\u4G", "\\u4G"},          // too short: left as it stands
      {"ab\\u", "ab\\u"},
      {"\\u4142434", "\\u4142434"},
      {"\\u4Z424344", std::string("\x04" "BCD", 4)},  // a pair stops at the first non-hex digit
      {"\\uZZ000000", std::string("\0\0\0\0", 4)},
      {"\\u5C750000", std::string("\\u\0\0", 4)},  // decoded bytes are not decoded again
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    DecodeUnicodeEscapes(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// Letters, digits, '-', '.', '_' and '~' are kept. Every other byte, '/' included, becomes '%' and
// two lowercase hex digits.
TEST(StringUtils, UrlEncode) {
  EXPECT_EQ(UrlEncode("a b~"), "a%20b~");
  EXPECT_EQ(UrlEncode("A-z._0/9"), "A-z._0%2f9");
  EXPECT_EQ(UrlEncode("\xC3\xA9"), "%c3%a9");
}

// Valid text converts the same way in both directions. The broken cases show how many U+FFFD each
// fault gives: one for a truncated sequence, one for a missing continuation with the next byte
// then decoded normally, one for each stray continuation byte, one per byte for an overlong or
// out-of-range lead, and one for an encoded surrogate.
TEST(StringUtils, Utf8RoundTripsAndReplacesBrokenInput) {
  struct Case {
    std::string utf8;
    WString utf16;
  } valid[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE4\xB8\xAD", u"\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"", u""},
  };
  for (const Case& c : valid) {
    EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
  }
  struct Broken {
    std::string utf8;
    WString utf16;
  } broken[] = {
      {"\xC3", u"\uFFFD"},                   // truncated at the end
      {"\xE4\xB8", u"\uFFFD"},
      {"\xF0\x9F\x98", u"\uFFFD"},
      {"\xE4x", u"\uFFFDx"},                 // continuation missing
      {"\x80\xBF", u"\uFFFD\uFFFD"},         // stray continuation bytes
      {"\xC0\xAF", u"\uFFFD\uFFFD"},         // overlong lead
      {"\xED\xA0\x80", u"\uFFFD"},           // encoded surrogate
      {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Broken& b : broken) EXPECT_EQ(FromUtf8(b.utf8), b.utf16) << b.utf8.size();

  // A high surrogate not followed by a low one, a lone low surrogate and a trailing high surrogate
  // each become EF BF BD.
  WString lone = {(WChar)0xD800, u'a', (WChar)0xDC00, (WChar)0xD83D};
  EXPECT_EQ(ToUtf8(lone), "\xEF\xBF\xBD" "a\xEF\xBF\xBD\xEF\xBF\xBD");

  // Utf8ToUtf16 appends to the output string rather than replacing it.
  WString appended = u"x";
  const char* in = "y";
  Utf8ToUtf16(in, in + 1, appended);
  EXPECT_EQ(appended, u"xy");
}

TEST(StringUtils, KeyLookupsInALine) {
  std::string out = "old";
  // The value stops at the first space even inside quotes, so "Open Sans" gives only Open, and the
  // quotes are stripped.
  EXPECT_TRUE(ReadKeyValueText("info face=\"Open Sans\" size=32", "face=", out));
  EXPECT_EQ(out, "Open");
  // On a miss the function returns false, yet out still loses the quotes around its old value.
  out = "\"kept\"";
  EXPECT_FALSE(ReadKeyValueText("info size=32", "face=", out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(ReadKeyValueText("page file=\"a.png\"", "file=", out));
  EXPECT_EQ(out, "a.png");

  // ReadKeyVec2 needs two numbers separated by a comma after the key.
  float x = -1, y = -1;
  EXPECT_TRUE(ReadKeyVec2("common spacing=2,3.5 x", "spacing=", x, y));
  EXPECT_FLOAT_EQ(x, 2);
  EXPECT_FLOAT_EQ(y, 3.5f);
  x = y = -1;
  // With one number, or no key at all, the result is false and x keeps its -1.
  EXPECT_FALSE(ReadKeyVec2("common spacing=2", "spacing=", x, y));
  EXPECT_FALSE(ReadKeyVec2("common", "spacing=", x, y));
  EXPECT_EQ(x, -1);
}

// Line comments are removed up to the line break, and CRLF becomes LF. A block comment is removed
// even across lines. An unclosed block comment drops the rest of the text. The "//" of a URL
// counts as a comment, while a single '/' is kept.
TEST(StringUtils, StripCommentsW) {
  struct Case {
    WString in, out;
  } cases[] = {
      {u"a=1 // x\nb=2\n", u"a=1 \nb=2\n"},
      {u"a=1\r\nb=2 // c\r\n", u"a=1\nb=2 \n"},
      {u"a /* x */ b // y\nc\n", u"a  b \nc\n"},
      {u"a /* spans\nlines */ b\n", u"a  b\n"},
      {u"a /* never closed\nb\n", u"a "},
      {u"url=http://x.y\n", u"url=http:\n"},
      {u"last // no break", u"last "},
      {u"one/two\n", u"one/two\n"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    WString s = c.in;
    StripCommentsW(s);
    EXPECT_EQ(s, c.out) << ToUtf8(c.in);
  }
}

// Integers skip leading whitespace, accept a sign and stop at the first non-digit. "0x10" gives 0,
// and results beyond the int32 range clamp to its bounds.
TEST(StringUtils, NumbersFollowAtolAndAtofUnderTheCLocale) {
  struct IntCase {
    const char* text;
    int32_t value;
  } ints[] = {
      {"42", 42},     {"  -7x", -7},          {"+3", 3},         {"junk", 0},         {"", 0},
      {"4294967296", 2147483647}, {"-99999999999", -2147483647 - 1}, {"99999999999999999999999", 2147483647},
      {"0x10", 0},    {"\t\n12", 12},
  };
  for (const IntCase& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
  // ParseInt64 holds values above 32 bits and clamps at INT64_MAX.
  EXPECT_EQ(ParseInt64("4294967296"), 4294967296LL);
  EXPECT_EQ(ParseInt64("99999999999999999999999"), INT64_MAX);
  EXPECT_DOUBLE_EQ(ParseDouble("1.5e2x"), 150.0);
  EXPECT_DOUBLE_EQ(ParseDouble(" -.25"), -0.25);
  EXPECT_DOUBLE_EQ(ParseDouble("1,5"), 1.0);  // the decimal point is always '.'
  EXPECT_EQ(ParseDouble("abc"), 0.0);
  // The wide parsers stop at the first code unit that is not an ASCII digit.
  EXPECT_EQ(ParseIntW(u"12\u00E9"), 12);
  EXPECT_DOUBLE_EQ(ParseDoubleW(u"2.5"), 2.5);
}

// Hex forms, inf, nan, overflow and underflow all give 0.0. A dangling exponent such as "1e" or
// "2e+" is ignored, and the mantissa before it is kept.
TEST(StringUtils, RealNumbersAreDecimalOrExponentFormsAndAlwaysFinite) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"0x10", 0.0},  {"0x1p3", 0.0}, {"-0X1A", 0.0},  {"inf", 0.0},   {"-INFINITY", 0.0}, {"nan", 0.0},
      {"NaN(1)", 0.0}, {"1e999", 0.0}, {"-1e999", 0.0}, {"1e", 1.0},    {"2e+", 2.0},       {"3.e1", 30.0},
      {".", 0.0},     {"-.e5", 0.0},  {"5.", 5.0},     {"1e-5", 1e-5}, {"  +7.25z", 7.25}, {"1e-400", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isfinite(ParseDouble(c.text))) << c.text;
  }
  // Correctly rounded, long mantissas included.
  EXPECT_EQ(ParseDouble("0.1"), 0.1);
  EXPECT_EQ(ParseDouble("3.14159265358979323846264338327950288"), 3.14159265358979323846);
  EXPECT_EQ(ParseDouble("2.2250738585072011e-308"), 2.2250738585072011e-308);
  // Beyond the float range a float reader gives the failure value too, never infinity.
  EXPECT_EQ(ParseFloat("1e300"), 0.0f);
  EXPECT_EQ(ParseFloat("-3.5e38"), 0.0f);
  EXPECT_FLOAT_EQ(ParseFloat("3.4e38"), 3.4e38f);
  EXPECT_EQ(ParseFloatW(u"inf"), 0.0f);
  std::vector<float> list;
  // The list parser applies the same rule to each element, so four of the five come out as 0.
  ParseFloatList("1.5, nan, 0x10, 1e300, inf", list);
  EXPECT_EQ(list, (std::vector<float>{1.5f, 0, 0, 0, 0}));
  // GetFloat and GetFloat4 report success but hold 0 for inf, nan and 1e39.
  ScriptReader reader("w = inf\nrect = { 0, 0, 1e39, nan }\n");
  float w = 7;
  EXPECT_TRUE(reader.GetFloat("w", w));
  EXPECT_EQ(w, 0.0f);
  FloatRect rect;
  EXPECT_TRUE(reader.GetFloat4("rect", rect));
  EXPECT_EQ(rect, FloatRect(0, 0, 0, 0));
}

// TextDamage gives null for clean text and non-null otherwise. Tab, CR, LF and valid UTF-8 are
// clean, and so is empty input. Other control bytes, Latin-1, broken sequences, unbalanced braces
// and a last line with no newline are flagged.
TEST(TextDamage, FlippedBytesAndCutBlocksAreTold) {
  struct Case {
    std::string text;
    bool damaged;
  };
  const Case cases[] = {
      {"<Level>\n{\r\n\tName = {Fern \xC3\xA9}\n}\n", false},  // UTF-8 and line ends are text
      {"", false},
      {"Name = {a\x01}\n", true},       // a control byte
      {"Name = {a\x7f}\n", true},
      {"Name = {\xE9t\xE9}\n", true},   // Latin-1, not UTF-8
      {"Name = {ok}\xC3\n", true},       // a broken sequence
      {"<Level>\n{\n Field = {1 2\n", true},  // cut inside a block
      {"a = }\n", true},
      {"Name = {a}\nSize = 1", true},  // cut mid-line
  };
  for (const Case& c : cases) EXPECT_EQ(TextDamage(c.text) != nullptr, c.damaged) << c.text;
}
