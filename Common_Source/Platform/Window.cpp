#include "Platform/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/Folders.h"
#include "Platform/IniFile.h"
#include "Platform/Log.h"
#include "Platform/X11Window.h"
#include "Platform/XlibSymbol.h"

Window* g_renderWindow = nullptr;
Window* g_mainWindow = nullptr;

// ---- Pure rules ----

WindowSize ComputeWindowSize(int screenW, int screenH, int iniW, int iniH) {
  WindowSize s;
  if (iniW >= kMinWindowWidth && iniH >= kMinWindowHeight) {
    s.width = iniW;
    s.height = iniH;
  }
  if (s.width == 0 || s.height == 0) {
    if (screenW == 1280 && screenH == 1024) {
      s.width = 1024;
      s.height = 768;
    } else {
      s.width = (int)(screenW * 0.8);
      s.height = (int)(screenH * 0.8);
    }
  }
  // A window larger than the screen would open partly off it: clamp to the desktop.
  if (screenW > 0) s.width = std::min(s.width, screenW);
  if (screenH > 0) s.height = std::min(s.height, screenH);
  // A little off the screen's corner, nearer where the window would not fit there.
  const auto place = [](int screen, int size) {
    return screen > 0 ? std::clamp(kWindowOffset, 0, std::max(screen - size, 0)) : kWindowOffset;
  };
  s.left = place(screenW, s.width);
  s.top = place(screenH, s.height);
  return s;
}

std::string ReadIniWindowSize(const IniFile& ini, int& width, int& height) {
  const std::string widthText = ini.GetString("Window", "Width"), heightText = ini.GetString("Window", "Height");
  width = ini.GetInt("Window", "Width", 0);
  height = ini.GetInt("Window", "Height", 0);
  if (widthText.empty() && heightText.empty()) return {};
  // As IniFile::GetInt reads a number: a sign, then a digit.
  const auto notANumber = [](const std::string& text) {
    const size_t digit = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return !text.empty() && (digit >= text.size() || text[digit] < '0' || text[digit] > '9');
  };
  std::string why;
  for (const auto& [key, text] : {std::pair{"Width", &widthText}, std::pair{"Height", &heightText}}) {
    if (notANumber(*text)) why += (why.empty() ? "" : ", ") + std::string(key) + " \"" + text->substr(0, 40) + "\" is not a number";
    if (text->empty()) why += (why.empty() ? "" : ", ") + std::string(key) + " is not given";
  }
  if (why.empty() && width >= kMinWindowWidth && height >= kMinWindowHeight) return {};
  char line[256];
  if (why.empty())
    snprintf(line, sizeof line, "Window: Pebblequest.ini size %d x %d is below %d x %d; using the default size\n", width,
             height, kMinWindowWidth, kMinWindowHeight);
  else
    snprintf(line, sizeof line, "Window: Pebblequest.ini size: %s; using the default size\n", why.c_str());
  width = height = 0;
  return line;
}

std::string IniWindowSizeClampedLine(int screenW, int screenH, int iniW, int iniH) {
  if (iniW < kMinWindowWidth || iniH < kMinWindowHeight) return {};  // not taken
  if ((screenW <= 0 || iniW <= screenW) && (screenH <= 0 || iniH <= screenH)) return {};
  const WindowSize s = ComputeWindowSize(screenW, screenH, iniW, iniH);
  char line[160];
  snprintf(line, sizeof line, "Window: Pebblequest.ini size %d x %d is larger than the screen %d x %d; clamped to %d x %d\n",
           iniW, iniH, screenW, screenH, s.width, s.height);
  return line;
}

int SelectDisplayModeIndex(const std::vector<DisplayModeInfo>& modes) {
  int best = 0;
  DisplayModeInfo bestMode{0, 0, 0};
  for (size_t i = 0; i < modes.size(); ++i) {
    const DisplayModeInfo& m = modes[i];
    bool better = m.bitsPerPixel != bestMode.bitsPerPixel ? m.bitsPerPixel > bestMode.bitsPerPixel
                  : m.width != bestMode.width            ? m.width > bestMode.width
                                                         : m.height > bestMode.height;
    if (better) {
      best = (int)i;
      bestMode = m;
    }
  }
  return best;
}

