/*
 * Runs one fuzz input through the readers and converters and aborts when a cross-check fails. The
 * checks are that the reader's kept text is no longer than the input, that a UTF-8 round trip of
 * the decoded text is stable, that the widened-byte reader finds as many values and blocks as the
 * narrow one, and that scrambling twice restores the text. The other calls only have to return.
 */
#include "TextFuzzEntry.h"

#include <cstdlib>
#include <string>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Text/StringUtils.h"

namespace {
// std::abort fires whatever NDEBUG says, and the fuzzer counts that as a crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Every getter is called on every value name and the results are ignored. Blocks are read again
// through one reused reader.
void ReadAll(ScriptReader& r, int depth) {
  for (const auto& v : r.values) {
    int32_t i;
    int64_t i64;
    float f;
    bool b;
    uint32_t argb = 0;
    Vec2 v2;
    FloatRect rect;
    std::vector<std::string> strings;
    std::vector<Vec2> points;
    std::vector<Color> colors;
    r.GetInt(v.name, i);
    r.GetInt64(v.name, i64);
    r.GetFloat(v.name, f);
    r.GetBool(v.name, b);
    r.GetColorARGB(v.name, argb);
    r.GetVec2(v.name, v2);
    r.GetFloat4(v.name, rect);
    r.GetStringList(v.name, strings);
    r.GetVec2List(v.name, points);
    r.GetColorList(v.name, colors);
  }
  // Recursion into blocks stops after nine levels, so deeply nested input cannot exhaust the
  // stack.
  if (depth > 8) return;
  ScriptReader inner;
  while (const ScriptReader::Var* block = r.NextBlock()) {
    inner.SetText(block->value);
    ReadAll(inner, depth + 1);
  }
}
}  // namespace

void RunTextFuzzInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);

  ScriptReader reader(text);
  Check(reader.text.size() <= text.size());
  ReadAll(reader, 0);

  WString wide = FromUtf8(text);
  std::string utf8 = ToUtf8(wide);
  Check(FromUtf8(utf8) == wide);  // decoding yields well-formed UTF-16 only
  ScriptWReader wreader(wide);
  ScriptWReader widened(Widen(text));
  Check(widened.values.size() == reader.values.size() && widened.blocks.size() == reader.blocks.size());

  WString raw;
  // Bytes are paired little-endian into UTF-16 units to reach unpaired surrogates, and an odd last
  // byte is dropped.
  for (size_t i = 0; i + 1 < size; i += 2) raw.push_back((WChar)(data[i] | (data[i + 1] << 8)));
  std::string fromRaw = ToUtf8(raw);
  StripCommentsW(raw);
  SplitLinesW(raw);

  std::string copy = text;
  DecodeUnicodeEscapes(copy);
  SplitLines(text);
  // "copy = text" resets copy after DecodeUnicodeEscapes changed it, before the first scramble.
  XorScramble(copy = text);
  XorScramble(copy);
  Check(copy == text);
}
