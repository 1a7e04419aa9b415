#pragma once
// Limits of the current GL device.

// GL_MAX_TEXTURE_SIZE of the current context; `fallback` without a context.
int QueryMaxTextureSize(int fallback);
