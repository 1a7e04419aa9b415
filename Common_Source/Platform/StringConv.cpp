/*
 * Each byte becomes one UTF-16 unit and back, with no UTF-8 decoding: byte 0xE9 becomes U+00E9.
 */
#include "Platform/StringConv.h"

WString AsciiToWide(const std::string& s) {
  WString out;
  out.reserve(s.size());
  for (char c : s) out.push_back((WChar)(unsigned char)c);
  return out;
}

std::string WideToAscii(const WString& s) {
  std::string out;
  out.reserve(s.size());
  for (WChar c : s) out.push_back(c < 128 ? (char)c : '?');
  return out;
}
