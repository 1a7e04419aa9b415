/*
 * Routes texture work on the device through a replaceable TextureServices object, which
 * GetTextureServices hands to callers. Most methods forward to MainRenderer when there is one, and
 * otherwise give a neutral result: no texture, false, null, or done. CreateTexture and
 * UploadTextureRows leave a texture bound, so both clear BoundTexture.
 */
#include "Engine/Texture/TextureServices.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureBinding.h"

namespace {
TextureServices defaultServices(true);
TextureServices* current = &defaultServices;
}  // namespace

TextureServices& GetTextureServices() { return *current; }
// Null restores the default, so current is never null and GetTextureServices can always
// dereference it.
void SetTextureServices(TextureServices* services) { current = services ? services : &defaultServices; }

bool TextureServices::SupportsNpot() { return MainRenderer && MainRenderer->SupportsNpot(); }

int32_t TextureServices::CreateTexture(int width, int height, const void* pixels, int format, int wrap, int mipLevels) {
  if (!MainRenderer) return kNoGLTexture;
  const int32_t name = MainRenderer->CreateTexture(width, height, pixels, format, wrap, mipLevels);
  // Creation leaves the new texture bound, so the drawing helpers' idea of the bound texture is
  // stale: forget it so the next SetTexture binds for real.
  BoundTexture = nullptr;
  return name;
}

bool TextureServices::UploadTextureRows(int32_t name, int width, int y, int rows, const void* pixels, int format) {
  if (!MainRenderer) return false;
  const bool done = MainRenderer->UploadTextureRows(name, width, y, rows, pixels, format);
  BoundTexture = nullptr;  // the texture is bound now, as after CreateTexture
  return done;
}

void TextureServices::DeleteTexture(Texture* texture) {
  if (MainRenderer && texture) MainRenderer->DeleteTexture(texture);
}

std::shared_ptr<TextureMake> TextureServices::StartTextureMake(int width, int height,
                                                               std::shared_ptr<const uint8_t[]> pixels, int format,
                                                               int wrap, int mipLevels) {
  return MainRenderer ? MainRenderer->StartTextureMake(width, height, std::move(pixels), format, wrap, mipLevels) : nullptr;
}

// With no renderer a make counts as done, so a caller waiting on it stops waiting instead of
// looping forever.
bool TextureServices::TextureMakeDone(const TextureMake& make) { return !MainRenderer || MainRenderer->TextureMakeDone(make); }

int32_t TextureServices::TakeMadeTexture(TextureMake& make) {
  return MainRenderer ? MainRenderer->TakeMadeTexture(make) : kNoGLTexture;
}

void TextureServices::DropTextureMake(TextureMake& make) {
  if (MainRenderer) MainRenderer->DropTextureMake(make);
}

void TextureServices::ExpectTextureMakes() {
  if (MainRenderer) MainRenderer->ExpectTextureMakes();
}

void TextureServices::BindTexture(Texture* texture) { SetTexture(texture); }

// The :: picks the global TextureWrapMode value, not this member function of the same name.
int TextureServices::TextureWrapMode() { return ::TextureWrapMode; }