int CursorSizeForCell(float cellSize) {
  float half = cellSize * 0.5f;
  for (int size : {32, 48, 64, 96})
    if ((float)size >= half) return size;
  return 128;
}

// ---- Cursor file (".cur": ICO-style directory of BMP or PNG images with hotspots) ----

namespace {

uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

// Decodes one 32-bit BMP cursor image (DIB header, double height, bottom-up, BGRA) to RGBA.
bool DecodeDib32(const uint8_t* p, size_t size, int& w, int& h, std::vector<uint8_t>& rgba) {
  if (size < 40) return false;
  uint32_t headerSize = Le32(p);
  int32_t width = (int32_t)Le32(p + 4), height2 = (int32_t)Le32(p + 8);
  uint16_t bpp = Le16(p + 14);
  if (headerSize < 40 || headerSize > size || bpp != 32 || width <= 0 || width > 256 || height2 <= 0) return false;
  int height = height2 / 2;
  if (height <= 0 || height > 256) return false;
  size_t need = headerSize + (size_t)width * height * 4;
  if (need > size) return false;
  w = width;
  h = height;
  rgba.assign((size_t)w * h * 4, 0);
  const uint8_t* px = p + headerSize;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = px + ((size_t)(h - 1 - y) * w + x) * 4;
      uint8_t* d = &rgba[((size_t)y * w + x) * 4];
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = s[3];
    }
  return true;
}

}  // namespace

bool DecodePngRgba(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& rgba);

// Loads the cursor entry closest to `size` and scales it to size x size.
static SDL_Cursor* LoadCursorFile(const std::string& path, int size) {
  std::vector<uint8_t> file = ReadWholeFile(path);
  if (file.size() < 6 || Le16(&file[2]) != 2) return nullptr;
  int count = Le16(&file[4]);
  if (6 + (size_t)count * 16 > file.size()) return nullptr;
  int bestIndex = -1, bestDiff = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = &file[6 + i * 16];
    int w = e[0] ? e[0] : 256;
    int diff = std::abs(w - size);
    if (diff < bestDiff) {
      bestDiff = diff;
      bestIndex = i;
    }
  }
  if (bestIndex < 0) return nullptr;
  const uint8_t* e = &file[6 + bestIndex * 16];
  int hotX = Le16(e + 4), hotY = Le16(e + 6);
  uint32_t bytes = Le32(e + 8), offset = Le32(e + 12);
  if (offset > file.size() || bytes > file.size() - offset) return nullptr;
  const uint8_t* img = &file[offset];
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  bool ok = bytes >= 8 && memcmp(img, "\x89PNG", 4) == 0 ? DecodePngRgba(img, bytes, w, h, rgba)
                                                         : DecodeDib32(img, bytes, w, h, rgba);
  if (!ok) return nullptr;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!src) return nullptr;
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Cursor* cursor = nullptr;
  if (dst) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(src, nullptr, dst, nullptr);
    cursor = SDL_CreateColorCursor(dst, hotX * size / std::max(w, 1), hotY * size / std::max(h, 1));
    SDL_FreeSurface(dst);
  }
  SDL_FreeSurface(src);
  return cursor;
}

// ---- Window ----

static void ReadWindowSettings(Window& w) {
  SDL_DisplayMode desktop{};
  int sw = 1024, sh = 768;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    sw = desktop.w;
    sh = desktop.h;
  }
  int iniW = 0, iniH = 0;
  std::string folder = GetExecutableFolder();
  if (!folder.empty()) {
    IniFile ini;
    if (ini.Load(folder + "Pebblequest.ini")) {
      for (const std::string& skipped : ini.Problems()) LogDebug("Window: %s", skipped.c_str());
      const std::string problem = ReadIniWindowSize(ini, iniW, iniH);
      if (!problem.empty()) LogDebug("%s", problem.c_str());
    }
  }
  const std::string clamped = IniWindowSizeClampedLine(sw, sh, iniW, iniH);
  if (!clamped.empty()) LogDebug("%s", clamped.c_str());
  WindowSize s = ComputeWindowSize(sw, sh, iniW, iniH);
  w.width = s.width;
  w.height = s.height;
  w.frameLeft = s.left;
  w.frameTop = s.top;
}

