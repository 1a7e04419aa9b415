// Image decoders on images encoded in the test.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "Engine/Texture/ImageDecode.h"
#include "Platform/Clock.h"
#include "Platform/Memory.h"
#include "ImageFixtures.h"

namespace {
const ImageDecodeOptions kPow2{false, 8192};
const ImageDecodeOptions kNpot{true, 8192};

const uint8_t* Pixel(const DecodedImage& img, int x, int y, int bpp = 4) {
  return img.pixels.get() + (size_t)y * img.strideBytes + (size_t)x * bpp;
}
}  // namespace

TEST(PaddedTextureSize, Table) {
  struct Case { int size; bool npot; int max; int expected; };
  const Case cases[] = {
      {1, false, 8192, 8},     {8, false, 8192, 8},       {9, false, 8192, 16},  {100, false, 8192, 128},
      {60, false, 8192, 64},   {8192, false, 8192, 8192}, {8193, false, 8192, 0}, {100, true, 8192, 100},
      {8193, true, 16384, 0},  {3000, true, 2048, 0},     {3000, false, 2048, 0}, {0, false, 8192, 0},
      {-5, true, 8192, 0},     {2048, false, 2048, 2048},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaddedTextureSize(c.size, c.npot, c.max), c.expected) << c.size << " npot " << c.npot << " max " << c.max;
}

TEST(DecodeJpeg, PadsToPowerOfTwoWithImageTopLeft) {
  const Bytes rgb = GradientRgb(100, 60);
  const Bytes jpg = EncodeJpeg(100, 60, 3, rgb);
  DecodedImage img = DecodeJpeg(jpg.data(), jpg.size(), kPow2);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.width, 100);
  EXPECT_EQ(img.height, 60);
  EXPECT_EQ(img.textureWidth, 128);
  EXPECT_EQ(img.textureHeight, 64);
  EXPECT_EQ(img.format, 2);
  EXPECT_GE(img.size, (size_t)128 * 64 * 4);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(Pixel(img, x, y)[3], 255) << x << "," << y;
  // Lossy, so compare the gradient loosely at the far corner.
  const uint8_t* p = Pixel(img, 99, 59);
  EXPECT_NEAR(p[0], 255, 12);
  EXPECT_NEAR(p[1], 255, 12);
  EXPECT_NEAR(p[2], 128, 12);
  EXPECT_NEAR(Pixel(img, 0, 0)[0], 0, 12);
}

TEST(DecodeJpeg, GreyComesOutAsRgb) {
  Bytes grey(16 * 8, 90);
  const Bytes jpg = EncodeJpeg(16, 8, 1, grey);
  DecodedImage img = DecodeJpeg(jpg.data(), jpg.size(), kNpot);
  ASSERT_TRUE(img);
  const uint8_t* p = Pixel(img, 5, 5);
  EXPECT_NEAR(p[0], 90, 3);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  EXPECT_EQ(p[3], 255);
}

TEST(DecodeJpeg, StreamCutInTheScanEndsAsIfTheImageEnded) {
  const Bytes jpg = EncodeJpeg(64, 64, 3, GradientRgb(64, 64));
  const Bytes cut(jpg.begin(), jpg.begin() + jpg.size() * 3 / 4);
  DecodedImage img = DecodeJpeg(cut.data(), cut.size(), kNpot);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.width, 64);
  EXPECT_EQ(Pixel(img, 0, 0)[3], 255);
}

