// What a save costs the frame that makes it, on the disk of the save folder: one settings save
// (the file and its last good copy, each written, synced and renamed, then the folder synced), and
// the level end's files saved together. The save folder is a temporary one (PQ_BENCH_SAVE_DIR for
// another disk); "max_ms" is the slowest iteration, the one a player would see as a stalled frame.
// Argument 0: the file work done on the frame (no writer thread); 1: handed to the save writer
// thread as the game does, which is let finish between iterations (untimed), as between saves
// during play; "write_ms" is then the mean time the writer took to land one iteration's saves.
// "max_cpu_ms" is the slowest iteration in the frame thread's own CPU time: where "max_ms" is far
// above it, the thread was waiting (on the disk, or for a core on a busy machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/Scores.h"
#include "game/online/Players.h"
#include "game/online/Statistics.h"

namespace fs = std::filesystem;

namespace {

fs::path BenchFolder() {
  const char* dir = std::getenv("PQ_BENCH_SAVE_DIR");
  return (dir && *dir ? fs::path(dir) : fs::temp_directory_path()) / "pq_bench_saves";
}

// A save folder with a played game's files, loaded cleanly.
void PlayedSave(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  SaveFolder() = folder.string() + "/";
  GetStore().Init();
  ResetSaveFileState();
  SetLogCapture([](const std::string&) {});
  ClearLevelPacks();
  LoadLevelPacks(ScriptReader("<LevelPack>\n{\n Name = {p}\n Levels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}\n}\n"));
  SettingsStore::LoadFrom(SettingsStore::kFileName);
  LoadPlayers("players.txt");
  LoadScores("scores.txt");
  LoadStatistics();
  SettingsStore::Money[kMoneyFirst] = 150;
  for (int level = 1; level <= 10; ++level) SetPlayerScore("OfflinePlayerId", "level00" + std::to_string(level) + ".lvl", 1000 * level);
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

template <class Save>
void Measure(benchmark::State& state, Save save) {
  const bool writer = state.range(0) != 0;
  const fs::path folder = BenchFolder();
  PlayedSave(folder);
  save();  // every file and its last good copy there
  if (writer) StartSaveWriter();
  double slowest = 0, slowestCpu = 0, writing = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    save();
    slowest = std::max(slowest, MsSince(start));
    slowestCpu = std::max(slowestCpu, ThreadCpuMs() - cpu);
    if (writer) {
      state.PauseTiming();
      const auto queued = std::chrono::steady_clock::now();
      WaitForSave("settings.txt");
      writing += MsSince(queued);
      state.ResumeTiming();
    }
  }
  FinishSaves();
  state.counters["max_ms"] = slowest;
  state.counters["max_cpu_ms"] = slowestCpu;
  if (writer) state.counters["write_ms"] = writing / (double)state.iterations();
  SetLogCapture(nullptr);
  fs::remove_all(folder);
}

void BM_SettingsSave(benchmark::State& state) { Measure(state, [] { SettingsStore::Save(); }); }
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMillisecond)->Iterations(100)->Arg(0)->Arg(1);

// The level end: scores, players, settings and statistics, one folder sync.
void BM_LevelEndSaves(benchmark::State& state) {
  Measure(state, [] {
    const SaveBatch batch;
    SaveScores("scores.txt");
    SavePlayers("players.txt");
    SettingsStore::Save();
    statistics.WriteFile();
  });
}
BENCHMARK(BM_LevelEndSaves)->Unit(benchmark::kMillisecond)->Iterations(50)->Arg(0)->Arg(1);

// Reading a large "scores.txt" of N records, each player's levels together (an order the game
// does not write, as an older version or a hand may leave): its time grows as N does ("BigO"
// and "RMS" below the table: the fit to N and how far the times stray from it).
void BM_LoadScores(benchmark::State& state) {
  const fs::path folder = BenchFolder();
  PlayedSave(folder);
  const int64_t records = state.range(0);
  std::string text = "Scores={ ";
  for (int64_t i = 0; i < records; ++i) {
    char record[64];
    std::snprintf(record, sizeof record, "%s\nlevel%03d.lvl,Player%07lld,%d", i == 0 ? "" : ", ",
                  (int)(i % 10) + 1, (long long)(i / 10), (int)(i % 5000) + 1);
    text += record;
  }
  text += " }\n";
  WriteSaveText("scores.txt", text);
  WaitForSave("scores.txt");
  ClearLevelPacks();  // every level of the file kept, none dropped as unlisted
  for (auto _ : state) {
    ResetSaveFileState();
    LoadScores("scores.txt");
  }
  if ((int64_t)LevelScores.size() != records) state.SkipWithError("records lost");
  state.SetComplexityN(records);
  SetLogCapture(nullptr);
  fs::remove_all(folder);
}
BENCHMARK(BM_LoadScores)->Unit(benchmark::kMillisecond)->RangeMultiplier(2)->Range(12500, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