bool Window::Create() {
  fullScreen = false;
  frameLeft = frameTop = kWindowOffset;
  cursorSize = 32;
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");  // else a drag out of the window never "leaves"
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogDebug("Window: Window Creation Error! %s\n", SDL_GetError());
    return false;
  }
  ReadWindowSettings(*this);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  LogDebug("Window: making the game's window, %d x %d\n", width, height);
  sdl = SDL_CreateWindow("", frameLeft, frameTop, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!sdl) {
    LogDebug("Window: Window Creation Error! %s\n", SDL_GetError());
    return false;
  }
  defaultCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (defaultCursor) SDL_SetCursor(defaultCursor);
  return true;
}

void Window::Destroy() {
  if (customCursor) {
    SDL_SetCursor(defaultCursor);
    SDL_FreeCursor(customCursor);
    customCursor = nullptr;
  }
  if (defaultCursor) SDL_FreeCursor(defaultCursor);
  defaultCursor = nullptr;
  if (sdl) SDL_DestroyWindow(sdl);
  sdl = nullptr;
}

void Window::SetTitle(const std::string& utf8) {
  if (sdl) SDL_SetWindowTitle(sdl, utf8.c_str());
}

void Window::SelectDisplayMode() {
  int count = SDL_GetNumDisplayModes(0);
  std::vector<DisplayModeInfo> modes;
  std::vector<SDL_DisplayMode> raw;
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) != 0) break;
    raw.push_back(m);
    modes.push_back({(int)SDL_BITSPERPIXEL(m.format), m.w, m.h});
  }
  if (!raw.empty()) {
    SDL_DisplayMode chosen = raw[SelectDisplayModeIndex(modes)];
    SDL_SetWindowDisplayMode(sdl, &chosen);
    width = chosen.w;
    height = chosen.h;
  } else {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      width = desktop.w;
      height = desktop.h;
    }
  }
}

void Window::SwitchFullScreen(bool on) {
  if (on == fullScreen || !sdl) return;
  fullScreen = on;
  if (on) {
    SelectDisplayMode();
    // A borderless window over the whole screen at the chosen mode's size: it needs no window
    // manager and no mode change (the chosen mode is the desktop's own on a usual desktop).
    SDL_SetWindowBordered(sdl, SDL_FALSE);
    SDL_SetWindowPosition(sdl, 0, 0);
    SDL_SetWindowSize(sdl, width, height);
    SDL_RaiseWindow(sdl);
  } else {
    SDL_SetWindowBordered(sdl, SDL_TRUE);
    ReadWindowSettings(*this);
    SDL_SetWindowSize(sdl, width, height);
    SDL_SetWindowPosition(sdl, frameLeft, frameTop);
  }
  SDL_ShowWindow(sdl);
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  if (w > 0 && h > 0 && !on) {
    width = w;
    height = h;
  }
}

// The data's cursor; a missing or damaged file is named once per run and the system cursor stays.
static SDL_Cursor* LoadDataCursor(int size) {
  static bool logged = false;
  const std::string path = DataFolder() + "/cursor.cur";
  SDL_Cursor* cursor = LoadCursorFile(path, size);
  if (!cursor && !logged) {
    logged = true;
    std::vector<uint8_t> probe;
    const bool missing = ReadRegularFile(path, 16u << 20, probe) == FileRead::Missing;
    LogDebug("Window: %s \"cursor.cur\" in %s; the system cursor is used\n",
             missing ? "no file" : "cannot read the cursor of", DataFolder().c_str());
  }
  return cursor;
}

