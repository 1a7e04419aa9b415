#pragma once
// Xlib's calls for the platform's own X11 work (the display-lost handlers, the GL worker's context),
// looked up in the libX11 SDL loaded: the game links no X library of its own, and off X11 there is
// none to call.

// A symbol of the libX11 SDL loaded; null where none is loaded or it has no such symbol.
void* XlibSymbol(const char* name);

// The same as a function of type F.
template <class F>
F* XlibFunction(const char* name) {
  return reinterpret_cast<F*>(XlibSymbol(name));
}
