// The in-game scene per frame mid-play on level 1 (shipped data, recording renderer): the whole
// frame (scene update with the board, background and HUD draw) and the scene's own share (the
// HUD draw and the update without the board's step). Reports draws per frame. The scene's own
// share should stay well under 1 ms.
// Needs the data folder: $PQ_SOURCE_DIR/data (tools/build-data.sh build data).
#include <benchmark/benchmark.h>

#include "../common/ShippedGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/startup/LoadingScene.h"

namespace {
constexpr int kW = 1280, kH = 1024;
RecordingRenderer g_renderer;
bool g_ready = false;

bool StartLevelOne() {
  ScreenWidth = kW;
  ScreenHeight = kH;
  if (!StartShippedGame(g_renderer, kW, kH, "levels/level001.lvl", "gamescene_save")) return false;
  if (!PrepareLevelStart({1, 0})) return false;
  LevelLoader level;
  while (!level.IsDone()) level.LoadStep();
  auto* field = dynamic_cast<PQField*>(CurrentField);
  if (!field) return false;
  GameScene& scene = GetGameScene();
  currentScene = &scene;
  scene.Enter();
  // Mid-play: past the opening and the intro, the board waiting for a chain.
  for (int i = 0; i < 2000 && field->State() != kStateWaitInput; ++i) {
    if (field->IsIntro()) field->OnTouchDown(0, 0);
    scene.Update();
    UpdateAnimations(frameStep);  // the layout skeleton reaches its "active" state
  }
  return field->State() == kStateWaitInput;
}

void Frame(GameScene& scene) {
  g_renderer.draws.clear();
  scene.Update();
  scene.DrawBackground(Color(1, 1, 1, 1));
  scene.Draw(Color(1, 1, 1, 1));
  FlushDrawing();
}

void BM_GameSceneFrame(benchmark::State& state) {
  if (!g_ready) return state.SkipWithError("level 1 did not start");
  GameScene& scene = GetGameScene();
  size_t draws = 0;
  for (auto _ : state) {
    Frame(scene);
    draws = g_renderer.draws.size();
  }
  state.counters["draws"] = (double)draws;
}

// The scene's own share: its HUD drawing, then its update with the board's step excluded.
void BM_GameSceneHudDraw(benchmark::State& state) {
  if (!g_ready) return state.SkipWithError("level 1 did not start");
  GameScene& scene = GetGameScene();
  size_t draws = 0;
  for (auto _ : state) {
    g_renderer.draws.clear();
    scene.Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    draws = g_renderer.draws.size();
  }
  state.counters["draws"] = (double)draws;
  state.counters["skeleton"] = scene.layoutAnimation ? 1 : 0;  // 0: the pieces on their fallback anchors
}

void BM_GameSceneOwnUpdate(benchmark::State& state) {
  if (!g_ready) return state.SkipWithError("level 1 did not start");
  GameScene& scene = GetGameScene();
  for (auto _ : state) {
    scene.BaseScene::Update();
    scene.UpdateActionButtons();
    scene.UpdateTaskPanel();
  }
}

BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameSceneHudDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameSceneOwnUpdate)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  g_ready = StartLevelOne();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  currentScene = nullptr;
  DeleteCurrentField();
  SetLogCapture(nullptr);
  return g_ready ? 0 : 1;
}
