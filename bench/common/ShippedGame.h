#pragma once
// The game started on the shipped data for a benchmark: a fresh save folder, the recording
// renderer at the given size, no log output, and the start-up loader run to its end. Needs the
// data folder: $PQ_SOURCE_DIR/data (tools/build-data.sh build data).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Render/RecordingRenderer.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/startup/GameLoader.h"

// `probe` is a data file the benchmark needs (it names the data folder when missing); `name`
// keeps each benchmark's save folder apart.
inline bool StartShippedGame(RecordingRenderer& renderer, int width, int height, const char* probe,
                             const char* name) {
  const char* source = std::getenv("PQ_SOURCE_DIR");
  const std::filesystem::path data = std::filesystem::path(source ? source : PQ_DEFAULT_SOURCE_DIR) / "data";
  if (!std::filesystem::exists(data / probe)) {
    std::fprintf(stderr, "no data folder at %s (tools/build-data.sh build data)\n", data.c_str());
    return false;
  }
  const std::filesystem::path save = std::filesystem::temp_directory_path() / (std::string("pq_bench_") + name);
  std::filesystem::remove_all(save);
  std::filesystem::create_directories(save);
  DataFolder() = data.string();
  SaveFolder() = save.string() + "/";
  renderer.width = width;
  renderer.height = height;
  MainRenderer = &renderer;
  SetLogCapture([](const std::string&) {});
  TileSize = ComputeTileSizeFor(width, height);
  frameStep = 16;
  GameLoader loader;
  for (int i = 0; i < 40 && !loader.IsDone(); ++i) loader.LoadStep();
  return loader.IsDone();
}
