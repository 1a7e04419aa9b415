// skelview: plays the skeletons of one animation list in a grid, or the game's effects.
// Usage: skelview DATA_FOLDER LIST.ani [--shot OUT.png] [--frames N] [--size WxH]
//        skelview DATA_FOLDER --fx [--shot-every K OUTDIR] [--frames N] [--size WxH]
// With --shot it runs N frames (default 30) of 16 ms, saves the window and quits; otherwise it
// stays open until the window is closed. --fx plays a scripted showcase of the effects (N
// defaults to 180); --shot-every saves every K-th frame as OUTDIR/fx_NNNN.png and quits.
#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Store/Store.h"
#include "ImageWriters.h"
#include "Platform/Folders.h"
#include "Platform/Window.h"
#include "FxShowcase.h"
#include "SkelGrid.h"

namespace {
bool ReadShader(const std::string& name, std::string& text) { return GetStore().ReadText(name, text, false); }

bool SaveShot(const std::string& path, int w, int h) {
  MainRenderer->Flush();  // draws still waiting in the renderer's batch belong to the picture
  RgbaImage image;
  image.width = w;
  image.height = h;
  std::vector<uint8_t> flipped((size_t)w * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  image.pixels.resize(flipped.size());
  for (int y = 0; y < h; ++y)
    std::copy(flipped.begin() + (size_t)(h - 1 - y) * w * 4, flipped.begin() + (size_t)(h - y) * w * 4,
              image.pixels.begin() + (size_t)y * w * 4);
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  std::vector<uint8_t> bytes;
  return EncodePng(image, bytes) && WriteFile(path, bytes);
}
}  // namespace

int main(int argc, char** argv) {
  const bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
  if (argc < 3) {
    std::fprintf(help ? stdout : stderr,
                 "usage: %s DATA_FOLDER LIST.ani [--shot OUT.png] [--frames N] [--size WxH]\n"
                 "       %s DATA_FOLDER --fx [--shot-every K OUTDIR] [--frames N] [--size WxH]\n",
                 "skelview", "skelview");
    return help ? 0 : 2;
  }
  const bool fx = std::string(argv[2]) == "--fx";
  std::string shot, shotDir;
  int frames = fx ? 180 : 30, w = 1024, h = 768, shotEvery = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--shot") shot = argv[i + 1];
    else if (key == "--frames") frames = std::atoi(argv[i + 1]);
    else if (key == "--size") std::sscanf(argv[i + 1], "%dx%d", &w, &h);
    else if (key == "--shot-every" && i + 2 < argc) {
      shotEvery = std::atoi(argv[i + 1]);
      shotDir = argv[i + 2];
      ++i;
    }
  }
  if (fx && shotEvery > 0) shot = shotDir;  // hidden window, quits after the frames
  // The showcase's diamonds are credited and saved: into a folder of its own, never the player's.
  const std::string saves = shotDir.empty() ? "/tmp/skelview-fx" : shotDir + "/save";
  if (fx) {
    std::error_code ignored;
    std::filesystem::create_directories(saves, ignored);
    SaveFolder() = saves + "/";
  }
  if (!OpenDataFolder(argv[1])) {
    std::fprintf(stderr, "skelview: %s is not a folder\n", argv[1]);
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "skelview needs a display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  Window window;
  window.sdl = SDL_CreateWindow("skelview", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_OPENGL | (shot.empty() ? 0 : SDL_WINDOW_HIDDEN));
  window.width = w;
  window.height = h;
  g_renderWindow = &window;
  ScreenWidth = (float)w, ScreenHeight = (float)h;
  if (!window.sdl || !InitRenderer()) {
    std::fprintf(stderr, "skelview: no GL context\n");
    return 1;
  }
  LoadShaderList({"default", "multiply"}, &ReadShader);
  if (fx) {
    bool ok = true;
    RunFxShowcase(frames, (float)w, (float)h, [&](int frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) return false;
      if (shotEvery > 0 && frame % shotEvery == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/fx_%04d.png", frame);
        if (!SaveShot(shotDir + name, w, h)) {
          std::fprintf(stderr, "skelview: cannot write %s%s\n", shotDir.c_str(), name);
          ok = false;
          return false;
        }
      }
      MainRenderer->EndFrame();
      SDL_GL_SwapWindow(window.sdl);
      return true;
    });
    FreeAnimations();
    FreeAtlases();
    MainRenderer->Release();
    SDL_DestroyWindow(window.sdl);
    SDL_Quit();
    return ok ? 0 : 1;
  }
  std::vector<SkeletalAnimation*> instances = StartListSkeletons(argv[2]);
  std::printf("skelview: %zu skeletons from %s\n", instances.size(), argv[2]);
  LayOutGrid(instances, (float)w, (float)h);
  const Color background(0.16f, 0.3f, 0.21f, 1), white(1, 1, 1, 1);
  bool running = true;
  for (int frame = 0; running && (shot.empty() || frame < frames); ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    UpdateAnimations(16);
    MainRenderer->BeginFrame();
    MainRenderer->Clear(&background);
    for (SkeletalAnimation* a : instances) a->Draw(false, white);
    if (!shot.empty() && frame + 1 == frames && !SaveShot(shot, w, h)) {
      std::fprintf(stderr, "skelview: cannot write %s\n", shot.c_str());
      return 1;
    }
    MainRenderer->EndFrame();
    SDL_GL_SwapWindow(window.sdl);
  }
  FreeAnimations();
  FreeAtlases();
  MainRenderer->Release();
  SDL_DestroyWindow(window.sdl);
  SDL_Quit();
  return 0;
}
