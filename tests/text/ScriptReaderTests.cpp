/*
 * Pins the behaviour of ScriptReader and ScriptWReader: how text becomes name/value entries,
 * tagged blocks and section lines, plus the typed getters and the free list and value parsers. A
 * reader is built from text or re-fed with SetText, which rebuilds the values, blocks and
 * sectionLines and resets the block cursor, and Find returns the first entry with a name. Entry
 * values view the reader's own text, so the later tests check that copies, moves and entries given
 * their own string keep valid characters.
 */
#include <gtest/gtest.h>

#include "Engine/Text/ScriptReader.h"

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Flattens the entries to plain pairs, so a whole result compares in one EXPECT_EQ and prints on
// failure.
Pairs ValuesOf(const ScriptReader& r) {
  Pairs out;
  for (const auto& v : r.values) out.emplace_back(v.name, v.value);
  return out;
}
Pairs BlocksOf(const ScriptReader& r) {
  Pairs out;
  for (const auto& v : r.blocks) out.emplace_back(v.name, v.value);
  return out;
}
}  // namespace

// Each row names the rule it pins, and a failure prints that name. Trimming is uneven: keys lose
// trailing blanks and values lose leading blanks, but brace lists are trimmed on both sides.
TEST(ScriptReader, ParsesEntriesTable) {
  struct Case {
    const char* what;
    std::string text;
    Pairs values;
    Pairs blocks;
  } cases[] = {
      {"CRLF", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}, {}},
      {"CR only", "a=1\rb=2\r", {{"a", "1"}, {"b", "2"}}, {}},
      {"lone CR kept without CRLF", "a=1\r2\nb=2", {{"a", "1\r2"}, {"b", "2"}}, {}},
      {"blanks", "  key  =  value  \n", {{"key", "value  "}}, {}},
      {"brace list trimmed", "list = {  1, 2  }\n", {{"list", "1, 2"}}, {}},
      {"list across lines", "l={1,\n2, // kept\n3}\nx=4", {{"l", "1,\n2, // kept\n3"}, {"x", "4"}}, {}},
      {"list ends at first brace", "l={1 {2} 3}\n", {{"l", "1 {2"}}, {}},
      {"text after list is a line", "l={1} b=2\n", {{"l", "1"}, {"b", "2"}}, {}},
      {"unclosed list", "l={1, 2  \nb=3", {{"l", "{1, 2"}, {"b", "3"}}, {}},
      {"comment in value", "url=http://x.y/z\n", {{"url", "http:"}}, {}},
      {"comment line", "// a=1\nb=2 // c\n", {{"b", "2 "}}, {}},
      {"comment hides list brace", "l={1 // }\n2}\n", {{"l", "1 \n2"}}, {}},
      {"no '='", "just words\n=empty key\n", {{"", "empty key"}}, {}},
      {"duplicates kept", "a=1\na=2\n", {{"a", "1"}, {"a", "2"}}, {}},
      {"empty value", "a=\nb= {}\n", {{"a", ""}, {"b", ""}}, {}},
      {"nested blocks",
       "<TextureAtlas>\n{\n   a=1\n   <Sprite>\n   {\n      s=2\n   }\n}\nB=3\n",
       {{"B", "3"}},
       {{"<TextureAtlas>", "\n   a=1\n   <Sprite>\n   {\n      s=2\n   }\n"}}},
      {"brace on tag line", "<S> { a=1 }\nb=2", {{"b", "2"}}, {{"<S>", " a=1 "}}},
      {"tag then value, no brace", "<Sprite> a=1\nb=2\n", {{"b", "2"}}, {}},
      {"tag comment before brace", "<S> // note }\n{x=1}\n", {}, {{"<S>", "x=1"}}},
      {"unclosed block reads its lines", "<S>\n{\na=1\n", {{"a", "1"}}, {}},
      {"text ends on an open brace", "<S>{ a=1 {", {}, {{"<S>", " a=1 "}}},
      {"text ends on a close brace", "<S>{ {a=1}", {}, {{"<S>", " {a=1"}}},
      {"body keeps comments", "<S>\n{\n a=1 // c\n}\n", {}, {{"<S>", "\n a=1 // c\n"}}},
      {"tag without '>'", "<Sprite\n{\na=1\n}\n", {{"a", "1"}}, {}},
      {"comment right after a block", "<S>{}// x=1\ny=2\n", {{"y", "2"}}, {{"<S>", ""}}},
      {"list brace in the key", "a{b={1}\n", {{"a{b", "1"}}, {}},
      {"empty text", "", {}, {}},
  };
  // A fresh reader is built for each row. Rows to note: "//" ends a value even inside a URL,
  // leaving "http:". A '{' in the key does not start a list. A block body keeps its comments and
  // nested braces, and its lines are not read as entries.
  for (const Case& c : cases) {
    ScriptReader r(c.text);
    EXPECT_EQ(ValuesOf(r), c.values) << c.what;
    EXPECT_EQ(BlocksOf(r), c.blocks) << c.what;
  }
}

