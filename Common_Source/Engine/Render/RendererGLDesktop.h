#pragma once
// The desktop binding of the OpenGL back end: a GL context on the program's SDL window
// (g_renderWindow), the extension loader, and the window's size.
#include "Engine/Render/RendererOpenGL.h"

class RendererGLDesktop : public RendererOpenGL {
 public:
  bool Init() override;
  void Release() override;
  int GetWidth() override;
  int GetHeight() override;
};

// The context handle (SDL_GLContext), null when there is none.
extern void* RenderContext;