TEST(DecodePng, FormatsAndConversions) {
  // RGB -> format 1.
  {
    const Bytes png = EncodePng(4, 2, PNG_COLOR_TYPE_RGB, 8, GradientRgb(4, 2));
    DecodedImage img = DecodePng(png.data(), png.size(), kPow2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.format, 1);
    EXPECT_EQ(img.textureWidth, 8);
    EXPECT_EQ(img.strideBytes, 24);
    EXPECT_EQ(Pixel(img, 3, 1, 3)[0], 255);
    EXPECT_EQ(Pixel(img, 3, 1, 3)[1], 255);
    EXPECT_EQ(Pixel(img, 3, 1, 3)[2], 128);
    EXPECT_EQ(Pixel(img, 4, 1, 3)[0], 0);  // outside the image stays zero
  }
  // Paletted with a transparency chunk -> RGBA, format 2.
  {
    const Bytes palette = {255, 0, 0, 0, 0, 255};
    const Bytes trns = {0, 200};
    const Bytes pix = {0, 1, 1, 0};
    const Bytes png = EncodePng(2, 2, PNG_COLOR_TYPE_PALETTE, 8, pix, palette, trns);
    DecodedImage img = DecodePng(png.data(), png.size(), kNpot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.format, 2);
    const uint8_t* a = Pixel(img, 0, 0);
    const uint8_t* b = Pixel(img, 1, 0);
    EXPECT_EQ((int)a[0], 255);
    EXPECT_EQ((int)a[3], 0);
    EXPECT_EQ((int)b[2], 255);
    EXPECT_EQ((int)b[3], 200);
  }
  // Grey -> RGB; grey+alpha -> RGBA; 16-bit RGBA reduced to 8 bits.
  {
    const Bytes png = EncodePng(3, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30});
    DecodedImage img = DecodePng(png.data(), png.size(), kNpot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.format, 1);
    EXPECT_EQ(img.strideBytes, 12);  // 9 bytes of RGB rounded up to the 4-byte upload alignment
    EXPECT_EQ(Pixel(img, 2, 0, 3)[0], 30);
    EXPECT_EQ(Pixel(img, 2, 0, 3)[2], 30);
  }
  {
    const Bytes png = EncodePng(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 0, 20, 255});
    DecodedImage img = DecodePng(png.data(), png.size(), kNpot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.format, 2);
    EXPECT_EQ(Pixel(img, 1, 0)[1], 20);
    EXPECT_EQ(Pixel(img, 1, 0)[3], 255);
  }
  {
    const Bytes pix = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x80, 0x00};
    const Bytes png = EncodePng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, pix);
    DecodedImage img = DecodePng(png.data(), png.size(), kNpot);
    ASSERT_TRUE(img);
    EXPECT_EQ(Pixel(img, 0, 0)[0], 0x12);
    EXPECT_EQ(Pixel(img, 0, 0)[1], 0xAB);
    EXPECT_EQ(Pixel(img, 0, 0)[3], 0x80);
  }
}

TEST(DecodeWebp, DecodesIntoPaddedRgba) {
  Bytes rgba(20 * 10 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (uint8_t)(i * 7);
  const Bytes webp = EncodeWebpRgba(20, 10, rgba);
  ASSERT_FALSE(webp.empty());
  DecodedImage img = DecodeWebp(webp.data(), webp.size(), kPow2);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.width, 20);
  EXPECT_EQ(img.textureWidth, 32);
  EXPECT_EQ(img.textureHeight, 16);
  for (int y = 0; y < 10; ++y)
    ASSERT_EQ(0, memcmp(Pixel(img, 0, y), &rgba[(size_t)y * 80], 80)) << "row " << y;
}

TEST(ReadPvr, Version3AndLegacyHeaders) {
  const Bytes payload = {1, 2, 3, 4, 5, 6, 7, 8};
  {
    const Bytes file = MakePvr3(3, 16, 8, 4, 2, payload);  // 2 metadata bytes before the data
    ASSERT_TRUE(IsPvr3(file.data(), file.size()));
    DecodedImage img = ReadPvr3(file.data(), file.size(), kNpot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.height, 8);
    EXPECT_EQ(img.format, 6);
    EXPECT_EQ(img.mipLevels, 3);
    ASSERT_EQ(img.size, 6u);
    EXPECT_EQ(img.pixels[0], 3);
  }
  {
    const Bytes file = MakePvr3(0, 8, 8, 1, 0, payload);
    DecodedImage img = DecodeImageFile("a.PVR", file.data(), file.size(), kNpot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.format, 5);
    EXPECT_EQ(img.mipLevels, 0);
  }
  {
    const Bytes file = MakePvrLegacy(0x8019, 8, 4, 2, 8, payload);  // flags low byte 25 -> 4 bpp
    EXPECT_FALSE(IsPvr3(file.data(), file.size()));
    DecodedImage img = DecodeImageFile("b.pvr", file.data(), file.size(), kNpot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.format, 6);
    EXPECT_EQ(img.mipLevels, 2);
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.height, 4);
    EXPECT_EQ(img.size, 8u);
  }
  {
    // Uncompressed data is laid out at the padded size.
    Bytes rgba(3 * 2 * 4, 0x55);
    const Bytes file = MakePvrLegacy(0x12, 3, 2, 0, (uint32_t)rgba.size(), rgba);
    DecodedImage img = ReadPvrLegacy(file.data(), file.size(), kPow2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img.format, 2);
    EXPECT_EQ(img.textureWidth, 8);
    EXPECT_EQ(Pixel(img, 2, 1)[0], 0x55);
    EXPECT_EQ(Pixel(img, 3, 1)[0], 0);
  }
}

