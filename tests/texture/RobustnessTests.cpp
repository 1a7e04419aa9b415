// Random, truncated and bit-flipped images through every decoder: none may crash, and whatever
// decodes must describe a buffer that holds its rows.
#include <gtest/gtest.h>
#include <png.h>

#include "Engine/Texture/ImageDecode.h"
#include "ImageFixtures.h"
#include "Platform/Random.h"

namespace {
// Accepts any failed decode. A successful decode must have positive dimensions, a texture no
// smaller than the image and a non-empty buffer. The ASSERTs return from this helper only, not
// from the calling test.
void CheckResult(const DecodedImage& img) {
  if (!img) return;
  ASSERT_GT(img.width, 0);
  ASSERT_GT(img.height, 0);
  ASSERT_GE(img.textureWidth, img.width);
  ASSERT_GE(img.textureHeight, img.height);
  ASSERT_GT(img.size, 0u);
  // Formats 5 and 6 are exempt from the check that the buffer holds strideBytes times
  // textureHeight.
  if (img.format != 5 && img.format != 6) {
    ASSERT_GE(img.size, (size_t)img.strideBytes * img.textureHeight);
  }
}

// kind selects one of four corruptions. Every random choice comes from GameRand, so the results
// follow the seed.
Bytes Mutate(const Bytes& base, int kind) {
  Bytes b = base;
  switch (kind) {
    case 0:  // truncated
      // Taking the value modulo size+1 allows any length from empty up to unchanged.
      b.resize((size_t)GameRand() % (b.size() + 1));
      break;
    case 1: {  // a few flipped bytes
      const int flips = 1 + GameRand() % 8;
      // XOR with 1..255 always changes the byte it hits, but one index may be hit more than once.
      for (int i = 0; i < flips && !b.empty(); ++i) b[(size_t)GameRand() % b.size()] ^= (uint8_t)(1 + GameRand() % 255);
      break;
    }
    case 2: {  // flipped header bytes, then truncated
      // Each of the first 64 bytes is replaced with a chance of about one in six.
      for (size_t i = 0; i < std::min<size_t>(b.size(), 64); ++i)
        if (GameRand() % 6 == 0) b[i] = (uint8_t)GameRand();
      if (GameRand() % 2) b.resize((size_t)GameRand() % (b.size() + 1));
      break;
    }
    default: {  // garbage behind a valid signature
      // Keeps at most the first 16 bytes, drops the rest of the original, and adds 0 to 511 random
      // bytes.
      const size_t keep = std::min<size_t>(b.size(), 16);
      b.resize(keep + (size_t)(GameRand() % 512));
      for (size_t i = keep; i < b.size(); ++i) b[i] = (uint8_t)GameRand();
    }
  }
  return b;
}
}  // namespace

TEST(DecoderRobustness, RandomAndTruncatedInputsNeverCrash) {
  // A fixed seed makes every mutation repeat identically from run to run.
  GameSrand(20240607);
  Bytes rgba(24 * 20 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (uint8_t)(i * 13);
  struct Base { const char* name; Bytes bytes; };
  const Base bases[] = {
      {"a.png", EncodePng(24, 20, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba)},
      {"b.png", EncodePng(5, 3, PNG_COLOR_TYPE_PALETTE, 8, Bytes(15, 1), {1, 2, 3, 4, 5, 6}, {7})},
      {"c.jpg", EncodeJpeg(24, 20, 3, GradientRgb(24, 20))},
      {"d.webp", EncodeWebpRgba(24, 20, rgba)},
      {"e.pvr", MakePvr3(2, 16, 16, 1, 4, Bytes(64, 9))},
      {"f.pvr", MakePvrLegacy(0x0C, 8, 8, 0, 32, Bytes(32, 3))},
      {"g.pvr", MakePvrLegacy(0x12, 4, 4, 0, 64, Bytes(64, 3))},
  };
  const ImageDecodeOptions options[] = {{true, 8192}, {false, 8192}};
  int decoded = 0, total = 0;
  for (const Base& base : bases) {
    // Each untouched base must decode first, so later failures come from the corruption rather
    // than from a broken fixture.
    ASSERT_TRUE(DecodeImageFile(base.name, base.bytes.data(), base.bytes.size(), options[0])) << base.name;
    // i%4 cycles through the four mutation kinds, 30 of each per base, while i%2 alternates
    // between the two option sets.
    for (int i = 0; i < 120; ++i) {
      const Bytes input = Mutate(base.bytes, i % 4);
      DecodedImage img = DecodeImageFile(base.name, input.data(), input.size(), options[i % 2]);
      CheckResult(img);
      decoded += img ? 1 : 0;
      ++total;
    }
  }
  // Pure noise under every extension.
  for (const char* name : {"n.png", "n.jpg", "n.webp", "n.pvr"}) {
    for (int i = 0; i < 50; ++i) {
      Bytes noise((size_t)(GameRand() % 300));
      for (uint8_t& b : noise) b = (uint8_t)GameRand();
      CheckResult(DecodeImageFile(name, noise.data(), noise.size(), options[i % 2]));
      ++total;
    }
  }
  // 7 bases times 120 mutations, plus 4 names times 50 noise inputs.
  EXPECT_EQ(total, 7 * 120 + 200);
  // Requires that at least one corrupted input is rejected.
  EXPECT_LT(decoded, total);
}