void Window::SetCustomCursor(bool on) {
  customCursorOn = on;
  if (on) {
    if (!customCursor) customCursor = LoadDataCursor(cursorSize);
    SDL_SetCursor(customCursor ? customCursor : defaultCursor);
  } else {
    SDL_SetCursor(defaultCursor);
  }
}

void Window::SetCursorSize(int size) {
  if (size == cursorSize) return;
  cursorSize = size;
  // Load the new cursor before freeing the old one; the one in use is never freed while shown.
  SDL_Cursor* replacement = LoadDataCursor(size);
  SDL_Cursor* old = customCursor;
  customCursor = replacement;
  if (customCursorOn) SDL_SetCursor(customCursor ? customCursor : defaultCursor);
  if (old) SDL_FreeCursor(old);
}

// ---- The display lost ----

namespace {
// Xlib's handler types, without its headers: SDL has loaded the library, which is all this needs.
struct XErrorReport {  // Xlib's XErrorEvent, as far as it is read here
  int type;
  void* display;
  unsigned long resourceId;
  unsigned long serial;
  unsigned char errorCode, requestCode, minorCode;
};
using XIOErrorHandler = int (*)(void* display);
using XErrorHandler = int (*)(void* display, XErrorReport* error);
void (*g_displayLost)(const char* why) = nullptr;
unsigned long g_gameWindow = 0;  // the game's X window, 0 when unknown
int g_glxFirstError = -1;
// glXGetCurrentDrawable: the drawable current on the calling thread; null when GLX is not loaded.
unsigned long (*g_currentDrawable)() = nullptr;
// Errors about other resources are logged up to this many, then counted quietly.
constexpr int kStrayErrorsLogged = 10;
std::atomic<int> g_strayErrors{0};

// The session is the thread's that set the handler (the main one): its end is made there, never
// under the frame thread's feet. Another thread that meets the loss records it and parks.
std::thread::id g_sessionThread;
std::atomic<bool> g_ending{false};
std::atomic<int> g_metElsewhere{0};  // 0 none, 1 being recorded, 2 recorded in g_elsewhereWhy
char g_elsewhereWhy[160];
thread_local void (*t_onPark)() = nullptr;

[[noreturn]] void EndHere(const char* why) {
  // Once: met again inside its own end (a save's call reaching the lost display), nothing more
  // can be done. Then the process ends without running the static destructors, as the threads of
  // the audio and GL still run.
  if (!g_ending.exchange(true) && g_displayLost) g_displayLost(why);
  fflush(stderr);
  _exit(1);
}

// Xlib holds the display for the thread in its handler (its user lock, so that no other thread's
// call goes on under an exit()); a thread that parks lets it go, or the session's thread would
// wait at its next call for good instead of meeting the loss there itself.
void (*g_unlockDisplay)(void* display) = nullptr;

[[noreturn]] void RecordAndPark(const char* why, void* display) {
  int none = 0;
  if (g_metElsewhere.compare_exchange_strong(none, 1)) {
    snprintf(g_elsewhereWhy, sizeof g_elsewhereWhy, "%s", why);
    g_metElsewhere.store(2, std::memory_order_release);
  }
  if (t_onPark) t_onPark();
  if (display && g_unlockDisplay) g_unlockDisplay(display);
  for (;;) pause();  // the session's thread ends the process
}

// From inside the Xlib call that met it, whichever thread made it; never returns (Xlib would call
// exit() after the I/O handler).
[[noreturn]] void EndOnDisplayLost(const char* why, void* display) {
  if (std::this_thread::get_id() == g_sessionThread) EndHere(why);
  RecordAndPark(why, display);
}

int OnXConnectionLost(void* display) { EndOnDisplayLost("the connection to the display was lost", display); }

int OnXRequestRefused(void* display, XErrorReport* error) {
  char why[128];
  snprintf(why, sizeof why, "the display refused a request (X error %d, request %d, resource 0x%lx)",
           error ? error->errorCode : 0, error ? error->requestCode : 0, error ? error->resourceId : 0UL);
  const unsigned long current = g_currentDrawable ? g_currentDrawable() : 0;
  if (error && !XErrorMeansWindowGone(error->errorCode, error->resourceId, g_gameWindow, g_glxFirstError, current)) {
    const int seen = ++g_strayErrors;
    if (seen <= kStrayErrorsLogged)
      LogDebug("Window: %s, not about the game's window; the game goes on%s\n", why,
               seen == kStrayErrorsLogged ? " (further ones are not logged)" : "");
    return 0;
  }
  EndOnDisplayLost(why, display);
}
}  // namespace