// A section line records only the part from '[' to the first ']', and a line without ']' records
// nothing. The cleaned text loses the comment and the CR but keeps leading blanks and the text
// after ']'.
TEST(ScriptReader, SectionLinesAndCleanedText) {
  ScriptReader r("  [Window] tail\n[open\nw=1 // c\r\n");
  EXPECT_EQ(r.sectionLines, (std::vector<std::string>{"[Window]"}));
  EXPECT_EQ(r.text, "  [Window] tail\n[open\nw=1 \n");
  ASSERT_EQ(r.values.size(), 1u);  // keys are not scoped by sections
}

// Names are case-sensitive, and of the two "a" entries the first wins, so Find("a") gives "1", not
// "3".
TEST(ScriptReader, FindIsFirstMatchAndCaseSensitive) {
  ScriptReader r("a=1\nA=2\na=3\n");
  auto it = r.Find("a");
  ASSERT_NE(it, r.values.end());
  EXPECT_EQ(it->value, "1");
  EXPECT_EQ(r.Find("A")->value, "2");
  EXPECT_EQ(r.Find("b"), r.values.end());
}

// NextBlock hands out blocks in order through blockCursor and returns null once all are taken.
// SetText resets the cursor to 0 along with the parsed lists.
TEST(ScriptReader, BlocksAreTakenWithTheCursor) {
  ScriptReader r("<A>\n{\nx=1\n}\n<B>\n{\n}\n");
  ASSERT_EQ(r.blocks.size(), 2u);
  EXPECT_EQ(r.NextBlock()->name, "<A>");
  EXPECT_EQ(r.NextBlock()->name, "<B>");
  EXPECT_EQ(r.NextBlock(), nullptr);
  r.SetText("<C>{}");
  EXPECT_EQ(r.blockCursor, 0);
  ASSERT_EQ(r.blocks.size(), 1u);
  EXPECT_EQ(r.blocks[0].value, "");
}

