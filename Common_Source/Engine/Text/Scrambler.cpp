/*
 * Applies a repeating keyed XOR to byte buffers and narrow strings, and a position-dependent
 * 16-bit mask to wide strings. Each form is its own inverse, so the same call both scrambles and
 * restores.
 */
#include "Engine/Text/Scrambler.h"

void XorScramble(uint8_t* bytes, size_t count) {
  for (size_t i = 0, k = 0; i < count; ++i) {
    bytes[i] ^= (uint8_t)kScrambleKey[k];
    // Wraps the key index without a modulo, so byte 36 uses key[0] again.
    if (++k == kScrambleKeyLength) k = 0;
  }
}

void XorScramble(std::string& text) {
  if (!text.empty()) XorScramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
}

uint16_t ScrambleWideMask(size_t i) {
  // 32-bit unsigned arithmetic: wraps like the original product, without signed overflow.
  uint32_t key = (uint32_t)(int32_t)(signed char)kScrambleKey[i % kScrambleKeyLength];
  return (uint16_t)(key * ((uint32_t)i + 1u) * 10u);
}

void XorScrambleWide(WString& text) {
  for (size_t i = 0; i < text.size(); ++i) text[i] ^= ScrambleWideMask(i);
}
