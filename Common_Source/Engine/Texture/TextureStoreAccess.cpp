// The texture services' file access, through the resource store.
#include "Engine/Texture/TextureServices.h"

// STAND-IN until the resource store exists: no files.
const uint8_t* TextureServices::GetFileData(const std::string&, size_t& length) {
  length = 0;
  return nullptr;
}
void TextureServices::ReleaseFileData(const std::string&) {}
bool TextureServices::ReadTextFile(const std::string&, std::string&, bool) { return false; }
void TextureServices::ListImageFiles(std::vector<std::string>& out) { out.clear(); }
