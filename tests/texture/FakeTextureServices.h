#pragma once
// In-memory files and a recording device for the texture hosts.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Texture/TextureServices.h"
#include "ImageFixtures.h"

class FakeTextureServices : public TextureServices {
 public:
  std::map<std::string, Bytes> files;
  std::map<std::string, std::string> texts;
  std::vector<std::string> requested;  // GetFileData calls
  std::vector<std::string> released;   // ReleaseFileData calls
  bool npot = false;
  bool refuseCreate = false;
  int nextId = 1;
  struct Created { int width, height, format, wrap, mips; bool withPixels = true; };
  std::vector<Created> created;
  bool uploadRows = true;  // UploadTextureRows takes bands
  struct Band { int name, y, rows; };
  std::vector<Band> uploaded;
  std::vector<std::string> deleted;
  std::vector<std::string> bound;
  int wrapMode = 0;
  // With makeOffThread, textures are made as by a second context: each make waits for the test
  // to set `done`.
  bool makeOffThread = false;
  struct Make : TextureMake {
    int width = 0, height = 0, format = 0;
    bool withPixels = false, done = false, taken = false, waitedFor = false, dropped = false;
    int32_t name = 0;
  };
  std::vector<std::shared_ptr<Make>> makes;

  FakeTextureServices();
  ~FakeTextureServices() override;
  const uint8_t* GetFileData(const std::string& name, size_t& length) override;
  void ReleaseFileData(const std::string& name) override;
  bool ReadTextFile(const std::string& name, std::string& out, bool unscramble) override;
  void ListImageFiles(std::vector<std::string>& out) override;
  bool SupportsNpot() override { return npot; }
  int32_t CreateTexture(int width, int height, const void* pixels, int format, int wrap, int mipLevels) override;
  bool UploadTextureRows(int32_t name, int width, int y, int rows, const void* pixels, int format) override;
  void DeleteTexture(Texture* texture) override;
  void BindTexture(Texture* texture) override;
  int TextureWrapMode() override { return wrapMode; }
  std::shared_ptr<TextureMake> StartTextureMake(int width, int height, std::shared_ptr<const uint8_t[]> pixels, int format,
                                                int wrap, int mipLevels) override;
  bool TextureMakeDone(const TextureMake& make) override { return static_cast<const Make&>(make).done; }
  int32_t TakeMadeTexture(TextureMake& make) override;
  void DropTextureMake(TextureMake& make) override { static_cast<Make&>(make).dropped = true; }
  // Told that makes are coming: once per picture handed to the decoder.
  int makesExpected = 0;
  void ExpectTextureMakes() override { ++makesExpected; }
};

// An RGBA PNG of the given size with every pixel set to `rgba`.
Bytes SolidPng(int width, int height, uint32_t rgba);
