// CPU time of one level-map frame mid-scroll (update, background and content) on the shipped data
// with the recording renderer: stage backs, mounts with numbers and stars, clouds over the second
// stage, decorations of completed levels and the avatars of the player and three friends. Goal:
// at most 2 ms, so that the map scrolls at the display's rate. Prints the draws of one frame.
// Needs the data folder: $PQ_SOURCE_DIR/data (tools/build-data.sh build data).
#include <benchmark/benchmark.h>

#include "../common/ShippedGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/online/Player.h"
#include "game/online/Players.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/map/MapLoader.h"
#include "game/scenes/map/MapScene.h"

namespace {
constexpr int kW = 1280, kH = 720;
RecordingRenderer g_renderer;
bool g_ready = false;

bool LoadGameData() {
  if (!StartShippedGame(g_renderer, kW, kH, "desc/map_stage1.desc", "map_save")) return false;
  MapLoader mapLoader;
  while (!mapLoader.IsDone()) mapLoader.LoadStep();
  // Levels 1 to 5 completed: their decorations stand; the player is on level 6 with three friends
  // around, and the second stage is still under its clouds.
  LevelPack& first = *LevelPacks.packs.at(0);
  for (int i = 0; i < 5; ++i) first.Levels[i].progress = 4;
  first.Levels[5].progress = 1;
  if (LocalPlayer) LocalPlayer->CurrentLevel = "level006.lvl";
  for (const char* id : {"f1", "f2", "f3"}) {
    auto p = std::make_unique<Player>();
    p->Id = id;
    p->CurrentLevel = id[1] == '3' ? "level004.lvl" : "level006.lvl";
    AddPlayer(std::move(p), true);
  }
  class MapScene* map = MapScene();
  SwitchScene(map);
  ApplyPendingScene();
  for (int i = 0; i < 200; ++i) map->Update();  // past the arrival
  return map->arrivalState == 7;
}

void Frame(class MapScene& map) {
  map.Update();
  map.DrawBackground(Color(1, 1, 1, 1));
  map.Draw(Color(1, 1, 1, 1));
  FlushDrawing();
}

// Mid-scroll: the first stage's top and the second stage's bottom on screen, moving every frame.
void BM_MapFrameMidScroll(benchmark::State& state) {
  if (!g_ready) {
    state.SkipWithError("game data did not load");
    return;
  }
  class MapScene& map = *MapScene();
  const float middle = (map.LowerScrollLimit() + map.UpperScrollLimit()) * 0.3f;
  float offset = 0;
  for (auto _ : state) {
    offset = offset > 200 ? -200 : offset + 7;
    map.SetMapPosition(middle + offset);
    g_renderer.draws.clear();
    Frame(map);
  }
  state.counters["draws"] = (double)g_renderer.draws.size();
}
BENCHMARK(BM_MapFrameMidScroll)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  g_ready = LoadGameData();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetLogCapture(nullptr);
  return g_ready ? 0 : 1;
}
