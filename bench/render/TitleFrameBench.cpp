// A frame of the title screen's real draws on the shipped data (the title picture, the loading
// bar, the outlined loading label), drawn by the renderer with batching on and off, against the
// same triangles replayed with plain GL calls: one upload, one draw per run of equal state.
// Prints each time as a ratio against the plain replay, the GL draws of each frame, and whether
// the three frames leave the same pixels. Needs a display (xvfb-run -a) and the data folder.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "../common/RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "../../tests/common/QuietFolders.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererGLDesktop.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Texture/Texture.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/Window.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/TitleScreen.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1280, kH = 720;

// The game's renderer, with a way to forget what GL holds after the plain replay drove it.
class BenchRenderer : public RendererGLDesktop {
 public:
  // Makes the renderer drop its cached view of GL state after the plain replay changed GL behind
  // its back; otherwise it could skip a bind or blend call it believes is already current.
  void Forget() { ForgetGLState(); }
};
// The one real renderer: main points MainRenderer at it before the game loads, and the capturing
// renderer forwards every call to it.
BenchRenderer g_renderer;

// One run of triangles drawn with the same state.
struct DrawRun {
  GLuint texture = 0;
  bool textured = false;
  // Blend codes as the renderer receives them; the replay uses them as positions in kBlendFactors,
  // so each must lie in 0 to 9.
  int blend[2] = {0, 0};
  bool scissor = false;
  // GL scissor box: x, y from the bottom left, width, height; compared only while scissor is true.
  int box[4] = {0, 0, 0, 0};
  // Stays -1 until Add records the shader of a real draw, so every stored run has one.
  int shader = -1;
  Matrix4 model;
  // Offset and length in vertices within the captured vertex list, which the replay uploads as one
  // buffer.
  GLint first = 0;
  GLsizei count = 0;
};

// Passes every operation on to the real renderer and notes each draw's triangles with the state
// it was made in.
class CaptureRenderer : public Renderer {
 public:
  // Starts from the drawing helpers' current state (the frame may not set all of it).
  explicit CaptureRenderer(Renderer& inner) : r(inner) {
    state.model = ModelMatrix;
    state.blend[0] = BlendSrc;
    state.blend[1] = BlendDst;
    // A bound texture without a GL name counts as untextured, with texture 0, matching what
    // BindTexture records later.
    state.textured = BoundTexture && BoundTexture->DeviceName() != kNoGLTexture;
    state.texture = state.textured ? (GLuint)BoundTexture->DeviceName() : 0;
  }
  std::vector<Vertex> vertices;
  std::vector<DrawRun> runs;

