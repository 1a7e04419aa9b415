/*
 * Reads the largest texture size the current GL context allows, or the fallback when there is
 * none.
 */
#include "Engine/Render/DeviceLimits.h"

#include <GL/glew.h>
#include <SDL.h>

int QueryMaxTextureSize(int fallback) {
  if (!SDL_GL_GetCurrentContext()) return fallback;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? (int)size : fallback;
}
