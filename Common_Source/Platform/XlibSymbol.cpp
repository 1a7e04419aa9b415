/*
 * Finds an Xlib symbol only where libX11 is already loaded, never loading it.
 */
#include "Platform/XlibSymbol.h"

#include <dlfcn.h>

void* XlibSymbol(const char* name) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return nullptr;
  void* symbol = dlsym(xlib, name);
  dlclose(xlib);  // still held by SDL
  return symbol;
}
