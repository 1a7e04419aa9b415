#pragma once
// The one program window (SDL2 in place of the Win32 window).
#include <string>
#include <vector>

#include "Platform/DisplayLost.h"

struct SDL_Window;
struct SDL_Cursor;

// The windowed window's place off the screen's top left corner.
constexpr int kWindowOffset = 10;

struct Window {
  SDL_Window* sdl = nullptr;  // null until created
  bool fullScreen = false;
  int frameLeft = kWindowOffset, frameTop = kWindowOffset;  // windowed position (ComputeWindowSize's)
  int width = 0, height = 0;          // client size in pixels
  SDL_Cursor* defaultCursor = nullptr;
  SDL_Cursor* customCursor = nullptr;
  int cursorSize = 32;
  bool customCursorOn = false;

  bool Create();   // window with GL attributes (RGBA 8, depth 16, double buffer), not yet a context
  void Destroy();
  void SwitchFullScreen(bool on);
  void SelectDisplayMode();
  void SetCustomCursor(bool on);
  void SetCursorSize(int size);
  void SetTitle(const std::string& utf8);
};

// Published while the main loop runs; null before and after. The renderer's desktop binding reads
// g_renderWindow (SDL window and size); full screen and cursor code read g_mainWindow.
extern Window* g_renderWindow;
extern Window* g_mainWindow;

// ---- Pure rules, tested without a display ----

struct WindowSize {
  int width = 0, height = 0;
  int left = 0, top = 0;
};
// Client size from the ini values (at least kMinWindowWidth x kMinWindowHeight, else both are
// ignored) or the screen: 1280x1024 -> 1024x768, other screens 0.8 of each side. An ini size larger
// than the screen is clamped to it. The window's place is kWindowOffset from the screen's top left
// corner, nearer where the window would reach past the screen's right or bottom edge: it stays
// whole on the screen (a window clamped to the screen at 0, 0). An unknown screen (0) leaves the
// offset.
WindowSize ComputeWindowSize(int screenW, int screenH, int iniW, int iniH);
// Smaller ini sizes would open a window the game cannot lay out (nothing loads in a 1 x 1 window).
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240;
class IniFile;
// The "[Window]" size of "Pebblequest.ini" into width and height (0 when a key is absent). A size
// given (either key) that is not a number of at least 320 x 240 is ignored (both become 0) and
// the log line saying so is returned, naming a key not given or not a number as written; else an
// empty text.
std::string ReadIniWindowSize(const IniFile& ini, int& width, int& height);
// The log line for an ini size taken but larger than the screen (ComputeWindowSize clamps it),
// else an empty text.
std::string IniWindowSizeClampedLine(int screenW, int screenH, int iniW, int iniH);

struct DisplayModeInfo {
  int bitsPerPixel = 0, width = 0, height = 0;
};
// Index of the best mode: bits per pixel, then width, then height; the first of equals wins.
// 0 for an empty list.
int SelectDisplayModeIndex(const std::vector<DisplayModeInfo>& modes);

// Cursor size for a board cell size: half the cell against 32, 48, 64, 96, else 128.
int CursorSizeForCell(float cellSize);
