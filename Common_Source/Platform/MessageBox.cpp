#include "Platform/MessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "Platform/Log.h"
#include "Platform/Window.h"

namespace {
std::function<void(const std::string&, const std::string&)> g_handler;
std::vector<SystemMessageBoxWay> g_ways;  // empty: the system's own

bool ShowWithSdl(SDL_Window* parent, const std::string& title, const std::string& text, std::string& why) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent) == 0) return true;
  why = SDL_GetError();
  return false;
}

// SDL draws the box itself on X11, but only for a window of that driver: without one it asks a
// helper program first, and a desktop without it shows nothing. It centres the box on that window,
// which so is a hidden one of its own as large as the screen (never shown): the box stands on the
// screen whatever the game's window is (hidden, small, or none at all: a second copy of the game).
bool ShowOnX11(const std::string& title, const std::string& text, std::string& why) {
  const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  bool shown = false;
  if (!driver || strcmp(driver, "x11") != 0) {
    why = std::string("the display is not X11 (") + (driver ? driver : "none") + ")";
  } else {
    int display = g_mainWindow && g_mainWindow->sdl ? SDL_GetWindowDisplayIndex(g_mainWindow->sdl) : 0;
    if (display < 0) display = 0;
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &screen) != 0 || screen.w <= 0 || screen.h <= 0)
      SDL_GetDisplayBounds(display, &screen);
    if (screen.w <= 0 || screen.h <= 0) screen = SDL_Rect{0, 0, 1, 1};
    if (SDL_Window* hidden = SDL_CreateWindow(title.c_str(), screen.x, screen.y, screen.w, screen.h, SDL_WINDOW_HIDDEN)) {
      shown = ShowWithSdl(hidden, title, text, why);
      SDL_DestroyWindow(hidden);
    } else {
      why = SDL_GetError();
    }
  }
  if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown;
}

// Characters of UTF-8 text (its bytes less the continuation bytes).
size_t Characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The byte where the first `count` characters of `s` end.
size_t BytesOf(const std::string& s, size_t count) {
  size_t i = 0;
  for (size_t seen = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (seen++ == count) break;
  }
  return i;
}

// A word longer than a line, in pieces of at most `width` characters, each ending after a "/"
// where it has one.
std::vector<std::string> WordPieces(std::string word, size_t width) {
  std::vector<std::string> pieces;
  while (Characters(word) > width) {
    const size_t limit = BytesOf(word, width);
    const size_t slash = word.rfind('/', limit - 1);
    const size_t cut = slash != std::string::npos && slash > 0 ? slash + 1 : limit;
    pieces.push_back(word.substr(0, cut));
    word.erase(0, cut);
  }
  if (!word.empty()) pieces.push_back(word);
  return pieces;
}
}  // namespace

std::string BreakMessageLines(const std::string& text, size_t width) {
  if (width == 0) return text;
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string current;
    size_t from = 0;
    while (from < line.size()) {
      const size_t space = line.find(' ', from);
      const std::string word = line.substr(from, space == std::string::npos ? std::string::npos : space - from);
      from = space == std::string::npos ? line.size() : space + 1;
      if (word.empty()) continue;
      bool first = true;
      for (const std::string& piece : WordPieces(word, width)) {
        // A word's later pieces each begin a line: no space goes into it.
        const bool joins = first && Characters(current) + 1 + Characters(piece) <= width;
        first = false;
        if (current.empty()) {
          current = piece;
        } else if (joins) {
          current += " " + piece;
        } else {
          out += current + "\n";
          current = piece;
        }
      }
    }
    out += current;
    if (end == std::string::npos) break;
    out += "\n";
    start = end + 1;
  }
  return out;
}

namespace {
bool ShowThroughHelper(const std::string& title, const std::string& text, std::string& why) {
  return ShowWithSdl(nullptr, title, text, why);
}
}  // namespace

void SetMessageBoxHandler(std::function<void(const std::string&, const std::string&)> handler) {
  g_handler = std::move(handler);
}

void ShowMessageBox(const std::string& title, const std::string& text) {
  LogDebug("MessageBox: %s: %s\n", title.c_str(), text.c_str());
  if (g_handler) {
    g_handler(title, text);
    return;
  }
  ShowSystemMessageBox(title, text);
}

void SetSystemMessageBoxWays(std::vector<SystemMessageBoxWay> ways) { g_ways = std::move(ways); }

std::vector<SystemMessageBoxWay> SystemMessageBoxWays() {
  if (!g_ways.empty()) return g_ways;
  return {{"SDL on X11", ShowOnX11}, {"zenity", ShowThroughHelper}};
}

bool ShowSystemMessageBox(const std::string& title, const std::string& text) {
  const char* quiet = getenv("PQ_NO_MESSAGEBOX");
  if ((quiet && *quiet) || getenv("CI")) return false;  // never block an automated run
  const std::string lines = BreakMessageLines(text);
  std::string said;
  for (const SystemMessageBoxWay& way : SystemMessageBoxWays()) {
    std::string why;
    if (way.show(title, lines, why)) return true;
    said += std::string(said.empty() ? "" : "; ") + way.name + ": " + why;
  }
  // The message itself is on standard error already (the log line before it).
  LogDebug("MessageBox: not shown (%s)\n", said.c_str());
  return false;
}