TEST(ReadPvr, LyingHeadersAreRejected) {
  const Bytes payload = {1, 2, 3, 4};
  const Bytes cases[] = {
      MakePvr3(0, 8, 8, 1, 1000, payload),          // metadata past the end
      MakePvr3(0, 8, 8, 1, 0xFFFFFFF0u, payload),   // metadata size wrapping around
      MakePvr3(0, 8, 8, 1, 4, payload),             // no data left
      MakePvr3(0, 0, 8, 1, 0, payload),             // zero width
      MakePvr3(0, 9000, 8, 1, 0, payload),          // too wide
      MakePvr3(7, 64, 64, 1, 0, payload),           // plain RGBA that the data cannot hold
      MakePvrLegacy(24, 8, 8, 1, 5, payload),       // data size past the end
      MakePvrLegacy(24, 8, 8, 1, 0xFFFFFFFFu, payload),
      MakePvrLegacy(0x12, 100, 100, 0, 4, payload),  // plain data too short
      Bytes(51, 0),                                 // shorter than a header
  };
  int i = 0;
  for (const Bytes& file : cases) {
    EXPECT_FALSE(DecodeImageFile("x.pvr", file.data(), file.size(), kNpot)) << "case " << i;
    ++i;
  }
}

TEST(Decoders, RejectCorruptTruncatedAndOversizedInput) {
  const Bytes png = EncodePng(32, 32, PNG_COLOR_TYPE_RGB, 8, GradientRgb(32, 32));
  const Bytes jpg = EncodeJpeg(32, 32, 3, GradientRgb(32, 32));
  Bytes rgba(32 * 32 * 4, 0x80);
  const Bytes webp = EncodeWebpRgba(32, 32, rgba);
  auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); };

  struct Case { const char* name; Bytes bytes; };
  Bytes corruptPng = png;
  for (size_t i = 40; i < corruptPng.size() - 12; ++i) corruptPng[i] ^= 0x5A;
  Bytes corruptJpeg = jpg;
  for (size_t i = 2; i < 40; ++i) corruptJpeg[i] = 0xFF;
  Bytes corruptWebp = webp;
  for (size_t i = 30; i < corruptWebp.size(); ++i) corruptWebp[i] ^= 0xA5;
  const Case cases[] = {
      {"a.png", cut(png, png.size() / 2)},
      {"a.png", cut(png, 20)},
      {"a.png", corruptPng},
      {"a.png", EncodePng(9000, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(9000, 1))},
      {"a.jpg", cut(jpg, 100)},
      {"a.jpg", corruptJpeg},
      {"a.jpg", EncodeJpeg(9000, 1, 1, Bytes(9000, 1))},
      {"a.webp", cut(webp, webp.size() / 2)},
      {"a.webp", cut(webp, 12)},
      {"a.webp", corruptWebp},
      {"a.png", Bytes{0x89, 'P', 'N', 'G'}},
      {"a.jpg", Bytes{0xFF, 0xD8}},
      {"a.gif", png},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DecodeImageFile(c.name, c.bytes.data(), c.bytes.size(), kNpot)) << c.name << " " << c.bytes.size();
  }
  // The device limit applies as well as the fixed one.
  const Bytes wide = EncodePng(3000, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(3000, 1));
  EXPECT_TRUE(DecodePng(wide.data(), wide.size(), kNpot));
  EXPECT_FALSE(DecodePng(wide.data(), wide.size(), ImageDecodeOptions{true, 2048}));
}

namespace {
// Steps a staged decode with `pixels` per call; `calls` counts the calls it took.
DecodedImage DecodeStaged(const char* name, const Bytes& bytes, int64_t pixels, int& calls,
                          const ImageDecodeOptions& options = kPow2) {
  StagedImageDecode decode(name, bytes.data(), bytes.size(), options);
  calls = 0;
  while (calls < 10000) {
    ++calls;
    if (decode.Step(pixels)) break;
  }
  EXPECT_TRUE(decode.Finished());
  return decode.Take();
}

void ExpectSameImage(const DecodedImage& a, const DecodedImage& b, const char* what) {
  ASSERT_TRUE(a) << what;
  ASSERT_TRUE(b) << what;
  EXPECT_EQ(a.width, b.width) << what;
  EXPECT_EQ(a.height, b.height) << what;
  EXPECT_EQ(a.textureWidth, b.textureWidth) << what;
  EXPECT_EQ(a.format, b.format) << what;
  EXPECT_EQ(a.strideBytes, b.strideBytes) << what;
  ASSERT_EQ(a.size, b.size) << what;
  EXPECT_EQ(0, std::memcmp(a.pixels.get(), b.pixels.get(), a.size)) << what << ": pixels or padding differ";
}
}  // namespace

