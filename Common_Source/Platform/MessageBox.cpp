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
  ShowSystemMessageBox(title, text);
}

bool ShowSystemMessageBox(const std::string& title, const std::string& text) {
  const char* quiet = getenv("PQ_NO_MESSAGEBOX");
  if ((quiet && *quiet) || getenv("CI")) return false;  // never block an automated run
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0) return true;
  // Desktops without a dialog helper (zenity) have no box: the message stays in the log.
  LogDebug("MessageBox: not shown (%s)\n", SDL_GetError());
  return false;
}
