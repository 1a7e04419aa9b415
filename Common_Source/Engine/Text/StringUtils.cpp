/*
 * Text helpers shared by the readers and writers. Widen and Narrow map bytes and units one to one,
 * while Utf8ToUtf16 and Utf16ToUtf8 transcode, replacing broken sequences with U+FFFD. TextDamage
 * and TextDamageW return a reason string for text that cannot be tagged text, or null. The number
 * parsers form a chain: the const char* forms work under a C locale, the string_view forms add a
 * terminator through WithTerminated, and the wide forms narrow first. Each returns 0 where no
 * number can be read instead of failing.
 */
#include "Engine/Text/StringUtils.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

WString Widen(const char* bytes, size_t count) {
  WString out;
  if (!bytes || count == 0) return out;
  out.resize(count);
  // Each byte is sign-extended, so 0xE9 becomes the unit 0xFFE9, not U+00E9; only ASCII survives
  // Widen followed by Narrow unchanged.
  for (size_t i = 0; i < count; ++i) out[i] = (WChar)(int16_t)(signed char)bytes[i];
  return out;
}

WString Widen(const std::string& s) { return Widen(s.data(), s.size()); }

std::string Narrow(const WChar* units, size_t count) {
  std::string out;
  if (!units || count == 0) return out;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) out[i] = units[i] < 128 ? (char)units[i] : '?';
  return out;
}

std::string Narrow(const WString& s) { return Narrow(s.data(), s.size()); }

template <class S>
static S& TrimLeftT(S& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  // One erase after counting the blanks, rather than removing them one at a time.
  s.erase(0, i);
  return s;
}

template <class S>
static S& TrimRightT(S& s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  s.resize(n);
  return s;
}

std::string& TrimLeft(std::string& s) { return TrimLeftT(s); }
std::string& TrimRight(std::string& s) { return TrimRightT(s); }
WString& TrimLeftW(WString& s) { return TrimLeftT(s); }
WString& TrimRightW(WString& s) { return TrimRightT(s); }

std::string& ToLower(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

std::string ToLowerCopy(std::string s) { return ToLower(s); }

std::string GetExtension(const std::string& name) {
  // The last dot decides: "a.tar.GZ" gives "gz", and a name without a dot gives an empty
  // extension.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  return ToLower(ext);
}

void SplitExtension(const std::string& name, std::string& base, std::string& ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
    ext.clear();
    return;
  }
  base = name.substr(0, dot);
  ext = name.substr(dot + 1);
  ToLower(ext);
}

std::string ReplaceExtension(const std::string& name, const std::string& suffix) {
  size_t dot = name.rfind('.');
  // suffix replaces the dot as well, so it carries its own: ("a.txt", ".bin") gives "a.bin", and
  // so does ("a", ".bin").
  return (dot == std::string::npos ? name : name.substr(0, dot)) + suffix;
}

void ReplaceControlChars(std::string& s) {
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
}

// Counts brace depth over ASCII bytes only, after each UTF-8 sequence is stepped over whole; depth
// is compared with zero once, at the end.
const char* TextDamage(std::string_view text) {
  int64_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = (unsigned char)text[i];
    if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) return "bytes that are not text";
    if (c >= 0x80) {
      // One UTF-8 sequence: a lead byte and its continuation bytes.
      const size_t more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
      // The whole sequence must fit: a two-byte lead at the last position has i + 1 equal to the
      // size and fails.
      if (more == 0 || i + more >= text.size()) return "bytes that are not text";
      for (size_t k = 1; k <= more; ++k)
        if (((unsigned char)text[i + k] & 0xC0) != 0x80) return "bytes that are not text";
      i += more;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}') --depth;
  }
  if (depth != 0) return "unbalanced braces (cut short?)";
  // Every text of the data set ends its last line.
  if (!text.empty() && text.back() != '\n') return "a last line without its end (cut short?)";
  return nullptr;
}

