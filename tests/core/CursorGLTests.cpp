// The custom cursor on a real display: a new size is loaded before the shown cursor is freed, and
// a missing file falls back to the system arrow, never to a freed cursor.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Platform/Folders.h"
#include "Platform/Window.h"

namespace {
void Le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

// A one-image cursor file: 32 x 32, 32-bit DIB, hotspot (3, 4).
std::vector<uint8_t> CursorFile() {
  std::vector<uint8_t> f;
  Le(f, 0, 2), Le(f, 2, 2), Le(f, 1, 2);
  const uint32_t dibSize = 40 + 32 * 32 * 4 + 32 * 4;
  f.push_back(32), f.push_back(32), f.push_back(0), f.push_back(0);
  Le(f, 3, 2), Le(f, 4, 2), Le(f, dibSize, 4), Le(f, 22, 4);
  Le(f, 40, 4), Le(f, 32, 4), Le(f, 64, 4), Le(f, 1, 2), Le(f, 32, 2);
  for (int i = 0; i < 6; ++i) Le(f, 0, 4);
  for (int i = 0; i < 32 * 32; ++i) Le(f, 0xFF20A040, 4);
  f.resize(f.size() + 32 * 4, 0);  // AND mask
  return f;
}
}  // namespace

TEST(CursorGL, ReplacedInLoadThenFreeOrderAndFallsBackToTheArrow) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pq_cursor_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::vector<uint8_t> bytes = CursorFile();
    std::ofstream(dir / "cursor.cur", std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
  }
  std::string oldData = DataFolder();
  DataFolder() = dir.string();
  Window window;
  ASSERT_TRUE(window.Create());

  window.SetCustomCursor(true);
  SDL_Cursor* first = window.customCursor;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SDL_GetCursor(), first);

  window.SetCursorSize(48);
  // The replacement exists before the old one is freed, so the two can never share an address.
  EXPECT_NE(window.customCursor, nullptr);
  EXPECT_NE(window.customCursor, first);
  EXPECT_EQ(SDL_GetCursor(), window.customCursor);

  window.SetCursorSize(48);  // the same size again changes nothing
  EXPECT_EQ(SDL_GetCursor(), window.customCursor);

  std::filesystem::remove(dir / "cursor.cur");
  window.SetCursorSize(64);
  EXPECT_EQ(window.customCursor, nullptr);
  EXPECT_EQ(SDL_GetCursor(), window.defaultCursor);

  window.SetCustomCursor(false);
  EXPECT_EQ(SDL_GetCursor(), window.defaultCursor);
  window.Destroy();
  DataFolder() = oldData;
  std::filesystem::remove_all(dir);
  SDL_Quit();
}
