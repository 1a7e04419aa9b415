#include "Platform/MessageBox.h"

#include <SDL.h>

#include <cstdlib>

#include "Platform/Log.h"

namespace {
std::function<void(const std::string&, const std::string&)> g_handler;
}

void SetMessageBoxHandler(std::function<void(const std::string&, const std::string&)> handler) {
  g_handler = std::move(handler);
}

void ShowMessageBox(const std::string& title, const std::string& text) {
  LogDebug("MessageBox: %s: %s\n", title.c_str(), text.c_str());
  if (g_handler) {
    g_handler(title, text);
    return;
  }
  const char* quiet = getenv("PQ_NO_MESSAGEBOX");
  if ((quiet && *quiet) || getenv("CI")) return;  // never block an automated run
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}
