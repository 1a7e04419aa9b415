// Parse speed of the tagged text reader on generated description files of 1 MB and 10 MB: the
// MB/s figures of the two sizes should match (the reader is linear in the text size).
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"

namespace {
std::string MakeDescription(size_t bytes) {
  std::string text;
  text.reserve(bytes + 512);
  for (int i = 0; text.size() < bytes; ++i) {
    std::string n = std::to_string(i);
    text += "// sprite " + n + "\r\n";
    text += "<Sprite>\r\n{\r\n";
    text += "   name = sprite_" + n + "\r\n";
    text += "   texture = atlas_" + std::to_string(i % 17) + ".png   // page\r\n";
    text += "   frames = { 4, 2 }\r\n";
    text += "   color = { 255, 128, 64,\r\n             255 }\r\n";
    text += "   rect = { 0.25, 0.5, 12.75, 100 }\r\n";
    text += "}\r\n";
    text += "Value" + n + " = " + n + "\r\n";
  }
  return text;
}

void BM_ParseDescription(benchmark::State& state) {
  const std::string text = MakeDescription((size_t)state.range(0) << 20);
  size_t blocks = 0;
  for (auto _ : state) {
    ScriptReader reader(text);
    ScriptReader body;
    for (const auto& block : reader.blocks) {
      body.SetText(block.value);
      std::vector<int32_t> ints;
      body.GetIntList("color", ints);
      benchmark::DoNotOptimize(ints.data());
    }
    blocks = reader.blocks.size();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
  state.counters["blocks"] = (double)blocks;
}
BENCHMARK(BM_ParseDescription)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Utf8ToUtf16(benchmark::State& state) {
  std::string text;
  while (text.size() < (1u << 20)) text += "Spieler J\xC3\xB6rg \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 ";
  for (auto _ : state) benchmark::DoNotOptimize(FromUtf8(text));
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_Utf8ToUtf16)->Unit(benchmark::kMillisecond);
}  // namespace
