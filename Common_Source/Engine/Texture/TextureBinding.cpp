#include "Engine/Texture/TextureBinding.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"

namespace {
TextureLoadFn g_textureLoader = &LoadTexture;
}  // namespace

Texture* BoundTexture = nullptr;
int TextureWrapMode = 0;

void SetTextureLoader(TextureLoadFn fn) { g_textureLoader = fn ? fn : &LoadTexture; }

void SetTexture(Texture* texture) {
  if (!texture) {
    MainRenderer->BindTexture(nullptr);
    BoundTexture = nullptr;
    return;
  }
  // The cached pointer only counts while the texture is on the device: a texture released and
  // reloaded later (a scene left and entered again) must be loaded and bound anew.
  const bool loaded = texture->DeviceName() != kNoGLTexture;
  if (texture == BoundTexture && loaded) return;
  if (!loaded && g_textureLoader) g_textureLoader(texture);
  BoundTexture = texture;
  MainRenderer->BindTexture(texture);
}
