#pragma once
// Keyed XOR applied to scrambled text files (save files and most description files). It keeps
// casual readers from editing the files by hand; it is an obfuscation, not a protection.
#include <cstdint>
#include <string>

#include "Platform/Types.h"

// Part of the file format: files written with this key are read back only with this key.
inline constexpr char kScrambleKey[] = "Wr8;Pzqlm:bnTQ]vxoE'ukdAyh4417209386";
inline constexpr size_t kScrambleKeyLength = sizeof(kScrambleKey) - 1;
static_assert(kScrambleKeyLength == 36);

// Byte i ^= key[i % 36]. Its own inverse.
void XorScramble(std::string& text);
void XorScramble(uint8_t* bytes, size_t count);
// Unit i ^= low 16 bits of key[i % 36] * (i + 1) * 10. Its own inverse.
void XorScrambleWide(WString& text);
// Mask of wide unit i, exposed for tests and the scramble tool.
uint16_t ScrambleWideMask(size_t i);
