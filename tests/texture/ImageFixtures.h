#pragma once
// Small images encoded in memory for the texture tests.
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// PNG of the given libpng colour type and bit depth; `pixels` rows are tightly packed in that
// layout. `palette` holds RGB triples, `trns` alpha values (for paletted images).
Bytes EncodePng(int width, int height, int colorType, int bitDepth, const Bytes& pixels,
                const Bytes& palette = {}, const Bytes& trns = {});
// JPEG from tightly packed rows of `components` (1 or 3) bytes per pixel.
Bytes EncodeJpeg(int width, int height, int components, const Bytes& pixels, int quality = 95);
// Lossless WebP from RGBA rows.
Bytes EncodeWebpRgba(int width, int height, const Bytes& rgba);

// A simple gradient so decoded pixels can be checked at known places.
Bytes GradientRgb(int width, int height);
// A 52-byte little-endian PVR header followed by the given payload.
Bytes MakePvr3(uint32_t pixelFormat, int width, int height, uint32_t mipCount, uint32_t metadataSize,
               const Bytes& payload);
Bytes MakePvrLegacy(uint32_t flags, int width, int height, uint32_t mipCount, uint32_t dataSize,
                    const Bytes& payload);
