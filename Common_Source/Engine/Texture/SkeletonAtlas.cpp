/*
 * Loads a skeleton's atlas text from the texture services and parses it with the skeletal runtime.
 * The constructor tries the name with `SkeletonAtlasVariant` before the plain name. Page names
 * resolve to registered texture records, so the two methods walk the page list and treat each
 * page's `rendererObject` as a `Texture`.
 */
#include "Engine/Texture/SkeletonAtlas.h"

#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "skeletal/Atlas.h"

std::string SkeletonAtlasVariant;

namespace {
void* LookUpPageTexture(const char* pageName) {
  // A null page name gets no texture. An unregistered name also yields null from RequireTexture,
  // which logs it only once.
  return pageName ? RequireTexture(pageName) : nullptr;
}
}  // namespace

void InstallSkeletonAtlasTextureLookup() {
  // Texture records belong to the texture host, so the runtime gets no release hook.
  skAtlas_setTextureHooks(LookUpPageTexture, nullptr);
}

SkeletonAtlas::SkeletonAtlas(const std::string& name_) : name(name_) {
  // Installed before skAtlas_create, which resolves each page through the hook.
  InstallSkeletonAtlasTextureLookup();
  TextureServices& services = GetTextureServices();
  std::string file = name + SkeletonAtlasVariant + ".atlas";
  size_t length = 0;
  const uint8_t* bytes = services.GetFileData(file, length);
  if (!bytes) {
    file = name + ".atlas";
    bytes = services.GetFileData(file, length);
    // Neither file exists: `atlas` stays null, and both texture methods return at once.
    if (!bytes) return;
  }
  // skAtlas_create takes an int length. An empty file, or one too large for an int, leaves `atlas`
  // null, but the data is still released below.
  if (length > 0 && length <= 0x7FFFFFFF) atlas = skAtlas_create(reinterpret_cast<const char*>(bytes), (int)length);
  services.ReleaseFileData(file);
}

SkeletonAtlas::~SkeletonAtlas() {
  if (atlas) skAtlas_dispose(atlas);
}

void SkeletonAtlas::PrefetchTextures() {
  if (!atlas) return;
  for (skAtlasPage* page = atlas->pages; page; page = page->next) PrefetchTexture(static_cast<Texture*>(page->rendererObject));
}

void SkeletonAtlas::ReleaseTextures() {
  if (!atlas) return;
  for (skAtlasPage* page = atlas->pages; page; page = page->next) {
    Texture* t = static_cast<Texture*>(page->rendererObject);
    // The device texture of an atlas sprite belongs to its page, which other sprites share.
    if (!t || t->atlas || t->glName == kNoGLTexture) continue;
    GetTextureServices().DeleteTexture(t);
    // With `glName` back at kNoGLTexture the record counts as unloaded, so the next SetTexture
    // loads it again.
    t->glName = kNoGLTexture;
  }
}
