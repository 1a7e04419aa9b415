#include "Engine/Render/RendererGLDesktop.h"

#include <GL/glew.h>
#include <SDL.h>

#include "Platform/GLWorker.h"
#include "Platform/Log.h"
#include "Platform/SoftwareRasterizer.h"
#include "Platform/Window.h"

void* RenderContext = nullptr;

bool RendererGLDesktop::Init() {
  Window* window = g_renderWindow;
  if (!window || !window->sdl) return false;
  // A legacy/compatibility context: the extension string query used below does not exist in a
  // core profile.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  // The loader retries its first stage (renderer included) while the window has no size yet; a
  // second Init reuses the context instead of leaking another one.
  if (!RenderContext) RenderContext = SDL_GL_CreateContext(window->sdl);
  if (!RenderContext) {
    LogDebug("RendererGLDesktop: Can't Create A GL Rendering Context! (%s)\n", SDL_GetError());
    return false;
  }
  if (SDL_GL_MakeCurrent(window->sdl, (SDL_GLContext)RenderContext) != 0) {
    LogDebug("RendererGLDesktop: Can't Activate The GL Rendering Context! (%s)\n", SDL_GetError());
    return false;
  }
  // Swaps wait for the display: adaptive where offered, else plain vertical sync. Where neither
  // holds (no vertical sync at all) the main loop paces the frames itself.
  if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
    LogDebug("RendererGLDesktop: no vertical sync (%s)\n", SDL_GetError());
  // GLEW loads the entry points; without them every GL call below would jump through null.
  glewExperimental = GL_TRUE;
  const GLenum glewResult = glewInit();
  if (glewResult != GLEW_OK || !glCreateProgram || !glGenBuffers) {
    LogDebug("RendererGLDesktop: Can't load the GL entry points (%s)\n",
             (const char*)glewGetErrorString(glewResult));
    return false;
  }
  SetFullViewport();
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthRange(0.0, 1.0);
  glPolygonOffset(1.0f, 1.0f);
  InitGLState();
  framebufferSupported = extensions.find("GL_EXT_framebuffer_object") != std::string::npos &&
                         glGenFramebuffersEXT && glBindFramebufferEXT && glFramebufferTexture2DEXT;
  // Large textures are made on a context of their own, off the frame thread, where there is one
  // (a second Init keeps the one it has). Mesa's software rasterizers keep a context's state in
  // the process's heap, so there the texture maker lets its context go while idle (2.2 MB on the
  // map at rest); a device's driver keeps its own, and making the context again would only delay
  // the next texture.
  const auto* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool software = IsSoftwareRasterizer(glRenderer);
  LogDebug("RendererGLDesktop: GL renderer \"%s\", %s\n", glRenderer ? glRenderer : "",
           software ? "a software rasterizer: the texture maker's context goes while idle"
                    : "the texture maker keeps its context");
  if (!software) SetGLWorkerIdleRelease(-1);
  if (!GLWorkerRunning()) StartGLWorker(window->sdl);
  return true;
}

void RendererGLDesktop::Release() {
  // SDL restores the desktop display mode itself when a full-screen window goes away.
  // Programs and buffers are deleted while the context is still current (without a context
  // nothing was ever created on the device, so this only forgets the shader list). The texture
  // maker's context goes first: it shares the window context's objects.
  StopGLWorker();
  ReleaseGLState();
  if (RenderContext) {
    if (g_renderWindow && g_renderWindow->sdl &&
        SDL_GL_MakeCurrent(g_renderWindow->sdl, nullptr) != 0)
      LogDebug("RendererGLDesktop: Release Of DC And RC Failed!\n");
    SDL_GL_DeleteContext((SDL_GLContext)RenderContext);
    RenderContext = nullptr;
  }
}

int RendererGLDesktop::GetWidth() { return g_renderWindow ? g_renderWindow->width : 0; }
int RendererGLDesktop::GetHeight() { return g_renderWindow ? g_renderWindow->height : 0; }
