/*
 * Tests for ScriptWriter and ScriptWWriter fix the exact text they emit and check that
 * ScriptReader and ScriptWReader read it back. Float lists are rounded to two decimals, and whole
 * values are written with no decimals. A writer keeps a running float precision that each list
 * changes. BeginBlock hands out a child writer whose entries are indented three spaces deeper, and
 * EndBlock puts the child's text inside braces under the block's name.
 */
#include <gtest/gtest.h>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"

// Each case writes one list into a fresh writer. 0.125f and -0.125f are exact in binary, so they
// are true ties and fix the rounding rule for both signs. -0.004f keeps its sign and rounds to
// -0.00.
TEST(ScriptWriter, ListsAndPrecision) {
  struct Case {
    std::vector<float> list;
    std::string text;
  } cases[] = {
      {{}, "{ }"},
      {{1, 2.5f, 0.004f}, "{ 1, 2.50, 0.00 }"},
      {{0.125f, -0.5f, 3.0f}, "{ 0.13, -0.50, 3 }"},  // ties away from zero
      {{-0.125f, 1.5f}, "{ -0.13, 1.50 }"},
      {{-0.004f}, "{ -0.00 }"},
  };
  // A new writer for each case keeps the precision left by one list from changing the next case.
  for (const Case& c : cases) {
    ScriptWriter w;
    w.WriteFloatList(c.list);
    EXPECT_EQ(w.Text(), c.text);
  }
  // An empty int list is written as "{ }", the same as an empty float list, and a char is appended
  // as it is.
  ScriptWriter ints;
  ints.WriteIntList({});
  ints << ' ';
  ints.WriteIntList({1, -2, 3});
  EXPECT_EQ(ints.Text(), "{ } { 1, -2, 3 }");

  // Six decimals before any list; the last list element's precision afterwards.
  ScriptWriter w;
  w << 1.5f << ' ';
  w.WriteFloatList({0.5f});
  // After "{ 0.50 }" the precision is two decimals, so 1.0f comes out as 1.00 and not as 1 or
  // 1.000000.
  w << ' ' << 1.0f << ' ';
  w.WriteFloatList({2.0f});
  // The last element of "{ 2 }" was whole and written with no decimals, so 1.25f is then rounded
  // to the integer 1.
  w << ' ' << 1.25f;
  EXPECT_EQ(w.Text(), "1.500000 { 0.50 } 1.00 { 2 } 1");
}

// Children are closed innermost first. inner goes into outer before outer goes into top, so Level
// and Name end up inside Outer's braces at the second indent.
TEST(ScriptWriter, BlocksEntriesAndIndentation) {
  ScriptWriter top;
  // Bools are written as 1 and 0.
  top.WriteEntry("Sound", true);
  ScriptWriter outer = top.BeginBlock("<Outer>");
  outer.WriteEntry("Music", false);
  ScriptWriter inner = outer.BeginBlock("<Inner>");
  inner.WriteEntry("Level", 12);
  // String values are written bare, without quotes.
  inner.WriteEntry("Name", "Ann");
  outer.EndBlock(inner);
  // A block with no entries still gets its name line and both braces.
  ScriptWriter empty = outer.BeginBlock("<Empty>");
  outer.EndBlock(empty);
  top.EndBlock(outer);
  // A vector entry writes its list form after the '='.
  top.WriteEntry("List", std::vector<int32_t>{1, 2});
  EXPECT_EQ(top.Text(),
            "Sound=1\n"
            "<Outer>\n"
            "{\n"
            "   Music=0\n"
            "   <Inner>\n"
            "   {\n"
            "      Level=12\n"
            "      Name=Ann\n"
            "   }\n"
            "   <Empty>\n"
            "   {\n"
            "   }\n"
            "}\n"
            "List={ 1, 2 }\n");
}

// The written text is parsed again. It holds a string with a space, an int64 above 32 bits, an
// empty list, floats and two levels of nested blocks.
TEST(ScriptWriter, WriteThenReadRoundTrip) {
  ScriptWriter w;
  w.WriteEntry("Name", "two words");
  // 4294967296 is one past the 32-bit unsigned range, so it only survives a 64-bit write and read.
  w.WriteEntry("Count", (int64_t)4294967296LL);
  w.WriteEntry("Flags", std::vector<int32_t>{});
  w.WriteEntry("Floats", std::vector<float>{1.5f, -2.0f, 0.25f});
  ScriptWriter b = w.BeginBlock("<Timer>");
  b.WriteEntry("Start", 100);
  ScriptWriter bb = b.BeginBlock("<Nested>");
  bb.WriteEntry("On", true);
  b.EndBlock(bb);
  w.EndBlock(b);
  w.WriteEntry("After", 7);

  ScriptReader r(w.Text());
  std::string name;
  int64_t count = 0;
  // flags starts with one element, so the later empty() check proves that GetIntList clears the
  // output for "{ }".
  std::vector<int32_t> flags{9};
  std::vector<float> floats;
  int32_t after = 0;
  EXPECT_TRUE(r.GetString("Name", name));
  EXPECT_EQ(name, "two words");
  EXPECT_TRUE(r.GetInt64("Count", count));
  EXPECT_EQ(count, 4294967296LL);
  EXPECT_TRUE(r.GetIntList("Flags", flags));
  EXPECT_TRUE(flags.empty());
  EXPECT_TRUE(r.GetFloatList("Floats", floats));
  EXPECT_EQ(floats, (std::vector<float>{1.5f, -2.0f, 0.25f}));
  EXPECT_TRUE(r.GetInt("After", after));
  EXPECT_EQ(after, 7);
  // A reader lists only its own top-level blocks. Nested blocks are reached by giving each block's
  // value to a new reader.
  ASSERT_EQ(r.blocks.size(), 1u);
  EXPECT_EQ(r.blocks[0].name, "<Timer>");
  ScriptReader body(r.blocks[0].value);
  int32_t start = 0;
  EXPECT_TRUE(body.GetInt("Start", start));
  EXPECT_EQ(start, 100);
  ASSERT_EQ(body.blocks.size(), 1u);
  ScriptReader nested(body.blocks[0].value);
  bool on = false;
  EXPECT_TRUE(nested.GetBool("On", on));
  EXPECT_TRUE(on);
}

// The wide writer keeps U+00F6 and a surrogate pair as they are. A lone float outside any list
// uses six decimals.
TEST(ScriptWWriter, WideEntriesRoundTrip) {
  ScriptWWriter w;
  WString name = u"J\u00F6rg \U0001F600";
  w.WriteEntry("Name", name);
  w.WriteEntry("Id", (int64_t)123456789012LL);
  ScriptWWriter b = w.BeginBlock("<Player>");
  b.WriteEntry("Score", 5);
  b.WriteEntry("Ratio", 0.5f);
  w.EndBlock(b);
  w.WriteFloatList({0.125f});
  // Ratio shows six decimals because no list came before it. The final list has no trailing
  // newline.
  EXPECT_EQ(w.Text(), u"Name=J\u00F6rg \U0001F600\nId=123456789012\n<Player>\n{\n   Score=5\n   Ratio=0.500000\n}\n{ 0.13 }");

  ScriptWReader r(w.Text());
  WString got;
  int64_t id = 0;
  EXPECT_TRUE(r.GetString("Name", got));
  EXPECT_EQ(got, name);
  EXPECT_TRUE(r.GetInt64("Id", id));
  EXPECT_EQ(id, 123456789012LL);
  ASSERT_EQ(r.blocks.size(), 1u);
  EXPECT_EQ(r.blocks[0].name, "<Player>");
}
