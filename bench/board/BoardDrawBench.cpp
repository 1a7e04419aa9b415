// One frame of the board's drawing on level 1 mid-settle (tiles falling into the cells of a
// chain) with a chain preview drawn over it: CPU with the recording renderer (µs and draws per
// frame), and on the GL renderer when there is a display (run under xvfb-run -a), finish included.
// Needs the data folder: $PQ_SOURCE_DIR/data (tools/build-data.sh build data).
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../../tests/common/FieldProbe.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "Platform/Window.h"
#include "game/board/level/GameDescTables.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/model/TileSize.h"
#include "../../tests/common/SilentFieldSeams.h"

namespace {
constexpr int kW = 1280, kH = 720;
std::unique_ptr<PQField> g_field;
NullFieldTutorial g_tutorial;
SilentFieldEvents g_events;
bool g_gl = false;

// Level 1 with its first chain released and the settle half run, then a chain of three drawn
// (as a preview) over the falling board.
bool PrepareBoard() {
  HeadlessStart start;
  start.cellSize = 96;
  start.tutorial = &g_tutorial;
  start.events = &g_events;
  GameSrand(3);
  g_field = StartHeadlessLevel("level001", start);
  if (!g_field) return false;
  PQField& f = *g_field;
  f.SetCenter(Vec2(kW / 2.0f, kH / 2.0f));
  f.OnLayoutChanged();
  ChainScript script;
  script.Add({{6, 0}, {6, 1}, {6, 2}});
  for (int i = 0; i < 3000 && f.State() != kStateSettle; ++i) {
    script.Feed(f);
    UpdateLevel(16);
  }
  if (f.State() != kStateSettle) return false;
  const float half = Probe(f).stateTimeLeft / 2;
  while (f.State() == kStateSettle && Probe(f).stateTimeLeft > half) UpdateLevel(16);
  // The preview: three linked cells of the top row, the cells a bonus would blast, a bonus icon.
  Tile* prev = nullptr;
  for (int c = 0; c < 3; ++c) {
    Tile& t = *Probe(f).GetTile(0, c);
    t.chainState = kChainIn;
    t.prevInChain = prev;
    if (prev) prev->nextInChain = &t;
    prev = &t;
  }
  Probe(f).lastCell = TileIdx(0, 2);
  for (int c = 0; c < kBoardSize; ++c) Probe(f).GetTile(1, c)->predicted = 1;
  Probe(f).pendingBonuses[1] = 1;
  Probe(f).chainColourMarks[0] = 1;
  return true;
}

void BM_DrawRecording(benchmark::State& state) {
  RecordingRenderer recording;
  recording.width = kW, recording.height = kH;
  Renderer* saved = MainRenderer;
  MainRenderer = &recording;
  BoundTexture = nullptr;
  double draws = 0;
  for (auto _ : state) {
    g_field->Draw();
    draws = (double)recording.draws.size();
    recording.draws.clear();
    recording.boundTextures.clear();
    recording.blendCalls.clear();
  }
  state.counters["draws"] = draws;
  MainRenderer = saved;
  BoundTexture = nullptr;
}
BENCHMARK(BM_DrawRecording)->Unit(benchmark::kMicrosecond);

void BM_DrawGL(benchmark::State& state) {
  if (!g_gl) {
    state.SkipWithError("no display");
    return;
  }
  const Color black(0, 0, 0, 1);
  double draws = 0;
  for (auto _ : state) {
    DrawCallCount = 0;
    MainRenderer->Clear(&black);
    g_field->Draw();
    FlushDrawing();
    glFinish();
    draws = (double)DrawCallCount;
  }
  state.counters["gl_draws"] = draws;
}
BENCHMARK(BM_DrawGL)->Unit(benchmark::kMicrosecond);

bool ReadShader(const std::string& name, std::string& text) { return GetStore().ReadText(name, text, false); }
}  // namespace

int main(int argc, char** argv) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  const std::string data = std::string(root ? root : PQ_DEFAULT_SOURCE_DIR) + "/data";
  SetLogCapture([](const std::string&) {});
  DataFolder() = data;
  GetStore().Init();
  InitTextureHost();
  CreateAllTextures();
  ScreenWidth = kW, ScreenHeight = kH;
  Window window;
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window.sdl = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    window.width = kW;
    window.height = kH;
    g_renderWindow = &window;
    g_gl = window.sdl && InitRenderer();
    if (g_gl) LoadShaderList({"default", "multiply"}, &ReadShader);
  }
  RecordingRenderer setup;
  if (!g_gl) MainRenderer = &setup;
  LoadTextureAtlases("", "");
  LoadSpriteFiles({"board.sprite"});
  ResolveSpriteTextures("");
  TileSize = 96;
  LoadAnimationList("game.ani", 96.0f / 256, 96.0f / 256, 96.0f / 256);
  std::string text;
  if (GetStore().ReadText("animations.desc", text, true)) {
    ReplaceControlChars(text);
    LoadGameDescLists(ScriptReader(text));
  }
  if (!PrepareBoard()) {
    std::fprintf(stderr, "bench_board_draw: level001 did not load from %s (run tools/build-data.sh build data)\n",
                 data.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_field.reset();
  FreeAnimations();
  FreeAtlases();
  if (window.sdl) {
    if (g_gl) MainRenderer->Release();
    SDL_DestroyWindow(window.sdl);
  }
  SDL_Quit();
  return 0;
}