// The getters fail and leave their output unchanged when the name is missing, and the number and
// bool getters also fail on an empty value. GetString succeeds on an empty value, and GetIntList
// clears its list.
TEST(ScriptReader, GettersOnMissingAndEmptyValues) {
  ScriptReader r("e=\ni=12\nbig=4294967296\nneg=-99999999999\nf=2.5\nb=FALSE\ns=  text  \n");
  int32_t i = -1;
  int64_t i64 = -1;
  float f = -1;
  bool b = false;
  std::string s = "untouched";
  EXPECT_FALSE(r.GetInt("missing", i));
  EXPECT_FALSE(r.GetInt("e", i));
  EXPECT_FALSE(r.GetInt64("e", i64));
  EXPECT_FALSE(r.GetFloat("e", f));
  EXPECT_FALSE(r.GetBool("e", b));
  EXPECT_EQ(i, -1);
  EXPECT_EQ(i64, -1);
  EXPECT_EQ(f, -1);
  EXPECT_FALSE(r.GetString("missing", s));
  EXPECT_EQ(s, "untouched");
  EXPECT_TRUE(r.GetString("e", s));
  EXPECT_EQ(s, "");

  EXPECT_TRUE(r.GetInt("i", i));
  EXPECT_EQ(i, 12);
  // Out-of-range integers clamp to the nearest 32-bit limit: 4294967296 gives INT32_MAX and
  // -99999999999 gives INT32_MIN. GetInt64 keeps 4294967296 as it is.
  EXPECT_TRUE(r.GetInt("big", i));
  EXPECT_EQ(i, 2147483647);  // clamped, not wrapped to 0
  EXPECT_TRUE(r.GetInt("neg", i));
  EXPECT_EQ(i, -2147483647 - 1);
  EXPECT_TRUE(r.GetInt64("big", i64));
  EXPECT_EQ(i64, 4294967296LL);
  EXPECT_TRUE(r.GetFloat("f", f));
  EXPECT_EQ(f, 2.5f);
  EXPECT_TRUE(r.GetBool("b", b));
  EXPECT_TRUE(b);
  // The value comes back as parsed: its leading blanks went at parse time and its trailing ones
  // stay.
  EXPECT_TRUE(r.GetString("s", s));
  EXPECT_EQ(s, "text  ");

  std::vector<int32_t> list{7};
  EXPECT_FALSE(r.GetIntList("missing", list));
  EXPECT_EQ(list, std::vector<int32_t>{7});
  EXPECT_TRUE(r.GetIntList("e", list));
  EXPECT_TRUE(list.empty());
}

