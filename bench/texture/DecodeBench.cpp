// Decoding a 512 x 512 image of each kind into the padded layout, and name lookups.
#include <benchmark/benchmark.h>
#include <png.h>

#include "Engine/Texture/ImageDecode.h"
#include "Engine/Texture/TextureHost.h"
#include "ImageFixtures.h"

namespace {
// Each byte comes from its index as (i * 31) xor (i >> 9), cut to 8 bits: i = 1 gives 31, and i =
// 512 gives 15872 xor 1 = 0x3E01, whose low byte is 1.
Bytes Rgba(int w, int h) {
  Bytes b((size_t)w * h * 4);
  for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)((i * 31) ^ (i >> 9));
  return b;
}

// The image is encoded once, before the loop, so only the decoding is timed; keeping the returned
// pixels stops the decode from being optimised away.
void BM_DecodePng(benchmark::State& state) {
  const Bytes png = EncodePng(512, 512, PNG_COLOR_TYPE_RGB_ALPHA, 8, Rgba(512, 512));
  for (auto _ : state) benchmark::DoNotOptimize(DecodePng(png.data(), png.size(), {false, 8192}).pixels);
}
BENCHMARK(BM_DecodePng);

void BM_DecodeJpeg(benchmark::State& state) {
  const Bytes jpg = EncodeJpeg(512, 512, 3, GradientRgb(512, 512));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(jpg.data(), jpg.size(), {false, 8192}).pixels);
}
BENCHMARK(BM_DecodeJpeg);

void BM_DecodeWebp(benchmark::State& state) {
  const Bytes webp = EncodeWebpRgba(512, 512, Rgba(512, 512));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeWebp(webp.data(), webp.size(), {false, 8192}).pixels);
}
BENCHMARK(BM_DecodeWebp);

// Registers 2000 names before timing. Lookup i asks for "missing_0.png" when i = 0,
// "texture_1.png" when i = 1, and so on, so i % 3 == 0 gives the misses.
void BM_FindTexture(benchmark::State& state) {
  InitTextureHost();
  for (int i = 0; i < 2000; ++i) RegisterTexture("texture_" + std::to_string(i) + ".png");
  int i = 0;
  for (auto _ : state) {
    // Every third lookup misses and takes the ".webp" and ".pvr" fall-backs.
    const std::string name = (i % 3 ? "texture_" : "missing_") + std::to_string(i % 2000) + ".png";
    benchmark::DoNotOptimize(FindTexture(name));
    ++i;
  }
  // Frees the 2000 registered textures once timing ends.
  DestroyTextures();
}
BENCHMARK(BM_FindTexture);
}  // namespace

BENCHMARK_MAIN();
