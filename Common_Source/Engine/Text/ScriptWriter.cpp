/*
 * Produces tagged text in memory. ScriptWriter formats everything into an ostringstream fixed to
 * the classic locale and fixed notation. ScriptWWriter appends to a WString and formats numbers
 * through its own such stream, widening the result. A block takes three steps: BeginBlock puts the
 * tag and "{" in the parent and returns a fresh writer indented three more, the caller fills that
 * writer, and the parent's EndBlock appends its text and "}". Anything written to the parent in
 * between lands before the block body. Float lists change the stream precision for later floats.
 */
#include "Engine/Text/ScriptWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>

#include "Engine/Text/StringUtils.h"

// Writes one float list element: two decimals when it has a fractional part, none otherwise.
// printf would round the binary value (0.125 -> "0.12"); the files have always held the tie
// rounded away from zero, so the rounding is done here.
static void WriteListFloat(std::ostream& os, float f) {
  double v = f;
  double whole;
  double frac = std::modf(v, &whole);
  // The precision is set on both paths, though only the stream path uses it, because later plain
  // floats on this stream inherit it.
  os.precision(frac != 0.0 ? 2 : 0);
  // Whole numbers print through the stream with precision 0, so 3.0f gives "3"; non-finite values
  // take this path too instead of the hundredths arithmetic.
  if (frac == 0.0 || !std::isfinite(v)) {
    os << v;
    return;
  }
  // A float with a fractional part is below 2^23, so the hundredths fit easily.
  long long hundredths = std::llround(std::fabs(v) * 100.0);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", v < 0 ? "-" : "", hundredths / 100, hundredths % 100);
  os << buf;
}

// "{ }" for an empty list, else "{ a, b, c }" with each element written by `write`.
template <typename T, typename WriteOne>
static void WriteListTo(std::ostream& os, const std::vector<T>& list, WriteOne write) {
  if (list.empty()) {
    os << "{ }";
    return;
  }
  os << "{ ";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) os << ", ";
    write(os, list[i]);
  }
  os << " }";
}

static void WriteFloatListTo(std::ostream& os, const std::vector<float>& list) {
  WriteListTo(os, list, [](std::ostream& o, float v) { WriteListFloat(o, v); });
}

static void WriteIntListTo(std::ostream& os, const std::vector<int32_t>& list) {
  WriteListTo(os, list, [](std::ostream& o, int32_t v) { o << v; });
}

static void SetupStream(std::ostringstream& s) {
  // The classic locale keeps '.' as the decimal point and adds no digit grouping whatever the
  // global locale is, matching the C-locale parsers in StringUtils.
  s.imbue(std::locale::classic());
  s << std::fixed;
}

ScriptWriter::ScriptWriter(int32_t indent_) : indent(indent_) { SetupStream(stream); }

ScriptWriter ScriptWriter::BeginBlock(const std::string& tag) {
  // A negative indent is treated as zero. The returned writer starts empty, and its text reaches
  // this one only through EndBlock.
  std::string pad((size_t)std::max(indent, 0), ' ');
  stream << pad << tag << '\n' << pad << "{\n";
  return ScriptWriter(indent + 3);
}

void ScriptWriter::EndBlock(const ScriptWriter& nested) {
  // str() returns a copy, so the nested writer may be dropped or reused afterwards.
  stream << nested.stream.str() << std::string((size_t)std::max(indent, 0), ' ') << "}\n";
}

void ScriptWriter::WriteFloatList(const std::vector<float>& list) { WriteFloatListTo(stream, list); }
void ScriptWriter::WriteIntList(const std::vector<int32_t>& list) { WriteIntListTo(stream, list); }

std::ostream& ScriptWriter::Key(const std::string& key) {
  stream << std::string((size_t)std::max(indent, 0), ' ') << key << '=';
  return stream;
}

void ScriptWriter::WriteEntry(const std::string& key, const std::string& value) { Key(key) << value << '\n'; }
void ScriptWriter::WriteEntry(const std::string& key, int32_t value) { Key(key) << value << '\n'; }
void ScriptWriter::WriteEntry(const std::string& key, int64_t value) { Key(key) << value << '\n'; }
void ScriptWriter::WriteEntry(const std::string& key, uint32_t value) { Key(key) << value << '\n'; }
void ScriptWriter::WriteEntry(const std::string& key, bool value) { Key(key) << (value ? '1' : '0') << '\n'; }
// Uses the stream's current precision. The default of 6 turns 1.5f into "1.500000"; after a list
// ending in a whole number the precision is 0, and 2.75f gives "3".
void ScriptWriter::WriteEntry(const std::string& key, float value) { Key(key) << value << '\n'; }

void ScriptWriter::WriteEntry(const std::string& key, const std::vector<int32_t>& value) {
  Key(key);
  WriteIntList(value);
  stream << '\n';
}

void ScriptWriter::WriteEntry(const std::string& key, const std::vector<float>& value) {
  Key(key);
  WriteFloatList(value);
  stream << '\n';
}

// ---- wide twin ----

ScriptWWriter::ScriptWWriter(int32_t indent_) : indent(indent_) { SetupStream(numbers_); }

template <class T>
void ScriptWWriter::WriteNumber(const T& v) {
  // Only the buffer is emptied. Precision and fixed notation survive, which is why the stream is a
  // member rather than a local.
  numbers_.str(std::string());
  numbers_ << v;
  WriteText(numbers_.str());
}

ScriptWWriter ScriptWWriter::BeginBlock(const std::string& tag) {
  WString pad((size_t)std::max(indent, 0), u' ');
  // The tag is widened byte by byte, like keys and narrow values.
  out += pad + Widen(tag) + u'\n' + pad + u"{\n";
  return ScriptWWriter(indent + 3);
}

void ScriptWWriter::EndBlock(const ScriptWWriter& nested) {
  out += nested.out;
  out += WString((size_t)std::max(indent, 0), u' ') + u"}\n";
}

void ScriptWWriter::WriteFloatList(const std::vector<float>& list) {
  numbers_.str(std::string());
  WriteFloatListTo(numbers_, list);
  WriteText(numbers_.str());
}

void ScriptWWriter::WriteIntList(const std::vector<int32_t>& list) {
  numbers_.str(std::string());
  WriteIntListTo(numbers_, list);
  WriteText(numbers_.str());
}

void ScriptWWriter::WriteText(const std::string& text) { out += Widen(text); }

void ScriptWWriter::Key(const std::string& key) {
  out += WString((size_t)std::max(indent, 0), u' ');
  out += Widen(key);
  out += u'=';
}

void ScriptWWriter::WriteEntry(const std::string& key, const WString& value) {
  Key(key);
  out += value;
  out += u'\n';
}

void ScriptWWriter::WriteEntry(const std::string& key, const std::string& value) {
  Key(key);
  WriteText(value);
  out += u'\n';
}

void ScriptWWriter::WriteEntry(const std::string& key, int32_t value) {
  Key(key);
  WriteNumber(value);
  out += u'\n';
}

void ScriptWWriter::WriteEntry(const std::string& key, int64_t value) {
  Key(key);
  WriteNumber(value);
  out += u'\n';
}

void ScriptWWriter::WriteEntry(const std::string& key, bool value) {
  Key(key);
  out += value ? u'1' : u'0';
  out += u'\n';
}

void ScriptWWriter::WriteEntry(const std::string& key, float value) {
  Key(key);
  WriteNumber(value);
  out += u'\n';
}
