// The SDL back end on a real device driver: "dummy" (set by the test runner) or "disk".
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "Engine/Sound/SoundHostImpl_Sdl.h"
#include "SoundFixtures.h"

namespace {

// Polls done() every 5 ms until the steady-clock deadline, returning true as soon as it holds,
// then checks once more after the deadline so a condition met during the last sleep still counts.
bool WaitUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// A 4410-frame tone must stop by itself within 5 s. The same bytes loaded as music must still
// count as playing 300 ms in, three times its length. PauseAll must not end it.
TEST(SoundDevice, VoicesStartAndEndInRealTime) {
  {
    SoundHostImpl_Sdl backend;
    backend.Init();
    backend.SetVolumes(100, 100, 100);
    EXPECT_TRUE(backend.HasDevice());
    // Init brings up audio only; a video subsystem must not come with it.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    auto ogg = MakeOggTone(4410);  // 0.1 s
    uint32_t s = backend.LoadSample(ogg.data(), (int)ogg.size());
    ASSERT_TRUE(IsSoundHandle(s));
    uint32_t ch = backend.PlaySample(s, false);
    EXPECT_TRUE(backend.IsPlaying(ch));
    EXPECT_TRUE(WaitUntil([&] { return !backend.IsPlaying(ch); }, 5.0));

    uint32_t m = backend.LoadMusic(ogg.data(), (int)ogg.size(), false);
    ASSERT_TRUE(backend.PlayMusic(m));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past its end: it loops
    EXPECT_TRUE(backend.IsPlaying(m));
    backend.PauseAll();  // the window's close path
    EXPECT_TRUE(backend.IsPlaying(m));
    backend.FreeMusic(m);
    backend.FreeSample(s);
  }
  // The back end shuts audio down with it.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The disk driver writes the mixed output to SDL_DISKAUDIOFILE. About 400 ms of one second of
// stereo tone must leave more than 4096 bytes, over a quarter of them non-zero, so real signal was
// written and not silence.
TEST(SoundDevice, DiskDriverCapturesTheMusic) {
  std::string path = std::string(testing::TempDir()) + "/pq_sound_capture.raw";
  // Drops a capture left by an earlier run so only this run's bytes are measured.
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  {
    SoundHostImpl_Sdl backend;
    backend.Init();
    auto ogg = MakeOggTone(44100, 44100, 2);
    uint32_t m = backend.LoadMusic(ogg.data(), (int)ogg.size(), false);
    ASSERT_TRUE(backend.PlayMusic(m));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  // Restored after the back end's scope closes so later tests in the process get the dummy driver
  // again.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4096u);
  size_t nonZero = 0;
  for (char b : bytes) nonZero += b != 0;
  EXPECT_GT(nonZero, bytes.size() / 4);
  std::remove(path.c_str());
}

// An unknown driver name must still leave a working device, checked by a 2205-frame sample that
// plays to its end.
TEST(SoundDevice, AnUnusableDriverFallsBackToDummy) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    SoundHostImpl_Sdl backend;
    backend.Init();
    EXPECT_TRUE(backend.HasDevice());
    auto ogg = MakeOggTone(2205);
    uint32_t ch = backend.PlaySample(backend.LoadSample(ogg.data(), (int)ogg.size()), false);
    EXPECT_TRUE(WaitUntil([&] { return !backend.IsPlaying(ch); }, 5.0));
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