// Only "0" and "false", exactly as written, read as false; any other non-empty text, "FALSE" and
// "0 " included, reads as true. Empty text fails and keeps the output.
TEST(ScriptReader, ParseBool) {
  struct Case {
    std::string text;
    bool ok, value;
  } cases[] = {
      {"0", true, false}, {"false", true, false}, {"1", true, true},     {"true", true, true},
      {"FALSE", true, true}, {"False", true, true}, {"0 ", true, true},  {"no", true, true},
  };
  for (const Case& c : cases) {
    // The output starts as the opposite of the expected value, so a parse that writes nothing
    // cannot pass.
    bool out = !c.value;
    EXPECT_EQ(ParseBool(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
  bool untouched = true;
  EXPECT_FALSE(ParseBool("", untouched));
  EXPECT_TRUE(untouched);
}

// Commas, blanks and line ends separate numbers. A blank before a comma, a doubled comma, or a
// line end followed by indentation leaves an empty token that reads as 0, while a trailing comma
// adds nothing.
TEST(ScriptReader, ListParsers) {
  struct Case {
    std::string text;
    std::vector<int32_t> ints;
  } cases[] = {
      {"5", {5}},
      {"", {}},
      {"   ", {}},
      {"1 ,2", {1, 0, 2}},
      {"1,,2", {1, 0, 2}},
      {"1, 2, 3", {1, 2, 3}},
      {"1,2,3,", {1, 2, 3}},
      {"1 2 3", {1, 2, 3}},
      {"1,\n   2", {1, 0, 2}},  // indented continuation: the line end is a token of its own
      {"1,\n2", {1, 2}},
      {"x, -4, 99999999999", {0, -4, 2147483647}},
  };
  for (const Case& c : cases) {
    // Each row starts from {42} to show the parser replaces the list rather than appending to it.
    // Text that does not parse reads as 0, and values past 32 bits clamp.
    std::vector<int32_t> out{42};
    ParseIntList(c.text, out);
    EXPECT_EQ(out, c.ints) << c.text;
  }
  std::vector<int64_t> i64;
  ParseInt64List("1, 4294967296", i64);
  EXPECT_EQ(i64, (std::vector<int64_t>{1, 4294967296LL}));
  std::vector<uint32_t> u;
  ParseUIntList("4000000000, -1", u);
  EXPECT_EQ(u, (std::vector<uint32_t>{2147483647u, 0xFFFFFFFFu}));
  std::vector<float> f;
  ParseFloatList("1.5, -2e1, x", f);
  EXPECT_EQ(f, (std::vector<float>{1.5f, -20.0f, 0.0f}));
  std::vector<std::string> s;
  // Strings keep empty tokens too: the blank before ",," adds one empty string and the doubled
  // comma another.
  ParseStringList("a, b ,,c", s);
  EXPECT_EQ(s, (std::vector<std::string>{"a", "b", "", "", "c"}));
}

// The fixed-size parsers need an exact count, two numbers for ParseVec2 and four for ParseFloat4,
// and a wrong count fails with the output unchanged. The list forms drop a trailing incomplete
// group, so five numbers give two points and one colour.
TEST(ScriptReader, TypedConversions) {
  Vec2 v(9, 9);
  EXPECT_TRUE(ParseVec2("1, 2", v));
  EXPECT_EQ(v, Vec2(1, 2));
  EXPECT_FALSE(ParseVec2("1, 2, 3", v));
  EXPECT_EQ(v, Vec2(1, 2));

  FloatRect rect;
  EXPECT_TRUE(ParseFloat4("0, 1, 2, 3", rect));
  EXPECT_EQ(rect, FloatRect(0, 1, 2, 3));
  EXPECT_FALSE(ParseFloat4("0, 1, 2", rect));

  std::vector<Vec2> points;
  EXPECT_TRUE(ParseVec2List("1 2 3 4 5", points));
  EXPECT_EQ(points, (std::vector<Vec2>{{1, 2}, {3, 4}}));
  std::vector<Color> colors;
  EXPECT_TRUE(ParseColorList("255 0 51 255 7", colors));
  ASSERT_EQ(colors.size(), 1u);
  // Colour channels are scaled from 0..255 to 0..1, so 51 gives 0.2.
  EXPECT_EQ(colors[0], Color(1, 0, 0.2f, 1));

  // PackColorARGB takes three or four channels, each cut to its low byte. With three channels the
  // alpha byte already in argb stays, so 0x11 survives. 0x1FF gives alpha 0xFF, and two channels
  // fail with argb unchanged.
  uint32_t argb = 0x11000000;
  EXPECT_TRUE(PackColorARGB({255, 128, 0}, argb));
  EXPECT_EQ(argb, 0x11FF8000u);  // previous alpha kept
  EXPECT_TRUE(PackColorARGB({1, 2, 3, 0x1FF}, argb));
  EXPECT_EQ(argb, 0xFF010203u);  // low bytes, no clamping
  EXPECT_FALSE(PackColorARGB({1, 2}, argb));
  EXPECT_EQ(argb, 0xFF010203u);

  ScriptReader r("c={255,128,0}\n");
  argb = 0;
  // GetColorARGB packs the brace list the same way, so with argb starting at 0 the alpha stays 0.
  EXPECT_TRUE(r.GetColorARGB("c", argb));
  EXPECT_EQ(argb, 0x00FF8000u);
}

// Wide values keep their characters and lose the CR of each CRLF. Names, block tags and section
// lines are narrowed with é replaced by '?', so lookups must use "K?y".
TEST(ScriptWReader, WideTextWithNarrowKeys) {
  WString text = u"Name = J\u00F6rg\r\nK\u00E9y=1\r\n<P\u00E9>\r\n{\r\nn=\u4E2D\r\n}\r\n[S\u00E9]\r\n";
  ScriptWReader r(text);
  ASSERT_EQ(r.values.size(), 2u);
  EXPECT_EQ(r.values[0].name, "Name");
  EXPECT_EQ(r.values[0].value, u"J\u00F6rg");
  EXPECT_EQ(r.Find("K\u00E9y"), r.values.end());
  ASSERT_NE(r.Find("K?y"), r.values.end());
  ASSERT_EQ(r.blocks.size(), 1u);
  EXPECT_EQ(r.blocks[0].name, "<P?>");
  EXPECT_EQ(r.blocks[0].value, u"\nn=\u4E2D\n");
  EXPECT_EQ(r.sectionLines, std::vector<std::string>{"[S?]"});
  int32_t k = 0;
  EXPECT_TRUE(r.GetInt("K?y", k));
  EXPECT_EQ(k, 1);
}

// Values view the reader's text; whatever keeps one (a copied entry, a copied or moved reader, a
// value given a string) holds characters of its own once the reader moves on.
TEST(ScriptReader, ValuesViewTheTextUntilKept) {
  // The 40-character value is longer than the short-string buffer of common libraries, so views
  // into heap-held text are covered as well as the short case below.
  ScriptReader r("a = { 1, 2 } // c\n<B>\n{\n x = y\n}\nlong = " + std::string(40, 'v') + "\n");
  ASSERT_EQ(r.values.size(), 2u);
  for (const auto* list : {&r.values, &r.blocks})
    for (const ScriptReader::Var& v : *list) {
      // Every value starts and ends inside r.text, which shows the values view that string rather
      // than holding copies of their own.
      EXPECT_GE(v.value.data(), r.text.data()) << v.name;
      EXPECT_LE(v.value.data() + v.value.size(), r.text.data() + r.text.size()) << v.name;
    }

  ScriptReader::VarList kept = r.values;
  ScriptReader::Var block = r.blocks[0];
  ScriptReader copy(r);
  // SetText replaces r.text after the copies were made, and each copy must still show the old
  // values.
  r.SetText("a = other\n<B>\n{\n}\nlong = w\n");
  EXPECT_EQ(kept[0].value, "1, 2");
  EXPECT_EQ(kept[1].value, std::string(40, 'v'));
  EXPECT_EQ(block.value, "\n x = y\n");
  EXPECT_EQ(ValuesOf(copy), (Pairs{{"a", "1, 2"}, {"long", std::string(40, 'v')}}));
  // The copied reader's views point into its own text, not into the original's.
  EXPECT_EQ(copy.blocks[0].value.data(), copy.text.data() + copy.text.find("\n x"));

  // A short text lives inside the string object: moving the reader moves its characters.
  ScriptReader small("k=v\n");
  ScriptReader moved(std::move(small));
  // The moved-from reader is re-fed to show it no longer shares characters with the moved one.
  // After a second move by assignment, the value is still "v".
  small.SetText("k=zz\n");
  ScriptReader assigned;
  assigned = std::move(moved);
  moved.SetText("k=yyy\n");
  EXPECT_EQ(assigned.Find("k")->value, "v");

  // A reader fed its own block body.
  ScriptReader nested("<A>\n{\n<B>\n{\n x = 1\n}\n}\n");
  // SetText receives a view into the reader's own text and must take those characters before it
  // replaces that text. Two rounds strip <A> and then <B>, leaving the entry x.
  nested.SetText(nested.blocks[0].value);
  ASSERT_EQ(nested.blocks.size(), 1u);
  nested.SetText(nested.blocks[0].value);
  EXPECT_EQ(ValuesOf(nested), (Pairs{{"x", "1"}}));

  // An entry given a string keeps it, and the reader's getters read it.
  assigned.values[0].value = std::string("12");
  assigned.SetText("q=1\n");
  ScriptReader fed;
  fed.values.push_back({"n", std::to_string(34)});
  int32_t n = 0;
  EXPECT_TRUE(fed.GetInt("n", n));
  EXPECT_EQ(n, 34);
}

// The wide reader keeps the same rules. After a move and a copy, re-feeding the source and the
// moved reader leaves the copy's "Jörg" intact.
TEST(ScriptWReader, MovedAndCopiedReadersKeepTheirValues) {
  ScriptWReader r(u"n=J\u00F6rg\n");
  ScriptWReader moved(std::move(r));
  r.SetText(u"n=x\n");
  ScriptWReader copy(moved);
  moved.SetText(u"n=y\n");
  WString name;
  EXPECT_TRUE(copy.GetString("n", name));
  EXPECT_EQ(name, u"J\u00F6rg");
}