  bool Init() override { return r.Init(); }
  void Release() override { r.Release(); }
  void Clear(const Color* c) override { r.Clear(c); }
  void BeginFrame() override { r.BeginFrame(); }
  void EndFrame() override { r.EndFrame(); }
  void BindTextureUnit(Texture* t, int unit) override { r.BindTextureUnit(t, unit); }
  void BindTexture(Texture* t) override {
    state.textured = t && t->DeviceName() != kNoGLTexture;
    state.texture = state.textured ? (GLuint)t->DeviceName() : 0;
    r.BindTexture(t);
  }
  int32_t CreateTexture(int w, int h, const void* p, int f, int wrap, int mips) override {
    return r.CreateTexture(w, h, p, f, wrap, mips);
  }
  void DeleteTexture(Texture* t) override { r.DeleteTexture(t); }
  bool SupportsNpot() override { return r.SupportsNpot(); }
  void BeginRenderToTexture(Texture* t) override { r.BeginRenderToTexture(t); }
  void EndRenderToTexture() override { r.EndRenderToTexture(); }
  void SetViewMatrix(const Matrix4* m) override { r.SetViewMatrix(m); }
  void SetModelMatrix(const Matrix4* m) override {
    state.model = *m;
    r.SetModelMatrix(m);
  }
  void SetProjectionMatrix(const Matrix4* m) override { r.SetProjectionMatrix(m); }
  void SetTextureWrap(int mode) override { r.SetTextureWrap(mode); }
  void SetColorMask(int mode) override { r.SetColorMask(mode); }
  void SetBlendFunc(int src, int dst) override {
    state.blend[0] = src;
    state.blend[1] = dst;
    r.SetBlendFunc(src, dst);
  }
  void SetAuxState(int a, int b) override { r.SetAuxState(a, b); }
  void SetDepthFunc(int mode) override { r.SetDepthFunc(mode); }
  void SetRenderState(int s, bool on) override { r.SetRenderState(s, on); }
  void EnableScissor(const FloatRect* rect) override {
    // Converts the top-left rectangle to GL's bottom-left box: with a height of 720 and y0 100, y1
    // 300, h is 200 and box[1] is 720 - 100 - 200 = 420.
    const float h = std::abs(rect->y0 - rect->y1), w = std::abs(rect->x0 - rect->x1);
    state.scissor = true;
    state.box[0] = (int)rect->x0;
    state.box[1] = (int)((float)GetHeight() - rect->y0 - h);
    state.box[2] = (int)w;
    state.box[3] = (int)h;
    r.EnableScissor(rect);
  }
  void DisableScissor() override {
    state.scissor = false;
    r.DisableScissor();
  }
  void SetFullViewport() override { r.SetFullViewport(); }
  int GetWidth() override { return r.GetWidth(); }
  int GetHeight() override { return r.GetHeight(); }
  uint8_t* PackColor(uint8_t out[4], const Color* c) override { return r.PackColor(out, c); }
  uint8_t* SwapRedBlue(uint8_t out[4], const uint8_t in[4]) override { return r.SwapRedBlue(out, in); }
  void DrawTriangleStrip(const Vertex* v, int count, int shader) override {
    // Unrolls the strip into a triangle list, swapping the first two vertices of every odd
    // triangle to keep the winding: 5 vertices give (0,1,2), (2,1,3), (2,3,4); fewer than 3 give
    // none.
    for (int i = 0; i + 2 < count; ++i) {
      const bool odd = i & 1;
      Add({v[odd ? i + 1 : i], v[odd ? i : i + 1], v[i + 2]}, shader);
    }
    r.DrawTriangleStrip(v, count, shader);
  }
  void DrawIndexed(const Vertex* v, const uint16_t* idx, int vertexCount, int triangles, int shader) override {
    std::vector<Vertex> list;
    // Indices are expanded into plain vertices because the replay draws with glDrawArrays only.
    for (int i = 0; i < 3 * triangles; ++i) list.push_back(v[idx[i]]);
    Add(list, shader);
    r.DrawIndexed(v, idx, vertexCount, triangles, shader);
  }
  void DrawTriangles(const Vertex* v, int count, int shader) override {
    // Drops trailing vertices that do not make a whole triangle: a count of 7 stores 6.
    Add(std::vector<Vertex>(v, v + count - count % 3), shader);
    r.DrawTriangles(v, count, shader);
  }
  void CopyScreenToTexture(int w, int h, int unused, bool mips) override { r.CopyScreenToTexture(w, h, unused, mips); }
  void Flush() override { r.Flush(); }

 private:
  // Merges consecutive draws made in equal state into one run, so the replay issues one draw per
  // run; a state change starts a new run at the current end of the vertex list.
  void Add(const std::vector<Vertex>& list, int shader) {
    if (list.empty()) return;
    state.shader = shader;
    const bool same = !runs.empty() && Same(runs.back(), state);
    if (!same) {
      runs.push_back(state);
      runs.back().first = (GLint)vertices.size();
      runs.back().count = 0;
    }
    vertices.insert(vertices.end(), list.begin(), list.end());
    runs.back().count += (GLsizei)list.size();
  }
  static bool Same(const DrawRun& a, const DrawRun& b) {
    // Model matrices are compared byte for byte, so two matrices that differ only in how a value
    // is stored still split a run; the scissor box matters only while scissor is on.
    return a.texture == b.texture && a.textured == b.textured && a.blend[0] == b.blend[0] &&
           a.blend[1] == b.blend[1] && a.scissor == b.scissor &&
           (!a.scissor || std::memcmp(a.box, b.box, sizeof a.box) == 0) && a.shader == b.shader &&
           std::memcmp(a.model.m, b.model.m, sizeof a.model.m) == 0;
  }
  Renderer& r;
  DrawRun state;
};

// Maps the renderer's blend codes to GL factors by position; the replay indexes it with
// DrawRun::blend.
const GLenum kBlendFactors[10] = {
    GL_ZERO,      GL_ONE,       GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
};

TitleScreen* g_title = nullptr;
std::vector<Vertex> g_vertices;
std::vector<DrawRun> g_runs;
// Filled by the two engine benchmarks and read by main for the summary, so they stay 0 if those
// benchmarks are filtered out.
uint32_t g_drawsBatched = 0, g_drawsUnbatched = 0;

// One title frame through the renderer; the GL draws it made.
uint32_t EngineFrame() {
  // DrawCallCount is reset here so the return value counts only this frame's GL draws.
  DrawCallCount = 0;
  MainRenderer->BeginFrame();
  Color black(0, 0, 0, 1);
  MainRenderer->Clear(&black);
  g_title->Draw(Color(1, 1, 1, 1));
  MainRenderer->EndFrame();
  return DrawCallCount;
}

