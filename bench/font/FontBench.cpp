// Laying out and drawing 2,000 glyphs of mixed text per frame, immediately and through the batch
// cache, over a recording renderer (the layout and cache cost, not the GPU's).
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/TextureHost.h"

namespace {

// A font of the printable ASCII range on one page, with a few kerning pairs.
std::string MakeFontText() {
  // The font is a BMFont-style text description: a line height of 40 on one 512×512 page, then one
  // char line per glyph and one kerning line per pair.
  std::string t = "info spacing=1,1 outline=0\ncommon lineHeight=40 base=32 scaleW=512 scaleH=512\n"
                  "page id=0 file=\"bench_0.png\"\n";
  for (int c = 32; c < 127; ++c) {
    // Each code from 32 to 126 gets a 20×28 cell on a grid of 16 columns in 32×40 steps; 'A' (65)
    // has i = 33, so x = (33 % 16) * 32 = 32 and y = (33 / 16) * 40 = 80.
    const int i = c - 32;
    t += "char id=" + std::to_string(c) + " x=" + std::to_string((i % 16) * 32) + " y=" +
         std::to_string((i / 16) * 40) + " width=20 height=28 xoffset=1 yoffset=6 xadvance=22 page=0\n";
  }
  // The lower code is written as first; for these pairs that is their written order, e.g. "To"
  // gives first=84 second=111.
  for (const char* p : {"AV", "To", "Ty", "LT", "Wa", "Yo", "Pe", "av"})
    t += "kerning first=" + std::to_string(std::min(p[0], p[1])) + " second=" + std::to_string(std::max(p[0], p[1])) +
         " amount=-2\n";
  return t;
}

struct BenchWorld {
  RecordingRenderer renderer;
  std::vector<WString> texts;
  BenchWorld() {
    MainRenderer = &renderer;
    // This loader only sets glName to 1, so the page registers without any image being read.
    SetTextureLoader([](Texture* t) { t->glName = 1; });
    InitTextureHost();
    RegisterTexture("bench_0.png");
    Font* text = new Font();
    text->loadFontText(MakeFontText(), "bench.fnt");
    Font* outline = new Font();
    outline->loadFontText(MakeFontText(), "bench_o.fnt");
    Fonts = {text, outline};
    FontsLoaded = true;
    SetOutlineFont(0, 1);
    // 2,000 glyphs: labels, numbers and two-line texts.
    const WString samples[] = {u"Level 12", u"Score: 123456", u"AVATAR Wave", u"Tap to\\ncontinue", u"+250",
                               u"Yoda Tower"};
    size_t glyphs = 0;
    // Cycles through the six samples and stops at the first text that brings the total to 2000
    // glyphs or more.
    for (size_t i = 0; glyphs < 2000; ++i) {
      texts.push_back(samples[i % 6]);
      glyphs += texts.back().size();
    }
  }
};

BenchWorld& World() {
  // Built once on first use; both benchmarks share its fonts and texts.
  static BenchWorld world;
  return world;
}

void BM_TextFrame(benchmark::State& state) {
  BenchWorld& w = World();
  const bool batch = state.range(0) != 0;
  Font* font = Fonts[0];
  for (auto _ : state) {
    w.renderer.draws.clear();
    // Emptied every frame so each iteration lays out and caches all texts again.
    font->ClearCache(false);
    float y = 0;
    for (size_t i = 0; i < w.texts.size(); ++i) {
      // Every fourth text takes the outlined style and the rest a plain tint.
      if (i % 4 == 0)
        SetFontWithOutline(0, Color(1, 1, 1), Color(0, 0, 0), 5);
      else
        SetFont(0, Color(1, 0.8f, 0.2f));
      font->DrawText(w.texts[i], {(float)(i % 10) * 80, y}, 0.8f, 0.8f, true, true, batch);
      // Steps down 3 pixels per text, back to 0 once past 700.
      y = y > 700 ? 0 : y + 3;
    }
    if (batch) font->DrawCache(false);
    benchmark::DoNotOptimize(w.renderer.draws.size());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TextFrame)->Arg(0)->Arg(1)->ArgNames({"batch"});

void BM_MeasureAndFit(benchmark::State& state) {
  BenchWorld& w = World();
  // Measures with font 0, the text font.
  CurrentFont = 0;
  for (auto _ : state) {
    float total = 0;
    for (const WString& t : w.texts) total += GetTextScaleToFit(t, FloatRect(0, 0, 200, 40));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MeasureAndFit);

}  // namespace

BENCHMARK_MAIN();
