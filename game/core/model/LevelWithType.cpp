/*
 * Turns level keys into text and back: ToString writes a prefix, a zero-padded number and an
 * optional "branch" suffix, and Parse reads that prefix and leading number back into a
 * LevelWithType.
 */
#include "game/core/model/LevelWithType.h"

#include <cstdio>

std::string LevelWithType::ToString() const {
  // Type 1 writes "alchemy", types 0 and 2 write "level", and any other type writes "comics".
  const char* prefix = type == 1 ? "alchemy" : (type == 0 || type == 2) ? "level" : "comics";
  char digits[16];
  snprintf(digits, sizeof digits, "%03d", level);
  std::string key = std::string(prefix) + digits;
  if (type == 2) key += "branch";
  return key;
}

std::string LevelWithType::Label() const { return std::to_string(level) + (type == 2 ? "+" : ""); }

static int32_t LeadingNumber(const std::string& text, size_t from) {
  int64_t n = 0;
  bool neg = false;
  size_t i = from;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    if (n > 2147483647LL) n = 2147483648LL;  // saturate
  }
  n = neg ? -n : n;
  if (n > 2147483647LL) n = 2147483647LL;
  return (int32_t)n;
}

LevelWithType LevelWithType::Parse(const std::string& text) {
  // With no digits after the prefix the number is 0, and text with an unknown prefix gives {-1,
  // 0}.
  auto starts = [&](const char* p) { return text.rfind(p, 0) == 0; };
  if (starts("level"))
    return {LeadingNumber(text, 5), text.find("branch") != std::string::npos ? 2 : 0};
  if (starts("alchemy")) return {LeadingNumber(text, 7), 1};
  if (starts("comics")) return {LeadingNumber(text, 6), 3};
  return {-1, 0};
}