// Spread over calls, a picture comes out byte for byte as the one-call decoder gives it, padding
// zeroed; a budget of N pixels decodes whole rows, at least one per call.
TEST(StagedImageDecode, BandsOfRowsGiveTheOneCallResult) {
  Bytes rgba(37 * 21 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (uint8_t)(i * 13 + 1);
  struct Case { const char* name; Bytes bytes; int64_t pixels; int calls; };
  const Case cases[] = {
      {"a.png", EncodePng(37, 21, PNG_COLOR_TYPE_RGB, 8, GradientRgb(37, 21)), 37 * 4, 6},
      {"a.png", EncodePng(37, 21, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba), 1, 21},
      {"a.png", EncodePng(37, 21, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba), 0, 1},
      {"a.jpg", EncodeJpeg(37, 21, 3, GradientRgb(37, 21)), 37 * 10, 3},
      {"a.webp", EncodeWebpRgba(37, 21, rgba), 1, 1},  // whole on the first call
  };
  for (const Case& c : cases) {
    const DecodedImage whole = DecodeImageFile(c.name, c.bytes.data(), c.bytes.size(), kPow2);
    int calls = 0;
    const DecodedImage staged = DecodeStaged(c.name, c.bytes, c.pixels, calls);
    ExpectSameImage(whole, staged, c.name);
    EXPECT_EQ(calls, c.calls) << c.name << " " << c.pixels;
    // Nothing outside the picture is left as the allocator gave it.
    for (int y = 0; y < staged.textureHeight; ++y)
      for (int x = y < staged.height ? staged.width : 0; x < staged.textureWidth; ++x)
        ASSERT_EQ(Pixel(staged, x, y, staged.format == 1 ? 3 : 4)[0], 0) << c.name << " " << x << "," << y;
  }
}

// With a time limit a call stops between rows once the game's clock reaches it, after one row at
// least, and the picture still comes out as in one call. The bytes zeroed below the picture go the
// same way, a row's bytes counting as a row: the padding of a power-of-two layout (21 rows in 32)
// and the end of an RGB picture's buffer (made for four bytes a pixel, its rows take three).
TEST(StagedImageDecode, TimeLimitStopsBetweenRows) {
  const Bytes png = EncodePng(37, 21, PNG_COLOR_TYPE_RGB, 8, GradientRgb(37, 21));
  const Bytes jpg = EncodeJpeg(37, 21, 3, GradientRgb(37, 21));
  struct Case {
    const char* name;
    const Bytes* bytes;
    int64_t msPerRead, budgetMs, pixels;
    int calls;
    ImageDecodeOptions options = kPow2;
  };
  const Case cases[] = {
      {"a.png", &png, 1, 3, 0, 15},       // three rows a call (the clock moves a millisecond a reading)
      {"a.png", &png, 1, 3, 0, 10, kNpot},  // no padding rows: the rows and the buffer's tail
      {"a.png", &png, 0, 3, 0, 1},        // the clock stands: all at once
      {"a.png", &png, 5, 3, 0, 43},       // past the limit at the first look: one row a call
      {"a.png", &png, 1, 100, 37 * 2, 22},  // the pixel budget still holds
      {"a.jpg", &jpg, 1, 3, 0, 11},
  };
  for (const Case& c : cases) {
    int64_t now = 1000000;
    SetClockSource([&] {
      const int64_t t = now;
      now += c.msPerRead;
      return TimeOfDay{t / 1000, t % 1000 * 1000};
    });
    StagedImageDecode decode(c.name, c.bytes->data(), c.bytes->size(), c.options);
    int calls = 0;
    while (calls < 100 && !decode.Step(c.pixels, ClockMilliseconds() + c.budgetMs)) ++calls;
    SetClockSource(nullptr);
    EXPECT_EQ(calls + 1, c.calls) << c.name << " " << c.msPerRead << " ms a reading";
    ExpectSameImage(DecodeImageFile(c.name, c.bytes->data(), c.bytes->size(), c.options), decode.Take(), c.name);
  }
}

TEST(StagedImageDecode, DamageFoundMidwayGivesNoPicture) {
  // Noise: it does not compress, so the data comes in several chunks and the first rows decode.
  Bytes noise(64 * 64 * 3);
  uint32_t seed = 12345;
  for (uint8_t& b : noise) b = (uint8_t)((seed = seed * 1103515245u + 12345u) >> 24);
  const Bytes png = EncodePng(64, 64, PNG_COLOR_TYPE_RGB, 8, noise);
  const Bytes cut(png.begin(), png.begin() + png.size() * 3 / 4);
  int calls = 0;
  EXPECT_FALSE(DecodeStaged("a.png", cut, 64, calls));
  EXPECT_GT(calls, 1);  // the header read; the rows ran out later
  EXPECT_FALSE(DecodeStaged("a.png", Bytes{1, 2, 3}, 64, calls));
  EXPECT_FALSE(DecodeStaged("a.jpg", Bytes{0xFF, 0xD8}, 64, calls));
  EXPECT_FALSE(DecodeStaged("a.gif", png, 64, calls));
  // A cut JPEG decodes as far as it goes, as in one call.
  const Bytes jpg = EncodeJpeg(64, 64, 3, GradientRgb(64, 64));
  const Bytes cutJpg(jpg.begin(), jpg.begin() + jpg.size() * 3 / 4);
  const DecodedImage whole = DecodeJpeg(cutJpg.data(), cutJpg.size(), kNpot);
  ExpectSameImage(whole, DecodeStaged("a.jpg", cutJpg, 64 * 5, calls, kNpot), "cut jpeg");
}

// A grey RGBA picture (the fonts' glyph pages) goes to the device as grey + alpha, the same
// values at half the bytes; any coloured pixel keeps it RGBA.
TEST(PackGreyAlpha, GreyPicturesOnlyRowsAlignedPaddingZero) {
  Bytes rgba(5 * 3 * 4);
  for (int i = 0; i < 15; ++i) {
    rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = (uint8_t)(i * 17);
    rgba[4 * i + 3] = (uint8_t)(255 - i);
  }
  const Bytes png = EncodePng(5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
  DecodedImage img = DecodePng(png.data(), png.size(), kPow2);
  ASSERT_TRUE(PackGreyAlpha(img));
  EXPECT_EQ(img.format, 8);
  EXPECT_EQ(img.strideBytes, 16);  // 8 texels of 2 bytes
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const int i = y * 5 + x;
      EXPECT_EQ(Pixel(img, x, y, 2)[0], i * 17) << x << "," << y;
      EXPECT_EQ(Pixel(img, x, y, 2)[1], 255 - i) << x << "," << y;
    }
  for (int y = 0; y < 4; ++y)
    for (int x = y < 3 ? 5 : 0; x < 8; ++x) EXPECT_EQ(Pixel(img, x, y, 2)[1], 0) << x << "," << y;
  EXPECT_FALSE(PackGreyAlpha(img));  // already packed

  rgba[4 * 7 + 1] ^= 1;  // one pixel a shade off grey
  const Bytes colour = EncodePng(5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
  DecodedImage kept = DecodePng(colour.data(), colour.size(), kPow2);
  ASSERT_FALSE(PackGreyAlpha(kept));
  EXPECT_EQ(kept.format, 2);
  EXPECT_EQ(Pixel(kept, 2, 1)[1], rgba[4 * 7 + 1]);
  const Bytes rgb = EncodePng(4, 2, PNG_COLOR_TYPE_GRAY, 8, Bytes(8, 9));  // RGB (format 1): opaque already
  DecodedImage opaque = DecodePng(rgb.data(), rgb.size(), kNpot);
  EXPECT_FALSE(PackGreyAlpha(opaque));
}

// A large picture's pixels have a mapping of their own, starting on a huge page's boundary and
// given back as the picture goes; a small one's come from the heap. Both hold every byte asked for.
TEST(AllocatePixels, LargeBuffersAreMappedOnTheirOwn) {
  for (size_t bytes : {size_t(100), kMappedBufferMinBytes - 1, kMappedBufferMinBytes, (size_t(4) << 20) + 12345}) {
    PixelBuffer pixels = AllocatePixels(bytes);
    ASSERT_TRUE(pixels) << bytes;
    std::memset(pixels.get(), 0xAB, bytes);
    EXPECT_EQ(pixels[bytes - 1], 0xAB) << bytes;
    const bool mapped = bytes >= kMappedBufferMinBytes;
    EXPECT_EQ(pixels.get_deleter().mappedBytes, mapped ? bytes : 0) << bytes;
    if (mapped) EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels.get()) % kMappedBufferMinBytes, 0u) << bytes;
  }
  // A picture of 1100 x 600 (2.6 MB) decodes into one, the padding below it cleared.
  const Bytes png = EncodePng(1100, 600, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes(1100 * 600 * 4, 200));
  DecodedImage img = DecodePng(png.data(), png.size(), kPow2);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.pixels.get_deleter().mappedBytes, img.size);
  EXPECT_EQ(Pixel(img, 1099, 599)[3], 200);
  EXPECT_EQ(Pixel(img, 1099, 600)[3], 0);
}