// The captured frame with plain GL: one upload, then per run only the state that changes.
struct RawReplay {
  GLuint buffer = 0, vertexArray = 0;
  // Replays g_vertices and g_runs, which main fills from one captured frame before any benchmark
  // runs.
  void Frame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The buffer and vertex array are created on the first call and kept, so later calls only
    // re-upload the vertices.
    if (!buffer) glGenBuffers(1, &buffer);
    // A vertex array is used only when GLEW loaded glGenVertexArrays; without it the attribute
    // setup goes to the default state.
    if (!vertexArray && glGenVertexArrays) glGenVertexArrays(1, &vertexArray);
    if (vertexArray) glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(g_vertices.size() * sizeof(Vertex)), g_vertices.data(), GL_STREAM_DRAW);
    const DrawRun* last = nullptr;
    for (const DrawRun& run : g_runs) {
      // Model matrix, texture flag and program change together through the shader host; attribute
      // pointers are set again only when the program changes, since their locations belong to a
      // program.
      if (!last || last->shader != run.shader || last->textured != run.textured ||
          std::memcmp(last->model.m, run.model.m, sizeof run.model.m) != 0) {
        g_shaderHost.SetModelMatrix(&run.model);
        g_shaderHost.SetTextureBound(run.textured);
        g_shaderHost.UseShader(run.shader);
        if (!last || last->shader != run.shader) {
          ShaderImpl* impl = g_shaderHost.CurrentShader()->impl;
          const int loc[3] = {impl->GetVertexLocation(), impl->GetTexcoordLocation(), impl->GetColorLocation()};
          // Offsets follow the Vertex layout these calls assume: position at byte 0, colour at 12,
          // texture coordinates at 16.
          if (loc[0] >= 0) glVertexAttribPointer(loc[0], 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)0);
          if (loc[1] >= 0) glVertexAttribPointer(loc[1], 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)16);
          if (loc[2] >= 0) glVertexAttribPointer(loc[2], 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), (void*)12);
          for (int l : loc)
            if (l >= 0) glEnableVertexAttribArray(l);
        }
      }
      if (!last || last->texture != run.texture) glBindTexture(GL_TEXTURE_2D, run.texture);
      if (!last || last->blend[0] != run.blend[0] || last->blend[1] != run.blend[1])
        glBlendFunc(kBlendFactors[run.blend[0]], kBlendFactors[run.blend[1]]);
      if (!last || last->scissor != run.scissor) (run.scissor ? glEnable : glDisable)(GL_SCISSOR_TEST);
      // The box is set on every scissored run, since runs with scissor on may differ in their box
      // alone.
      if (run.scissor) glScissor(run.box[0], run.box[1], run.box[2], run.box[3]);
      glDrawArrays(GL_TRIANGLES, run.first, run.count);
      last = &run;
    }
    if (vertexArray) glBindVertexArray(0);
  }
  // Hands GL back to the renderer in the state it expects.
  void Restore() {
    // Forget must come first so that SetTexture and ApplyDrawState reissue their GL calls instead
    // of trusting stale cached state.
    g_renderer.Forget();
    SetTexture(nullptr);
    ApplyDrawState();
  }
};
RawReplay g_raw;

void BM_TitleFrameBatched(benchmark::State& state) {
  g_renderer.SetBatching(true);
  for (auto _ : state) {
    // Each iteration overwrites the count; every frame draws the same title, so the last one
    // stands for all.
    g_drawsBatched = EngineFrame();
    glFinish();
  }
  state.counters["draws"] = g_drawsBatched;
}
BENCHMARK(BM_TitleFrameBatched)->Unit(benchmark::kMicrosecond);

void BM_TitleFrameUnbatched(benchmark::State& state) {
  g_renderer.SetBatching(false);
  for (auto _ : state) {
    g_drawsUnbatched = EngineFrame();
    glFinish();
  }
  // Batching is switched back on so later benchmarks and the pixel checks see the renderer in its
  // batched setting.
  g_renderer.SetBatching(true);
  state.counters["draws"] = g_drawsUnbatched;
}
BENCHMARK(BM_TitleFrameUnbatched)->Unit(benchmark::kMicrosecond);

