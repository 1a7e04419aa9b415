// The X error handler on a real display: a refused request about another window is logged and the
// game goes on; one about the game's own window, destroyed under it, ends the process with status 1
// once the handler has run. The display lost met on another thread (the GL worker's) parks that
// thread, and the main thread makes the end.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Platform/GLWorker.h"
#include "Platform/Log.h"
#include "Platform/Window.h"
#include "Platform/X11Window.h"
#include "Platform/XlibSymbol.h"

namespace {
// The few Xlib calls the test makes, from the library SDL loaded.
struct Xlib {
  using OnWindow = int(void* display, unsigned long window);
  OnWindow* destroyWindow = XlibFunction<OnWindow>("XDestroyWindow");
  OnWindow* mapWindow = XlibFunction<OnWindow>("XMapWindow");
  int (*sync)(void* display, int discard) = XlibFunction<int(void* display, int discard)>("XSync");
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

namespace {
std::thread::id g_mainThread;
void SayLostAndWhere(const char* why) {
  fprintf(stderr, "display lost: %s, ended on the %s thread\n", why,
          std::this_thread::get_id() == g_mainThread ? "main" : "other");
}
}  // namespace

// The display lost met first on another thread (the GL worker making its context again): that
// thread only records it and parks, letting the display go; the main thread's X calls go on (they
// would wait for good on a display held by a parked thread), and it makes the end, once, at its
// next frame. Nothing else ends the process under it meanwhile.
std::atomic<bool> g_otherParked{false};
TEST(DisplayLostX11, MetOnAnotherThreadTheMainThreadMakesTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_mainThread = std::this_thread::get_id();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(3);
        Window window;
        if (!window.Create() || !SetDisplayLostHandler(SayLostAndWhere, window.sdl)) _exit(4);
        void* display = X11WindowOf(window.sdl).display;
        Xlib x;
        auto connection = XlibFunction<int(void* display)>("XConnectionNumber");
        if (!display || !x.sync || !connection) _exit(5);
        shutdown(connection(display), SHUT_RDWR);  // the server gone, as far as this client sees
        std::thread other([&] {
          SetDisplayLostPark([] { g_otherParked = true; });
          x.sync(display, 0);
        });
        other.detach();
        while (!g_otherParked) std::this_thread::yield();
        x.sync(display, 0);  // the frame thread's next call, mid-frame
        // The main thread's frames: only the check each frame makes, until the end is made.
        for (;;) {
          EndSessionIfDisplayLostElsewhere();
          std::this_thread::yield();
        }
      },
      ::testing::ExitedWithCode(1),
      "^(Window: making the game's window, [0-9]+ x [0-9]+\n)?"
      "display lost: the connection to the display was lost, ended on the main thread\n$");
}

namespace {
void* g_workerDisplay = nullptr;
// The server gone, as far as this client sees, met by a round trip on the calling thread.
void LoseTheDisplayHere() {
  auto connection = XlibFunction<int(void* display)>("XConnectionNumber");
  shutdown(connection(g_workerDisplay), SHUT_RDWR);
  Xlib().sync(g_workerDisplay, 0);
}

enum class WorkerMeetsLoss { kAsItStarts, kInAJob, kAsItIsStopped };

// The main thread of a game with the GL worker, which meets the display lost at `when`. Ends the
// process: status 1 from the handler on the main thread, another status where the worker did not
// behave, or SIGALRM where the main thread waits on the parked worker for good.
[[noreturn]] void RunWorkerMeetingLoss(WorkerMeetsLoss when) {
  alarm(20);  // the watchdog: a wait that outlasts the park fails the test, not the run
  g_mainThread = std::this_thread::get_id();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(3);
  Window window;
  if (!window.Create() || !SetDisplayLostHandler(SayLostAndWhere, window.sdl)) _exit(4);
  if (!SDL_GL_CreateContext(window.sdl)) _exit(5);
  g_workerDisplay = X11WindowOf(window.sdl).display;
  if (!g_workerDisplay || !XlibFunction<int(void* display)>("XConnectionNumber")) _exit(5);
  if (when == WorkerMeetsLoss::kAsItStarts) SetGLWorkerStartHook(LoseTheDisplayHere);
  if (!StartGLWorker(window.sdl)) _exit(6);
  if (when == WorkerMeetsLoss::kInAJob) {
    // The job waited on is dropped, the worker takes no more, and the main thread's next frame
    // makes the end.
    const GLJob job = PostGLJob(LoseTheDisplayHere);
    job.Wait();
    if (job.Ran()) _exit(7);
    if (PostGLJob([] {}).Valid()) _exit(8);
    for (;;) {
      EndSessionIfDisplayLostElsewhere();
      std::this_thread::yield();
    }
  }
  // The loss met once the stop has closed the worker's queue: the main thread waits for its end.
  static std::atomic<bool> begun{false};
  PostGLJob([] {
    begun = true;
    while (PostGLJob([] {}).Valid()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LoseTheDisplayHere();
  });
  while (!begun) std::this_thread::yield();  // a job not begun would be dropped by the stop
  StopGLWorker();
  _exit(9);
}
}  // namespace

// The GL worker meets the display lost as it starts (before its context is current), in a job, or
// while the main thread stops it: it parks, the main thread's wait on it ends there, and the main
// thread makes the end, once, as for any display lost.
TEST(DisplayLostX11, MetByTheGLWorkerTheMainThreadMakesTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* when;
    WorkerMeetsLoss loss;
  } cases[] = {
      {"as it starts", WorkerMeetsLoss::kAsItStarts},
      {"in a job", WorkerMeetsLoss::kInAJob},
      {"as it is stopped", WorkerMeetsLoss::kAsItIsStopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    EXPECT_EXIT(RunWorkerMeetingLoss(c.loss), ::testing::ExitedWithCode(1),
                "display lost: the connection to the display was lost, ended on the main thread\n");
  }
}
