// Seeded random, truncated and mutated inputs through the parsers and converters: nothing may
// crash, hang or read out of bounds (the sanitized build checks the last part).
#include <gtest/gtest.h>

#include <random>

#include "Engine/Text/StringUtils.h"
#include "TextFuzzEntry.h"

namespace {
std::string Seeds() {
  return "[Section]\n<TextureAtlas>\r\n{\r\n  a = { 1, 2 ,3 }\r\n  <Sprite>{ s=2 // c }\n }\n}\n"
         "url=http://x\n<Bad>\n{\nb={\n\xC3\xA9\xF0\x9F\x98\x80\xED\xA0\x80\\u4142\n/* x */ // y\n";
}
}  // namespace

TEST(TextRobustness, RandomTruncatedAndMutatedInputs) {
  std::mt19937 rng(20240611u);
  const std::string seed = Seeds();
  const char alphabet[] = "{}<>[]=/ *\\u\r\n\t,;0123456789abcXYZ\"\xC3\xA9\xF0\x9F\xED\xA0\xFF\xFE";
  for (int round = 0; round < 400; ++round) {
    std::string input;
    switch (round % 4) {
      case 0:  // truncated seed
        input = seed.substr(0, rng() % (seed.size() + 1));
        break;
      case 1: {  // random bytes from the format's alphabet
        size_t n = rng() % 300;
        for (size_t i = 0; i < n; ++i) input.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
        break;
      }
      case 2: {  // mutated seed
        input = seed;
        for (int k = 0; k < 8; ++k) input[rng() % input.size()] = (char)(rng() & 0xFF);
        break;
      }
      default: {  // any bytes at all
        size_t n = rng() % 200;
        for (size_t i = 0; i < n; ++i) input.push_back((char)(rng() & 0xFF));
      }
    }
    RunTextFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

TEST(TextRobustness, PathologicalShapesStayFast) {
  // Shapes that make a naive scan quadratic; each is 1 MB and must finish at once.
  const size_t n = 1 << 20;
  std::string shapes[] = {
      std::string(n / 4, '<') + std::string(n / 4, '{'),
  };
  std::string many;
  while (many.size() < n) many += "<a>{\n";
  std::string lists;
  while (lists.size() < n) lists += "a={1}";
  std::string keys;
  while (keys.size() < n) keys += "{}";
  keys += "={";
  std::string comments;
  while (comments.size() < n) comments += "a=1 // c {\n";
  for (const std::string* s : {&shapes[0], &many, &lists, &keys, &comments})
    RunTextFuzzInput(reinterpret_cast<const uint8_t*>(s->data()), s->size());

  WString lines;
  while (lines.size() < n) lines += u"x\n";
  lines += u"/";
  WString stripped = lines;
  StripCommentsW(stripped);
  EXPECT_EQ(stripped, lines);
}
