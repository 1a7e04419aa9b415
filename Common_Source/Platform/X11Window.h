#pragma once
// The X11 side of an SDL window, read apart from Window.cpp: the X headers name a type Window.
struct SDL_Window;

struct X11WindowIds {
  void* display = nullptr;   // Xlib's Display
  unsigned long window = 0;  // the X window id
};
// The window's X display and id; both empty on another video driver.
X11WindowIds X11WindowOf(SDL_Window* window);