// Unlike TextDamage, braces are not counted. The checks cover control units, the noncharacters
// 0xFFFE and 0xFFFF, surrogate pairing and the final line end.
const char* TextDamageW(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if ((c < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c == 0x7f || c == 0xFFFE || c == 0xFFFF)
      return "characters that are not text";
    if (c >= 0xD800 && c <= 0xDBFF) {  // a lead surrogate wants its trail
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return "characters that are not text";
      ++i;
      continue;
    }
    // A trail surrogate reached here had no lead, since a paired trail is stepped over together
    // with its lead.
    if (c >= 0xDC00 && c <= 0xDFFF) return "characters that are not text";
  }
  if (!text.empty() && text.back() != u'\n') return "a last line without its end (cut short?)";
  return nullptr;
}

void ReplaceAll(std::string& s, const std::string& pattern, const std::string& replacement) {
  // An empty pattern would match everywhere, so s is left unchanged.
  if (pattern.empty()) return;
  std::string out;
  size_t from = 0;
  for (size_t at; (at = s.find(pattern, from)) != std::string::npos; from = at + pattern.size()) {
    out.append(s, from, at - from);
    out += replacement;
  }
  // from stays 0 only when nothing matched, and then s is kept without a copy.
  if (from == 0) return;
  out.append(s, from, std::string::npos);
  s.swap(out);
}

WString FormatTime(int32_t seconds) {
  // Negative seconds count as 0. 3725 gives h 1, m 2, sec 5 and "01:02:05"; 125 gives "02:05",
  // without an hours field.
  int32_t s = std::max<int32_t>(seconds, 0);
  int32_t h = s / 3600;
  int32_t m = (s / 60) % 60;
  int32_t sec = s - (s / 60) * 60;
  WString out = h != 0 ? u"00:00:00" : u"00:00";
  size_t at = 0;
  if (h != 0) {
    out[0] = (WChar)(u'0' + h / 10);
    out[1] = (WChar)(u'0' + h % 10);
    at = 3;
  }
  // at skips the "hh:" prefix when hours are shown, so minutes always start at at and seconds at
  // at + 3.
  out[at] = (WChar)(u'0' + m / 10);
  out[at + 1] = (WChar)(u'0' + m % 10);
  out[at + 3] = (WChar)(u'0' + sec / 10);
  out[at + 4] = (WChar)(u'0' + sec % 10);
  return out;
}

WString FormatTimeIn(const WString& format, int32_t seconds) {
  const WString time = FormatTime(seconds);
  const size_t at = format.find(u"%s");
  // Without a "%s" marker the format is dropped and the bare time returned; only the first marker
  // is replaced.
  if (at == WString::npos) return time;
  return format.substr(0, at) + time + format.substr(at + 2);
}

template <class S>
static std::vector<S> SplitLinesT(const S& text) {
  using C = typename S::value_type;
  std::vector<S> lines;
  S copy;
  const S* src = &text;
  const C crlf[] = {C('\r'), C('\n'), C(0)};
  // CRs are removed only when some "\r\n" occurs; a text with lone '\r' separators is split at
  // '\n' alone.
  if (text.find(crlf) != S::npos) {
    copy.reserve(text.size());
    for (C c : text)
      if (c != C('\r')) copy.push_back(c);
    src = &copy;
  }
  size_t from = 0;
  // Text after the last '\n' forms no line: "a\nb\n" gives two lines, "a\nb" gives one.
  for (size_t at; (at = src->find(C('\n'), from)) != S::npos; from = at + 1) lines.push_back(src->substr(from, at - from));
  return lines;
}

