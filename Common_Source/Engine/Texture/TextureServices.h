#pragma once
// What the texture code needs from the file store and the renderer, in one place so tests can
// run the hosts without files on disk or a GL context.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Texture;

class TextureServices {
 public:
  virtual ~TextureServices() = default;
  // The store's bytes of a file (null when missing or empty); kept until ReleaseFileData.
  virtual const uint8_t* GetFileData(const std::string& name, size_t& length);
  virtual void ReleaseFileData(const std::string& name);
  virtual bool ReadTextFile(const std::string& name, std::string& out, bool unscramble);
  // Names of every image file the store knows.
  virtual void ListImageFiles(std::vector<std::string>& out);

  virtual bool SupportsNpot();
  // The renderer's texture creation; -1 on failure.
  virtual int32_t CreateTexture(int width, int height, const void* pixels, int format, int wrap, int mipLevels);
  // Replaces rows of a texture CreateTexture made (Renderer::UploadTextureRows); false when the
  // renderer cannot, and the texture is then made whole.
  virtual bool UploadTextureRows(int32_t name, int width, int y, int rows, const void* pixels, int format);
  virtual void DeleteTexture(Texture* texture);
  // Bind for drawing (loads the texture when it is not loaded).
  virtual void BindTexture(Texture* texture);
  // The wrap mode new textures are created with.
  virtual int TextureWrapMode();
};

// The services in use: the store and the main renderer unless a test installed others.
TextureServices& GetTextureServices();
// Installs replacement services (not owned); null restores the defaults.
void SetTextureServices(TextureServices* services);
