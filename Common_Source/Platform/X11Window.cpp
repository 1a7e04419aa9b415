/*
 * Asks SDL's window-manager info for the X display and window id behind an SDL window; without
 * SDL's X11 driver both stay empty.
 */
#include "Platform/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

X11WindowIds X11WindowOf(SDL_Window* window) {
  X11WindowIds ids;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    ids.display = info.info.x11.display;
    ids.window = info.info.x11.window;
  }
#else
  (void)window;
#endif
  return ids;
}
