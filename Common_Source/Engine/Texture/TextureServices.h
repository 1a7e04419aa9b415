#pragma once
// What the texture code needs from the file store and the renderer, in one place so tests can
// run the hosts without files on disk or a GL context.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Texture;

// A texture being made off the frame thread (Renderer::StartTextureMake); each renderer has its own.
struct TextureMake {
  virtual ~TextureMake() = default;
};

class TextureServices {
 public:
  TextureServices() = default;
  // The game's own services: the store's data-folder files may be read off the frame thread.
  explicit TextureServices(bool storeFilesOffThread) : storeFilesOffThread_(storeFilesOffThread) {}
  virtual ~TextureServices() = default;
  // The store's bytes of a file (null when missing or empty); kept until ReleaseFileData.
  virtual const uint8_t* GetFileData(const std::string& name, size_t& length);
  virtual void ReleaseFileData(const std::string& name);
  // The path of a file the background worker may read itself (one of the data folder the store
  // holds no bytes of); empty when the frame thread must read it with GetFileData (services
  // installed by tests, a save-folder file, an unknown name).
  std::string WorkerFilePath(const std::string& name) const;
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
  // A texture made off the frame thread (Renderer::StartTextureMake): null where the renderer
  // cannot; then the texture is made with CreateTexture.
  virtual std::shared_ptr<TextureMake> StartTextureMake(int width, int height, std::shared_ptr<const uint8_t[]> pixels,
                                                        int format, int wrap, int mipLevels);
  virtual bool TextureMakeDone(const TextureMake& make);
  // The made texture's name (-1: not made), waited for when not done.
  virtual int32_t TakeMadeTexture(TextureMake& make);
  // Waits for it, then deletes what it made.
  virtual void DropTextureMake(TextureMake& make);
  // Pictures are on their way to the decoder: makes will follow (Renderer::ExpectTextureMakes).
  virtual void ExpectTextureMakes();
  // Bind for drawing (loads the texture when it is not loaded).
  virtual void BindTexture(Texture* texture);
  // The wrap mode new textures are created with.
  virtual int TextureWrapMode();

 private:
  bool storeFilesOffThread_ = false;
};

// The services in use: the store and the main renderer unless a test installed others.
TextureServices& GetTextureServices();
// Installs replacement services (not owned); null restores the defaults.
void SetTextureServices(TextureServices* services);
