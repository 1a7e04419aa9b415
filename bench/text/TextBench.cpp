// Parse speed of the tagged text reader on description files of 1 MB and 10 MB: generated ones,
// and the shipped descriptions repeated. The MB/s figures of the two sizes should match (the
// reader is linear in the text size).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// Every description file of the data sources, repeated to the size asked for.
std::string ShippedDescriptions(size_t bytes) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(PQ_SOURCE_DIR) / "data-src/files"))
    if (entry.path().extension() == ".desc") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string one;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    one += ss.str();
    one += "\n";
  }
  std::string text;
  if (one.empty()) return text;
  text.reserve(bytes + one.size());
  while (text.size() < bytes) text += one;
  return text;
}

// The way loaders read: one reader for the file, one reused for every block body, the keys of
// each body looked up.
void BM_ParseShippedDescriptions(benchmark::State& state) {
  const std::string text = ShippedDescriptions((size_t)state.range(0) << 20);
  if (text.empty()) {
    state.SkipWithError("no description files under data-src/files");
    return;
  }
  ScriptReader reader, body;
  size_t entries = 0;
  for (auto _ : state) {
    reader.SetText(text);
    entries = reader.values.size();
    while (const ScriptReader::Var* block = reader.NextBlock()) {
      body.SetText(block->value);
      std::string name;
      FloatRect rect;
      body.GetString("Name", name);
      body.GetFloat4("Rect", rect);
      entries += body.values.size();
      benchmark::DoNotOptimize(name.data());
    }
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
  state.counters["entries"] = (double)entries;
}
BENCHMARK(BM_ParseShippedDescriptions)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Utf8ToUtf16(benchmark::State& state) {
  std::string text;
  while (text.size() < (1u << 20)) text += "Spieler J\xC3\xB6rg \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 ";
  for (auto _ : state) benchmark::DoNotOptimize(FromUtf8(text));
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_Utf8ToUtf16)->Unit(benchmark::kMillisecond);
}  // namespace
