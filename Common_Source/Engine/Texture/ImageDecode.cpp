#include "Engine/Texture/ImageDecode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/Log.h"

namespace {
constexpr int kMaxPaddedSide = 8192;

std::string LowerExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
  return ext;
}
}  // namespace

int PaddedTextureSize(int size, bool supportsNpot, int maxTextureSize) {
  const int limit = std::min(kMaxPaddedSide, maxTextureSize > 0 ? maxTextureSize : kMaxPaddedSide);
  if (size <= 0 || size > limit) return 0;
  if (supportsNpot) return size;
  int padded = 8;
  while (padded < size) padded *= 2;
  return padded <= limit ? padded : 0;
}

namespace image_detail {
bool AllocatePadded(DecodedImage& out, int width, int height, int bytesPerPixel, const ImageDecodeOptions& options) {
  out.width = width;
  out.height = height;
  out.textureWidth = PaddedTextureSize(width, options.supportsNpot, options.maxTextureSize);
  out.textureHeight = PaddedTextureSize(height, options.supportsNpot, options.maxTextureSize);
  if (out.textureWidth == 0 || out.textureHeight == 0) {
    LogDebug("Image of %d x %d is too large or empty\n", width, height);
    return false;
  }
  const uint64_t size = (uint64_t)out.textureWidth * (uint64_t)out.textureHeight * (uint64_t)bytesPerPixel;
  if (size == 0 || size > (uint64_t)SIZE_MAX) return false;
  out.pixels.reset(new (std::nothrow) uint8_t[(size_t)size]);
  if (!out.pixels) return false;
  std::memset(out.pixels.get(), 0, (size_t)size);
  out.size = (size_t)size;
  return true;
}
}  // namespace image_detail

DecodedImage DecodeImageFile(const std::string& fileName, const uint8_t* bytes, size_t length,
                             const ImageDecodeOptions& options) {
  if (!bytes || length == 0) return {};
  const std::string ext = LowerExtension(fileName);
  if (ext == "webp") return DecodeWebp(bytes, length, options);
  if (ext == "jpg") return DecodeJpeg(bytes, length, options);
  if (ext == "png") return DecodePng(bytes, length, options);
  if (ext == "pvr") return IsPvr3(bytes, length) ? ReadPvr3(bytes, length, options) : ReadPvrLegacy(bytes, length, options);
  return {};
}