void EndSessionIfDisplayLostElsewhere() {
  if (g_metElsewhere.load(std::memory_order_acquire) != 2) return;
  if (std::this_thread::get_id() != g_sessionThread) return;
  EndHere(g_elsewhereWhy);
}

void SetDisplayLostPark(void (*onPark)()) { t_onPark = onPark; }

bool XErrorMeansWindowGone(int errorCode, unsigned long resource, unsigned long gameWindow, int glxFirstError,
                           unsigned long currentDrawable) {
  constexpr int kBadWindow = 3, kBadDrawable = 9;
  // Without the window's id every window error is taken as the game's.
  const bool ours = gameWindow == 0 || resource == gameWindow;
  // The game has more than one context (the GL worker's, on a hidden window of its own): a
  // current drawable lost is the game's window only where that is the one current.
  const bool oursCurrent = gameWindow == 0 || currentDrawable == 0 || currentDrawable == gameWindow;
  if (errorCode == kBadWindow || errorCode == kBadDrawable) return ours;
  if (glxFirstError > 0) {
    switch (errorCode - glxFirstError) {
      case 2:   // GLXBadDrawable
      case 12:  // GLXBadWindow
        return ours;
      case 5:   // GLXBadCurrentWindow
      case 11:  // GLXBadCurrentDrawable: the context current where it was met lost its window
        return oursCurrent;
      default:
        break;
    }
  }
  return false;
}

bool WatchDisplayFromStart(void (*handler)(const char* why)) {
  // Loaded now, before SDL's video loads the same library and opens the display; never let go.
  if (!dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) return false;
  auto setIO = XlibFunction<XIOErrorHandler(XIOErrorHandler)>("XSetIOErrorHandler");
  if (!setIO) return false;
  g_displayLost = handler;
  g_sessionThread = std::this_thread::get_id();
  g_unlockDisplay = XlibFunction<void(void* display)>("XUnlockDisplay");
  setIO(OnXConnectionLost);
  return true;
}

bool SetDisplayLostHandler(void (*handler)(const char* why), SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || strcmp(driver, "x11") != 0) return false;
  auto setIO = XlibFunction<XIOErrorHandler(XIOErrorHandler)>("XSetIOErrorHandler");
  auto set = XlibFunction<XErrorHandler(XErrorHandler)>("XSetErrorHandler");
  auto query = XlibFunction<int(void* display, const char* name, int* opcode, int* firstEvent, int* firstError)>(
      "XQueryExtension");
  g_unlockDisplay = XlibFunction<void(void* display)>("XUnlockDisplay");
  if (!setIO || !set) return false;
  g_displayLost = handler;
  g_sessionThread = std::this_thread::get_id();
  g_currentDrawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  const X11WindowIds ids = X11WindowOf(window);
  g_gameWindow = ids.window;
  g_glxFirstError = -1;
  int opcode = 0, firstEvent = 0, firstError = 0;
  if (ids.display && query && query(ids.display, "GLX", &opcode, &firstEvent, &firstError)) g_glxFirstError = firstError;
  // SDL's own handler (in place of Xlib's, which ends the process) is replaced; SDL still sets
  // its own for the calls whose errors it expects, and puts this one back after them.
  setIO(OnXConnectionLost);
  set(OnXRequestRefused);
  return true;
}