std::vector<std::string> SplitLines(const std::string& text) { return SplitLinesT(text); }
std::vector<WString> SplitLinesW(const WString& text) { return SplitLinesT(text); }

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void DecodeUnicodeEscapes(std::string& s) {
  // Each pass resumes after what it wrote, so decoded bytes that spell "\u" are not decoded again,
  // and an escape too short to decode is skipped over instead of being searched forever.
  std::string out;
  size_t from = 0;
  for (size_t at; (at = s.find("\\u", from)) != std::string::npos;) {
    out.append(s, from, at - from);
    if (s.size() - at < 10) {
      out.append(s, at, 2);
      from = at + 2;
      continue;
    }
    for (int pair = 0; pair < 4; ++pair) {
      int value = 0;
      for (int k = 0; k < 2; ++k) {
        int d = HexValue(s[at + 2 + pair * 2 + k]);
        // A non-hex digit ends the pair early, and the value read so far, possibly 0, is still
        // written as the byte.
        if (d < 0) break;
        value = value * 16 + d;
      }
      out.push_back((char)value);
    }
    from = at + 10;
  }
  if (from == 0) return;
  out.append(s, from, std::string::npos);
  s.swap(out);
}

// Keeps letters, digits and "-._~". Every other byte, spaces and UTF-8 bytes included, becomes '%'
// with two lowercase hex digits, so ' ' gives "%20".
std::string UrlEncode(const std::string& s) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~';
    if (plain) {
      out.push_back((char)c);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

static void AppendCodePointUtf16(uint32_t cp, WString& out) {
  // Above U+FFFF a surrogate pair is written: 0x1F600 gives 0xD83D then 0xDE00.
  if (cp >= 0x10000) {
    out.push_back((WChar)(0xD800 + ((cp - 0x10000) >> 10)));
    out.push_back((WChar)(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back((WChar)cp);
  }
}

void Utf8ToUtf16(const char* begin, const char* end, WString& out) {
  if (!begin || begin >= end) return;
  const auto* p = reinterpret_cast<const unsigned char*>(begin);
  const auto* e = reinterpret_cast<const unsigned char*>(end);
  out.reserve(out.size() + (size_t)(e - p));
  while (p < e) {
    unsigned c = *p;
    if (c < 0x80) {
      out.push_back((WChar)c);
      ++p;
      continue;
    }
    int extra;
    uint32_t cp, min;
    // The lead ranges exclude 0xC0, 0xC1 and 0xF5 and above, which cannot begin a valid sequence;
    // min then rejects overlong forms such as E0 80 80.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++p;
      continue;
    }
    int got = 0;
    while (got < extra && p + 1 + got < e && (p[1 + got] & 0xC0) == 0x80) {
      // Each continuation adds six bits: E2 82 AC builds 0x02, then 0x82, then 0x20AC.
      cp = (cp << 6) | (p[1 + got] & 0x3F);
      ++got;
    }
    if (got < extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // A broken sequence costs one replacement; resync at the first byte that is not part of it.
      out.push_back(0xFFFD);
      // For E2 41 no continuation is read, so one U+FFFD is written and 'A' is decoded next.
      p += 1 + got;
      continue;
    }
    AppendCodePointUtf16(cp, out);
    p += 1 + extra;
  }
}

void Utf16ToUtf8(const WChar* begin, const WChar* end, std::string& out) {
  if (!begin || begin >= end) return;
  out.reserve(out.size() + (size_t)(end - begin));
  for (const WChar* p = begin; p < end; ++p) {
    uint32_t cp = *p;
    // A lead followed by its trail combines into one code point; any other surrogate becomes
    // U+FFFD and is written as the three bytes EF BF BD.
    if (cp >= 0xD800 && cp <= 0xDBFF && p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00u);
      ++p;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back((char)cp);
    } else if (cp < 0x800) {
      out.push_back((char)(0xC0 | (cp >> 6)));
      out.push_back((char)(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back((char)(0xE0 | (cp >> 12)));
      out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back((char)(0x80 | (cp & 0x3F)));
    } else {
      out.push_back((char)(0xF0 | (cp >> 18)));
      out.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back((char)(0x80 | (cp & 0x3F)));
    }
  }
}

std::string ToUtf8(const WString& s) {
  std::string out;
  Utf16ToUtf8(s.data(), s.data() + s.size(), out);
  return out;
}

WString FromUtf8(const std::string& s) {
  WString out;
  Utf8ToUtf16(s.data(), s.data() + s.size(), out);
  return out;
}

bool ReadKeyValueText(const std::string& line, const std::string& key, std::string& out) {
  // The key is found anywhere in the line, not only at its start; the value runs to the first
  // blank and loses every '"'.
  size_t at = line.find(key);
  bool found = at != std::string::npos;
  if (found) {
    size_t from = at + key.size();
    size_t to = from;
    while (to < line.size() && !IsBlank((unsigned char)line[to])) ++to;
    out = line.substr(from, to - from);
  }
  out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
  return found;
}

// With key "pos=", the line "pos=1.5,2" gives x 1.5 and y 2, since y takes everything after the
// comma. Both stay untouched when the key or the comma is missing.
bool ReadKeyVec2(const std::string& line, const std::string& key, float& x, float& y) {
  size_t at = line.find(key);
  if (at == std::string::npos) return false;
  size_t comma = line.find(',', at + key.size());
  if (comma == std::string::npos) return false;
  x = ParseFloat(line.substr(at + key.size(), comma - at - key.size()));
  y = ParseFloat(line.c_str() + comma + 1);
  return true;
}

void StripCommentsW(WString& text) {
  // Once a CRLF pair is seen every CR goes; otherwise a text with no '\n' at all is taken as
  // CR-separated.
  if (text.find(u"\r\n") != WString::npos) text.erase(std::remove(text.begin(), text.end(), u'\r'), text.end());
  const WChar sep = text.find(u'\n') != WString::npos ? u'\n' : u'\r';
  // Built into a fresh string so that many comments cost one pass, not one erase each.
  WString out;
  out.reserve(text.size());
  size_t p = 0;
  const size_t n = text.size();
  // Next '/' at or after the scan point, kept between lines so that lines without one do not
  // each search to the end of the text.
  size_t nextSlash = 0;
  bool slashKnown = false;
  while (p < n) {
    size_t lineEnd = text.find(sep, p);
    if (lineEnd == WString::npos) lineEnd = n;
    size_t q = p;
    while (q < lineEnd) {
      // The cached slash is searched again only when it lies behind q; once none is left (npos),
      // no later line searches.
      if (!slashKnown || (nextSlash != WString::npos && nextSlash < q)) {
        nextSlash = text.find(u'/', q);
        slashKnown = true;
      }
      size_t slash = nextSlash;
      // A '/' that is the last character of its line, or lies beyond it, starts no comment.
      if (slash == WString::npos || slash + 1 >= lineEnd) {
        q = lineEnd;
        break;
      }
      WChar next = text[slash + 1];
      if (next == u'/') {
        out.append(text, p, slash - p);
        // The "//" comment is dropped up to the separator, which the copy below keeps: "a=1 //
        // x\nb=2" becomes "a=1 \nb=2".
        p = q = lineEnd;
        break;
      }
      if (next == u'*') {
        out.append(text, p, slash - p);
        size_t close = text.find(u"*/", slash + 2);
        p = close == WString::npos ? n : close + 2;
        // The text after "*/" joins the current line.
        lineEnd = text.find(sep, p);
        if (lineEnd == WString::npos) lineEnd = n;
        q = p;
        continue;
      }
      q = slash + 1;
    }
    // Copy the rest of the line and its separator.
    size_t stop = std::min(lineEnd + 1, n);
    out.append(text, p, stop - p);
    p = stop;
  }
  text.swap(out);
}

static locale_t CLocale() {
  // Created once on first use and kept for the program's life, so the _l conversions ignore the
  // global locale.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return loc;
}

int64_t ParseInt64(const char* s) {
  if (!s) return 0;
  // Base 10 only, so "0x10" gives 0; leading whitespace and a sign are accepted, and "12abc" gives
  // 12.
  return strtoll_l(s, nullptr, 10, CLocale());  // saturates at the 64-bit limits
}

int32_t ParseInt(const char* s) {
  int64_t v = ParseInt64(s);
  // Saturates rather than wrapping: "3000000000" gives 2147483647.
  return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

double ParseDouble(const char* s) {
  if (!s) return 0.0;
  // Only the decimal and exponent forms: strtod alone would also take hexadecimal, "inf" and
  // "nan", and a non-finite number must never reach a rectangle, a colour or a cast.
  const char* p = s;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  bool any = p != digits;
  if (*p == '.') {
    const char* fraction = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    any = any || p != fraction;
  }
  if (!any) return 0.0;
  // The exponent is taken only with at least one digit: " +.5e" stops before the 'e' and gives
  // 0.5.
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  // "0x10" stops before the 'x' like any other junk. The checked form converts without the
  // locale; only a number out of range goes to strtod, for its overflow and underflow results.
  double value = 0.0;
  const char* from = *start == '+' ? start + 1 : start;
  const std::from_chars_result r = std::from_chars(from, p, value);
  // Falls back when from_chars reports an error, such as result_out_of_range for "1e400"; strtod
  // then returns HUGE_VAL, which the finite check below turns into 0.
  if (r.ec != std::errc() || r.ptr != p) {
    std::string number(start, p);
    value = strtod_l(number.c_str(), nullptr, CLocale());
  }
  return std::isfinite(value) ? value : 0.0;
}

namespace {
// The conversions want a terminated string: short views (every number a file holds) are copied
// to the stack, longer ones to the heap.
template <class Fn>
auto WithTerminated(std::string_view s, Fn&& fn) {
  char buffer[64];
  // Views of up to 63 characters fit with their terminator; longer ones cost one heap string.
  if (s.size() < sizeof buffer) {
    std::copy(s.begin(), s.end(), buffer);
    buffer[s.size()] = 0;
    return fn(buffer);
  }
  const std::string copy(s);
  return fn(copy.c_str());
}
std::string NarrowView(std::u16string_view s) { return Narrow(s.data(), s.size()); }
}  // namespace

int32_t ParseInt(std::string_view s) { return WithTerminated(s, [](const char* t) { return ParseInt(t); }); }
int64_t ParseInt64(std::string_view s) { return WithTerminated(s, [](const char* t) { return ParseInt64(t); }); }
double ParseDouble(std::string_view s) { return WithTerminated(s, [](const char* t) { return ParseDouble(t); }); }

float ParseFloat(std::string_view s) {
  double value = ParseDouble(s);
  // A value beyond float range gives 0 rather than an infinity, so "1e39" reads as 0.
  return std::fabs(value) <= (double)std::numeric_limits<float>::max() ? (float)value : 0.0f;
}

// The wide forms narrow first, so a unit of 128 or above becomes '?' and ends the number.
float ParseFloatW(std::u16string_view s) { return ParseFloat(NarrowView(s)); }
int32_t ParseIntW(std::u16string_view s) { return ParseInt(NarrowView(s)); }
int64_t ParseInt64W(std::u16string_view s) { return ParseInt64(NarrowView(s)); }
double ParseDoubleW(std::u16string_view s) { return ParseDouble(NarrowView(s)); }

bool ReplaceFirstIntMarker(WString& text, int64_t value) {
  // Only the first "%i" is replaced; false means text was left unchanged.
  const size_t at = text.find(u"%i");
  if (at == WString::npos) return false;
  const std::string digits = std::to_string(value);
  // The digits are ASCII, so building the wide string one unit per char is exact: u"Level %i" with
  // 3 gives u"Level 3".
  text.replace(at, 2, WString(digits.begin(), digits.end()));
  return true;
}
