/*
 * Checks XorScramble and XorScrambleWide. Each XORs every position with a mask taken from a
 * 36-character key, so applying either one twice restores the input, and an empty string stays
 * empty.
 */
#include <gtest/gtest.h>

#include "Engine/Text/Scrambler.h"

TEST(Scrambler, NarrowRoundTripAndKeyCycle) {
  std::string empty;
  XorScramble(empty);
  EXPECT_TRUE(empty.empty());

  std::string zeros(37, '\0');
  XorScramble(zeros);
  EXPECT_EQ(zeros.size(), 37u);
  EXPECT_EQ(zeros[0], 'W');   // key character 0 ...
  EXPECT_EQ(zeros[35], '6');
  EXPECT_EQ(zeros[36], 'W');  // ... again at byte 36
  XorScramble(zeros);
  EXPECT_EQ(zeros, std::string(37, '\0'));

  std::string text = "level=12\nname=\xC3\xA9t\xC3\xA9\n";
  std::string copy = text;
  XorScramble(copy);
  EXPECT_NE(copy, text);
  XorScramble(copy);
  EXPECT_EQ(copy, text);

  std::string key = "Wr8";  // a byte equal to its key character becomes 0
  XorScramble(key);
  EXPECT_EQ(key, std::string(3, '\0'));
}

TEST(Scrambler, WideMaskDependsOnPosition) {
  // The wide mask is the key character times (position + 1) times 10, kept to 16 bits. Position 36
  // therefore reuses key character 0 but with the factor 370.
  EXPECT_EQ(ScrambleWideMask(0), (uint16_t)('W' * 10));
  EXPECT_EQ(ScrambleWideMask(1), (uint16_t)('r' * 20));
  EXPECT_EQ(ScrambleWideMask(36), (uint16_t)('W' * 370));
  EXPECT_NE(ScrambleWideMask(0), ScrambleWideMask(36));
  // The product wraps in 32 bits; only its low 16 bits count.
  size_t big = 5000000000ull;
  EXPECT_EQ(ScrambleWideMask(big), (uint16_t)((uint32_t)kScrambleKey[big % 36] * (uint32_t)(big + 1) * 10u));

  WString zeros(40, u'\0');
  XorScrambleWide(zeros);
  EXPECT_EQ(zeros[0], (WChar)('W' * 10));
  EXPECT_EQ(zeros[36], (WChar)(uint16_t)('W' * 370));
  XorScrambleWide(zeros);
  EXPECT_EQ(zeros, WString(40, u'\0'));

  // The name holds a surrogate pair. Each 16-bit unit gets its own positional mask, and the round
  // trip must still restore the name exactly.
  WString name = u"Spieler \u00E9\U0001F600";
  WString copy = name;
  XorScrambleWide(copy);
  EXPECT_NE(copy, name);
  XorScrambleWide(copy);
  EXPECT_EQ(copy, name);
}
