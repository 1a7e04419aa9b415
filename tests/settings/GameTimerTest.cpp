/*
 * Tests how a game timer reads its "Time" key from script text, writes it back, and takes the
 * current time from the clock. When Read finds no usable key it leaves the value as it was.
 * GameTimerAndId works the same way and adds an "Id" key. Update fills now and leaves the stored
 * time alone.
 */
#include "game/core/settings/GameTimer.h"

#include <gtest/gtest.h>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"

namespace {

struct Timer : GameTimer {};

TEST(GameTimerTest, MissingOrEmptyTimeKeepsTheValue) {
  // A "Time" that sits only inside a nested block does not count as the timer's own key, so it
  // keeps 1234 like the other three texts.
  for (const char* text : {"", "Other=5\n", "Time=\n", "<Block>\n{\nTime=9\n}\n"}) {
    Timer t;
    t.time = 1234;
    t.Read(ScriptReader(text));
    EXPECT_EQ(t.time, 1234) << text;
  }
}

TEST(GameTimerTest, WritesAtTheWritersIndentAndReadsBack) {
  // 5000000000 does not fit in 32 bits, so this round trip shows the value is kept at full 64-bit
  // width.
  for (int64_t value : {int64_t{0}, int64_t{-5}, int64_t{1700000000}, int64_t{5000000000}}) {
    ScriptWriter top(0);
    ScriptWriter block = top.BeginBlock("<T>");
    Timer t;
    t.time = value;
    t.Write(block);
    // A block one level down indents its lines by three spaces.
    EXPECT_EQ(block.Text(), "   Time=" + std::to_string(value) + "\n");
    Timer back;
    back.Read(ScriptReader(block.Text()));
    EXPECT_EQ(back.time, value);
  }
}

TEST(GameTimerTest, TimerWithIdRoundTrips) {
  GameTimerAndId t;
  t.time = -42;
  t.id = "push_7";
  ScriptWriter w(0);
  t.Write(w);
  EXPECT_EQ(w.Text(), "Time=-42\nId=push_7\n");
  GameTimerAndId back;
  back.Read(ScriptReader(w.Text()));
  EXPECT_EQ(back.time, -42);
  EXPECT_EQ(back.id, "push_7");

  GameTimerAndId keep;  // no keys: both stay
  keep.time = 3;
  keep.id = "x";
  keep.Read(ScriptReader("Foo=1\n"));
  EXPECT_EQ(keep.time, 3);
  EXPECT_EQ(keep.id, "x");
}

TEST(GameTimerTest, UpdateReadsTheGameClock) {
  // With the clock fixed at a known second, the test can check now exactly.
  SetClockSource([] { return TimeOfDay{1800000000, 0}; });
  Timer t;
  t.time = 7;
  t.Update();
  EXPECT_EQ(t.now, 1800000000);
  EXPECT_EQ(t.time, 7);
  SetClockSource(nullptr);
}

}  // namespace
