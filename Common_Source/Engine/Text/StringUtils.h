#pragma once
// Small stateless helpers on narrow (byte) and wide (UTF-16) strings shared by the loaders, the
// store, the fonts and the scenes. None of them reports errors; none of them reads past its input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Types.h"

// Blank class: space, tab, LF, VT, FF, CR (exactly these six, for bytes and UTF-16 units alike).
inline bool IsBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Each byte becomes one unit by sign extension (0xE9 -> 0xFFE9); null or 0 gives "".
WString Widen(const char* bytes, size_t count);
WString Widen(const std::string& s);
// Units below 128 are kept, every other unit becomes '?'.
std::string Narrow(const WChar* units, size_t count);
std::string Narrow(const WString& s);

std::string& TrimLeft(std::string& s);
std::string& TrimRight(std::string& s);
WString& TrimLeftW(WString& s);
WString& TrimRightW(WString& s);
// ASCII-only lower-casing, whatever the process locale is.
std::string& ToLower(std::string& s);
std::string ToLowerCopy(std::string s);

// Text after the last '.', lower-cased; "" without a '.'.
std::string GetExtension(const std::string& name);
// base = text before the last '.', ext = text after it, lower-cased; no '.': base = name, ext = "".
void SplitExtension(const std::string& name, std::string& base, std::string& ext);
// base + suffix, the suffix carries its own '.' (".webp").
std::string ReplaceExtension(const std::string& name, const std::string& suffix);

// LF, CR and tab become blanks.
void ReplaceControlChars(std::string& s);
// Why a text of the data set looks damaged, or null: bytes no text file holds (control bytes,
// broken UTF-8: bit flips), unbalanced braces or a last line without its line end (a cut). Its readers go on with what reads.
const char* TextDamage(std::string_view text);
// The same for a wide (UTF-16) text of the data set (the strings, the credits): control characters,
// unpaired surrogates, non-characters or a last line without its line end.
const char* TextDamageW(std::u16string_view text);
// Left-to-right, resuming after each inserted replacement; nothing for an empty pattern.
void ReplaceAll(std::string& s, const std::string& pattern, const std::string& replacement);

// "mm:ss", or "hh:mm:ss" from one hour on. Negative input counts as 0. From 100 hours on the
// tens digit of the hours runs past '9' (':' and so on), as the timers have always shown it.
WString FormatTime(int32_t seconds);
// `format` with its first "%s" replaced by FormatTime(seconds) ("Free in %s"); the time alone
// when the format has none.
WString FormatTimeIn(const WString& format, int32_t seconds);

// Lines ended by '\n' ("\r\n" counts as one); a last piece without '\n' is dropped.
std::vector<std::string> SplitLines(const std::string& text);
std::vector<WString> SplitLinesW(const WString& text);

// "\u" + eight hex characters becomes four bytes ("\u41424344" -> "ABCD"). An escape with fewer
// than eight characters after it is left as it stands.
void DecodeUnicodeEscapes(std::string& s);

// Percent-encodes every byte except ASCII letters, digits and "-._~" (lower-case hex digits).
std::string UrlEncode(const std::string& s);

// UTF-8 -> UTF-16, appended to `out`. Truncated or invalid sequences and encoded surrogates
// decode as U+FFFD; code points above 0xFFFF become surrogate pairs.
void Utf8ToUtf16(const char* begin, const char* end, WString& out);
// UTF-16 -> UTF-8, appended to `out`. Lone surrogates encode as U+FFFD.
void Utf16ToUtf8(const WChar* begin, const WChar* end, std::string& out);
std::string ToUtf8(const WString& s);
WString FromUtf8(const std::string& s);

// In `line`, the text after the first `key` (which carries its '=', "file=") up to the next
// blank; then every '"' is removed from `out` (also when the key is absent). True when found.
bool ReadKeyValueText(const std::string& line, const std::string& key, std::string& out);
// `key` followed by "x,y": both floats; out untouched when the key or the ',' is missing.
bool ReadKeyVec2(const std::string& line, const std::string& key, float& x, float& y);

// Removes "//" to the end of the line and "/*" to the next "*/" (or to the end of the text).
void StripCommentsW(WString& text);

// Number conversions with atol/atof rules under the C locale, whatever the process locale is:
// leading blanks skipped, optional sign, conversion stops at the first other character, junk
// gives 0. Integers saturate at the limits of their type. Real numbers take the decimal and
// exponent forms only ("0x1p3" reads as 0, "inf" and "nan" as 0), and a value out of range
// gives 0, so the result is always finite; ParseFloat also gives 0 beyond the float range.
int32_t ParseInt(const char* s);
int64_t ParseInt64(const char* s);
double ParseDouble(const char* s);
// Views convert their characters up to the first null, like strings.
int32_t ParseInt(std::string_view s);
int64_t ParseInt64(std::string_view s);
double ParseDouble(std::string_view s);
// Wide counterparts (units above 127 stop the conversion like any other character).
int32_t ParseIntW(std::u16string_view s);
int64_t ParseInt64W(std::u16string_view s);
double ParseDoubleW(std::u16string_view s);
float ParseFloat(std::string_view s);
float ParseFloatW(std::u16string_view s);

// Replaces the first "%i" of a shown text with `value` in decimal; false when there is none.
// Texts from data are never used as printf formats: this is how numbers go into them.
bool ReplaceFirstIntMarker(WString& text, int64_t value);
