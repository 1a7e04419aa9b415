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
// helper program first, and a desktop without it shows nothing. So the box gets the game's window,
// or a hidden one of its own (a second copy of the game has none; it is never shown).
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
  } else if (g_mainWindow && g_mainWindow->sdl) {
    shown = ShowWithSdl(g_mainWindow->sdl, title, text, why);
  } else if (SDL_Window* hidden = SDL_CreateWindow(title.c_str(), 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
    shown = ShowWithSdl(hidden, title, text, why);
    SDL_DestroyWindow(hidden);
  } else {
    why = SDL_GetError();
  }
  if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown;
}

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
  std::string said;
  for (const SystemMessageBoxWay& way : SystemMessageBoxWays()) {
    std::string why;
    if (way.show(title, text, why)) return true;
    said += std::string(said.empty() ? "" : "; ") + way.name + ": " + why;
  }
  // The message itself is on standard error already (the log line before it).
  LogDebug("MessageBox: not shown (%s)\n", said.c_str());
  return false;
}
