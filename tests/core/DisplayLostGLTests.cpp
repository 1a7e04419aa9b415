// The X error handler on a real display: a refused request about another window is logged and the
// game goes on; one about the game's own window, destroyed under it, ends the process with status 1
// once the handler has run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Log.h"
#include "Platform/Window.h"
#include "Platform/X11Window.h"

namespace {
// The few Xlib calls the test makes, from the library SDL loaded.
struct Xlib {
  int (*destroyWindow)(void* display, unsigned long window) = nullptr;
  int (*mapWindow)(void* display, unsigned long window) = nullptr;
  int (*sync)(void* display, int discard) = nullptr;
  Xlib() {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return;
    destroyWindow = reinterpret_cast<decltype(destroyWindow)>(dlsym(lib, "XDestroyWindow"));
    mapWindow = reinterpret_cast<decltype(mapWindow)>(dlsym(lib, "XMapWindow"));
    sync = reinterpret_cast<decltype(sync)>(dlsym(lib, "XSync"));
    dlclose(lib);
  }
};

void SayLost(const char* why) { fprintf(stderr, "display lost: %s\n", why); }
}  // namespace

TEST(DisplayLostX11, AnotherWindowsErrorIsLoggedTheGamesOwnWindowGoneEndsTheGame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child makes its own connection
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Window window;
  ASSERT_TRUE(window.Create());
  ASSERT_TRUE(SetDisplayLostHandler(SayLost, window.sdl));
  const X11WindowIds ids = X11WindowOf(window.sdl);
  ASSERT_NE(ids.display, nullptr);
  ASSERT_NE(ids.window, 0UL);
  Xlib x;
  ASSERT_TRUE(x.destroyWindow && x.mapWindow && x.sync);

  // Another window, gone: a request about it is refused, and that is all.
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  const unsigned long otherId = X11WindowOf(other).window;
  ASSERT_NE(otherId, 0UL);
  SDL_DestroyWindow(other);
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  for (int i = 0; i < 12; ++i) x.mapWindow(ids.display, otherId);
  x.sync(ids.display, 0);
  SetLogCapture(nullptr);
  char resource[32];
  snprintf(resource, sizeof resource, "resource 0x%lx", otherId);
  int logged = 0;
  for (const std::string& line : lines)
    logged += line.find("Window: the display refused a request (X error 3") != std::string::npos &&
              line.find(resource) != std::string::npos &&
              line.find("not about the game's window; the game goes on") != std::string::npos;
  EXPECT_EQ(logged, 10) << "the first ten are logged";
  EXPECT_EQ(lines.size(), 10u);
  EXPECT_NE(lines.back().find("further ones are not logged"), std::string::npos);

  // The game's own window destroyed under it: the next request about it ends the game.
  EXPECT_EXIT(
      {
        x.destroyWindow(ids.display, ids.window);
        x.mapWindow(ids.display, ids.window);
        x.sync(ids.display, 0);
      },
      ::testing::ExitedWithCode(1), "display lost: the display refused a request \\(X error 3");
  window.Destroy();
  SDL_Quit();
}
