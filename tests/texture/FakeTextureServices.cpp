/*
 * Provides do-nothing defaults for every TextureServices call, so each returns no file, no device
 * texture or a failed upload, plus the process-wide pointer that GetTextureServices dereferences.
 * SetTextureServices swaps that pointer. FakeTextureServices installs itself when constructed and
 * puts the null instance back when destroyed, so a test's fake takes effect for its whole
 * lifetime. Its overrides serve bytes and texts from in-memory maps and append each file request,
 * texture creation, row upload, deletion and bind to public vectors that the tests inspect
 * afterwards. SolidPng builds the PNG fixtures those maps hold.
 */
#include "FakeTextureServices.h"

#include <png.h>

#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureBinding.h"
#include "Engine/Texture/TextureHost.h"

// The engine binds these to the store and the renderer; the pure tests link this null version
// instead and install a fake over it.
const uint8_t* TextureServices::GetFileData(const std::string&, size_t& length) {
  // The length is zeroed so a caller that reads it after the null return sees an empty file.
  length = 0;
  return nullptr;
}
void TextureServices::ReleaseFileData(const std::string&) {}
std::string TextureServices::WorkerFilePath(const std::string&) const { return {}; }
bool TextureServices::ReadTextFile(const std::string&, std::string&, bool) { return false; }
void TextureServices::ListImageFiles(std::vector<std::string>& out) { out.clear(); }
bool TextureServices::SupportsNpot() { return false; }
int32_t TextureServices::CreateTexture(int, int, const void*, int, int, int) { return kNoGLTexture; }
bool TextureServices::UploadTextureRows(int32_t, int, int, int, const void*, int) { return false; }
void TextureServices::DeleteTexture(Texture*) {}
void TextureServices::BindTexture(Texture*) {}
int TextureServices::TextureWrapMode() { return 0; }
std::shared_ptr<TextureMake> TextureServices::StartTextureMake(int, int, std::shared_ptr<const uint8_t[]>, int, int, int) {
  return nullptr;
}
// StartTextureMake here never starts a make, so every make counts as finished.
bool TextureServices::TextureMakeDone(const TextureMake&) { return true; }
int32_t TextureServices::TakeMadeTexture(TextureMake&) { return kNoGLTexture; }
void TextureServices::DropTextureMake(TextureMake&) {}
void TextureServices::ExpectTextureMakes() {}
// The drawing helpers' binding, which the host forgets as its records go.
Texture* BoundTexture = nullptr;

namespace {
TextureServices nullServices;
TextureServices* current = &nullServices;
}  // namespace
TextureServices& GetTextureServices() { return *current; }
// Null falls back to the built-in instance, so GetTextureServices can always dereference the
// pointer.
void SetTextureServices(TextureServices* services) { current = services ? services : &nullServices; }

FakeTextureServices::FakeTextureServices() { SetTextureServices(this); }
// Restores the null instance, so services are never left pointing at a destroyed fake.
FakeTextureServices::~FakeTextureServices() { SetTextureServices(nullptr); }

const uint8_t* FakeTextureServices::GetFileData(const std::string& name, size_t& length) {
  // Every name is logged before the lookup, even a missing one, so tests can count how often a
  // file was read.
  requested.push_back(name);
  auto it = files.find(name);
  // An entry holding no bytes is treated the same as an absent file.
  if (it == files.end() || it->second.empty()) return nullptr;
  length = it->second.size();
  return it->second.data();
}

void FakeTextureServices::ReleaseFileData(const std::string& name) { released.push_back(name); }

bool FakeTextureServices::ReadTextFile(const std::string& name, std::string& out, bool) {
  auto it = texts.find(name);
  if (it == texts.end()) return false;
  out = it->second;
  // An empty text counts as a failed read even though the name was found and the output was
  // overwritten.
  return !out.empty();
}

void FakeTextureServices::ListImageFiles(std::vector<std::string>& out) {
  out.clear();
  // The names come out in ascending order because std::map keeps its keys sorted.
  for (const auto& f : files) out.push_back(f.first);
}

int32_t FakeTextureServices::CreateTexture(int width, int height, const void* pixels, int format, int wrap, int mipLevels) {
  // A refused creation records nothing and does not advance nextId.
  if (refuseCreate) return kNoGLTexture;
  created.push_back({width, height, format, wrap, mipLevels, pixels != nullptr});
  // Ids come from the counter shared with StartTextureMake. With the default start of 1, the first
  // texture gets 1 and the next gets 2.
  return nextId++;
}

bool FakeTextureServices::UploadTextureRows(int32_t name, int, int y, int rows, const void*, int) {
  // With uploadRows off, bands are refused and nothing is recorded.
  if (!uploadRows) return false;
  uploaded.push_back({name, y, rows});
  return true;
}

std::shared_ptr<TextureMake> FakeTextureServices::StartTextureMake(int width, int height,
                                                                   std::shared_ptr<const uint8_t[]> pixels, int format,
                                                                   int, int) {
  // Without makeOffThread, no make is started and null is returned.
  if (!makeOffThread) return nullptr;
  auto make = std::make_shared<Make>();
  make->width = width, make->height = height, make->format = format;
  make->withPixels = pixels != nullptr;
  make->name = nextId++;
  makes.push_back(make);
  return make;
}

int32_t FakeTextureServices::TakeMadeTexture(TextureMake& made) {
  // The cast holds because each make this fake hands out is created as a Make in StartTextureMake.
  auto& make = static_cast<Make&>(made);
  // waitedFor notes that the texture was taken before the test had marked it done.
  make.waitedFor = !make.done;
  make.done = make.taken = true;
  return make.name;
}

void FakeTextureServices::DeleteTexture(Texture* texture) {
  // A texture with an atlas is neither recorded nor reset, because it draws from its page's device
  // texture.
  if (!texture || texture->atlas) return;
  deleted.push_back(texture->name);
  // Clears the device name so the record reads as not loaded.
  texture->glName = kNoGLTexture;
}

void FakeTextureServices::BindTexture(Texture* texture) {
  if (!texture) return;
  bound.push_back(texture->name);
  // Binding an unloaded texture loads it through the host, as drawing does. Tests rely on this to
  // load textures lazily, for example an atlas page on its sprite's first bind.
  if (!texture->IsLoaded()) LoadTexture(texture);
}

Bytes SolidPng(int width, int height, uint32_t rgba) {
  // Four bytes per pixel. The size_t cast is done before multiplying, so large sizes do not
  // overflow int.
  Bytes pixels((size_t)width * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Colours are packed with red in the top byte, so 0xFF0000FF gives R=255, G=0, B=0, A=255.
    pixels[i] = (uint8_t)(rgba >> 24);
    pixels[i + 1] = (uint8_t)(rgba >> 16);
    pixels[i + 2] = (uint8_t)(rgba >> 8);
    pixels[i + 3] = (uint8_t)rgba;
  }
  return EncodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, pixels);
}
