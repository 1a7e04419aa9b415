/*
 * A gtest global environment builds, before any test runs, one hidden 640 by 480 SDL OpenGL
 * window, hands it to the renderer, initialises the renderer and registers the data set's shaders.
 * Any failing step records its reason and leaves the ready flag false; tests check GLReady and
 * report GLFailure. The remaining functions read shader sources from the source tree and read
 * pixels back from the current framebuffer once pending draws are flushed.
 */
#include "GLFixture.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "Platform/Window.h"

namespace {

// Width and height are filled in only after the SDL window has been created.
Window g_window;
bool g_ready = false;
// Holds the reason GLReady is false; this default is what tests report if SetUp never ran.
std::string g_failure = "GL environment not set up";

class GLEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Debian's GLEW is the GLX build, so SDL must talk to X11.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // On any failure SetUp returns with g_ready still false, and TearDown still calls SDL_Quit.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      g_failure = std::string("SDL_Init: ") + SDL_GetError();
      return;
    }
    // Set before the window and its context are made, since SDL applies them when the context is
    // created.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    g_window.sdl = SDL_CreateWindow("render tests", 0, 0, kWindowW, kWindowH,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!g_window.sdl) {
      g_failure = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return;
    }
    g_window.width = kWindowW;
    g_window.height = kWindowH;
    g_renderWindow = &g_window;
    if (!InitRenderer()) {
      g_failure = "InitRenderer failed";
      return;
    }
    LoadDataShaders();
    g_ready = true;
  }
  void TearDown() override {
    // Release and destroy only when a window exists; pointers are cleared so nothing keeps the
    // destroyed window.
    if (g_window.sdl) {
      MainRenderer->Release();
      SDL_DestroyWindow(g_window.sdl);
      g_window.sdl = nullptr;
    }
    g_renderWindow = nullptr;
    SDL_Quit();
  }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new GLEnvironment);

}  // namespace

bool GLReady() { return g_ready; }
const std::string& GLFailure() { return g_failure; }

bool ReadShaderSource(const std::string& name, std::string& text) {
  // Without PQ_SOURCE_DIR the path is relative to the working directory, e.g.
  // "./data-src/files/shaders/default_vs.glsl".
  const char* root = std::getenv("PQ_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/data-src/files/shaders/" + name,
                   std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  // An empty file counts as a failure, just like a missing one.
  return !text.empty();
}

std::vector<std::string> DataShaderNames() {
  std::string text;
  std::vector<std::string> names;
  // A missing or empty shaders.desc yields an empty list, so nothing gets loaded.
  if (ReadShaderSource("shaders.desc", text)) ScriptReader(text).GetStringList("Shaders", names);
  return names;
}

void LoadDataShaders() {
  // "water_low" needs the game's program class and is skipped (with a log line) here.
  SetLogCapture([](const std::string&) {});
  LoadShaderList(DataShaderNames(), &ReadShaderSource);
  SetLogCapture(nullptr);
}

std::array<uint8_t, 4> ReadPixel(int x, int y, int height) {
  std::array<uint8_t, 4> p{};
  // Batched drawing must reach the framebuffer before it is read back.
  FlushDrawing();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts rows from the bottom: y 0 at height 480 reads row 479, and a 16-pixel render target
  // passes 16 so y 5 reads row 10.
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

std::vector<uint8_t> ReadScreen() {
  // Cast to size_t before multiplying, so the byte count is computed in size_t.
  std::vector<uint8_t> px((size_t)kWindowW * kWindowH * 4);
  FlushDrawing();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWindowW, kWindowH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}