void BM_TitleFrameRawGL(benchmark::State& state) {
  for (auto _ : state) {
    g_raw.Frame();
    glFinish();
  }
  // Restore runs once after timing, outside the measured loop, so the next benchmark's renderer
  // starts from state it knows.
  g_raw.Restore();
  // One glDrawArrays per run, so the run count is the replay's GL draw count.
  state.counters["draws"] = (double)g_runs.size();
}
BENCHMARK(BM_TitleFrameRawGL)->Unit(benchmark::kMicrosecond);

uint64_t ScreenHash() {
  std::vector<uint8_t> pixels((size_t)kW * kH * 4);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Hashes every RGBA byte of the screen by xoring it in and multiplying; equal hashes are taken
  // as equal pixels.
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : pixels) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  // The data folder is checked first because the loader and title layout below read from it.
  const fs::path data = fs::path(PQ_SOURCE_DIR) / "data";
  if (!fs::exists(data)) {
    std::fprintf(stderr, "bench_title_frame: no data folder (tools/build-data.sh build data)\n");
    return 1;
  }
  // The third argument 0 keeps any video driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_title_frame needs a display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Window window;
  window.sdl = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  window.width = kW;
  window.height = kH;
  g_renderWindow = &window;
  // Set before the loader runs so that every texture it creates belongs to this renderer.
  MainRenderer = &g_renderer;

  const fs::path save = fs::temp_directory_path() / "pq_bench_title_frame";
  UseFoldersQuietly(data, save);
  auto loader = std::make_unique<GameLoader>();
  // The loader runs at most 40 steps; a loader that is not done by then counts as a failed load.
  frameStep = 16;
  for (int i = 0; i < 40 && !loader->IsDone(); ++i) loader->LoadStep();
  if (!window.sdl || !loader->IsDone()) {
    std::fprintf(stderr, "bench_title_frame: the game did not load\n");
    return 1;
  }
  auto title = std::make_unique<TitleScreen>();
  title->loader = loader.get();
  title->LoadLayout(false);
  // Places the loading bar half-way so the title frame draws a partly filled bar.
  loader->currentStage = loader->stageCount / 2;  // half-way through the loading bar
  g_title = title.get();

  // Capture the frame's draws, and check that all three ways leave the same pixels.
  CaptureRenderer capture(g_renderer);
  // The captured frame also reaches the screen through the forwarding calls, so the first hash
  // below is read from this frame.
  MainRenderer = &capture;
  EngineFrame();
  MainRenderer = &g_renderer;
  g_vertices = capture.vertices;
  g_runs = capture.runs;
  glFinish();
  // Each hash follows glFinish so the read sees that frame's completed drawing.
  const uint64_t batched = ScreenHash();
  g_renderer.SetBatching(false);
  EngineFrame();
  glFinish();
  const uint64_t unbatched = ScreenHash();
  g_renderer.SetBatching(true);
  g_raw.Frame();
  glFinish();
  const uint64_t raw = ScreenHash();
  // GL is handed back to the renderer before the benchmarks, since the replay changed it without
  // the renderer's knowledge.
  g_raw.Restore();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fprintf(reporter.SummaryStream(), "title frame: %zu triangles in %zu runs of equal state\n", g_vertices.size() / 3, g_runs.size());
  std::fprintf(reporter.SummaryStream(), "pixels: batched %s raw GL, unbatched %s raw GL\n", batched == raw ? "==" : "!=",
              unbatched == raw ? "==" : "!=");
  // A missing or zero raw time, as when that benchmark is filtered out, prints no ratios.
  const double rawTime = reporter.times["BM_TitleFrameRawGL"];
  if (rawTime > 0) {
    const char* names[] = {"BM_TitleFrameBatched", "BM_TitleFrameUnbatched"};
    const uint32_t draws[] = {g_drawsBatched, g_drawsUnbatched};
    for (int i = 0; i < 2; ++i) {
      const double t = reporter.times[names[i]];
      if (t > 0)
        std::fprintf(reporter.SummaryStream(), "%-24s %9.1f us  %3u GL draws  raw GL %9.1f us (%zu draws)  ratio %.2f\n", names[i], t,
                    draws[i], rawTime, g_runs.size(), t / rawTime);
    }
  }
  title.reset();
  g_soundHost.Shutdown();
  g_soundHost.SetBackendFactory(nullptr);
  SetLogCapture(nullptr);
  SetLogFile("");
  // The temporary save folder is removed, leaving nothing of the run on disk.
  fs::remove_all(save);
  benchmark::Shutdown();
  // The game's hosts are torn down with the process: the loader filled them all.
  std::fflush(stdout);
  // _Exit neither flushes stdio nor runs static destructors, hence the flush just before;
  // g_renderer and the other globals are never destroyed.
  std::_Exit(0);
}
