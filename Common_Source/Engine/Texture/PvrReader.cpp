// PVR containers (version 3 and the older 52-byte header). Every header field is checked against
// the file length before anything is copied.
#include <cstring>

#include "Engine/Texture/ImageDecode.h"
#include "Platform/Log.h"

namespace {
// Little-endian read byte by byte, which is independent of host byte order and pointer alignment.
uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Compressed data is kept as it is (the device cannot take it); plain data must hold the whole
// RGBA image and is laid out at the padded size.
DecodedImage MakePvrImage(const uint8_t* data, size_t dataSize, uint32_t width, uint32_t height, int format,
                          int mipLevels, const ImageDecodeOptions& options) {
  DecodedImage image;
  // Sides are checked before any cast to int, so the later conversions and PaddedTextureSize see
  // positive values.
  if (width == 0 || height == 0 || width > 8192 || height > 8192) {
    LogDebug("PVR: bad image size %u x %u\n", width, height);
    return {};
  }
  // Formats 5 and 6 keep the data bytes as they are: all dataSize bytes are copied, strideBytes
  // stays 0, and the padded size is recorded without being applied to the buffer.
  if (format == 5 || format == 6) {
    if (dataSize == 0) return {};
    image.width = (int)width;
    image.height = (int)height;
    image.textureWidth = PaddedTextureSize((int)width, options.supportsNpot, options.maxTextureSize);
    image.textureHeight = PaddedTextureSize((int)height, options.supportsNpot, options.maxTextureSize);
    if (image.textureWidth == 0 || image.textureHeight == 0) return {};
    image.pixels = AllocatePixels(dataSize);
    if (!image.pixels) return {};
    std::memcpy(image.pixels.get(), data, dataSize);
    image.size = dataSize;
  } else {
    const uint64_t rowBytes = (uint64_t)width * 4;
    // With both sides at most 8192, rowBytes * height stays below 2^28. Any data bytes beyond the
    // image, such as further mip levels, are ignored.
    if ((uint64_t)dataSize < rowBytes * height) {
      LogDebug("PVR: %zu data bytes cannot hold %u x %u pixels\n", dataSize, width, height);
      return {};
    }
    // This also fails when a padded side exceeds the device limit.
    if (!image_detail::AllocatePadded(image, (int)width, (int)height, 4, options)) return {};
    image.strideBytes = image.textureWidth * 4;
    // Rows are copied one at a time into the wider padded stride. For example, width 100 padded to
    // 128 puts 400 bytes in each 512-byte row, and ClearOutsideImage then zeroes the other 112 and
    // the rows below.
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(image.pixels.get() + (size_t)y * image.strideBytes, data + (size_t)(y * rowBytes), (size_t)rowBytes);
    image_detail::ClearOutsideImage(image, (size_t)rowBytes, (int)height);
  }
  image.format = format;
  // A negative mip count is stored as 0.
  image.mipLevels = mipLevels < 0 ? 0 : mipLevels;
  return image;
}
}  // namespace

bool IsPvr3(const uint8_t* bytes, size_t length) {
  if (!bytes || length < 4) return false;
  const uint32_t v = ReadU32(bytes);
  // The first word is accepted in either byte order.
  return v == 0x03525650u || v == 0x50565203u;
}

DecodedImage ReadPvr3(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options) {
  if (!bytes || length < kPvrHeaderSize) return {};
  // length >= kPvrHeaderSize ensures every fixed-offset field read here lies inside the data.
  const uint32_t pixelFormat = ReadU32(bytes + 8);  // low word of the 64-bit format
  const uint32_t height = ReadU32(bytes + 24);
  const uint32_t width = ReadU32(bytes + 28);
  const uint32_t mipCount = ReadU32(bytes + 44);
  const uint32_t metadataSize = ReadU32(bytes + 48);
  // Once this check passes, start never exceeds length, so length - start cannot wrap.
  if ((uint64_t)metadataSize > (uint64_t)(length - kPvrHeaderSize)) {
    LogDebug("PVR: metadata size %u runs past the file\n", metadataSize);
    return {};
  }
  int format = 2;
  // Pixel-format values 0 to 5 map to format 5 or 6; any other value is read as plain RGBA (format
  // 2).
  if (pixelFormat == 0 || pixelFormat == 1 || pixelFormat == 4) format = 5;
  else if (pixelFormat == 2 || pixelFormat == 3 || pixelFormat == 5) format = 6;
  const size_t start = kPvrHeaderSize + metadataSize;
  // A count above 64 becomes 0, and 0 becomes -1, which MakePvrImage clamps to 0. Everything after
  // the metadata is passed on as data.
  const int mips = mipCount > 64 ? 0 : (int)mipCount - 1;
  return MakePvrImage(bytes + start, length - start, width, height, format, mips, options);
}

DecodedImage ReadPvrLegacy(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options) {
  if (!bytes || length < kPvrHeaderSize) return {};
  const uint32_t height = ReadU32(bytes + 4);
  const uint32_t width = ReadU32(bytes + 8);
  const uint32_t mipCount = ReadU32(bytes + 12);
  const uint32_t flags = ReadU32(bytes + 16);
  const uint32_t dataSize = ReadU32(bytes + 20);
  // The data length comes from the header here; any bytes past it in the file are ignored.
  if ((uint64_t)dataSize > (uint64_t)(length - kPvrHeaderSize)) {
    LogDebug("PVR: data size %u runs past the file\n", dataSize);
    return {};
  }
  int format = 2;
  // The low byte of the flags picks the format; other values mean plain RGBA.
  switch (flags & 0xFF) {
    case 12: case 24: format = 5; break;
    case 13: case 25: format = 6; break;
    default: break;
  }
  // Unlike version 3, the count is passed on without subtracting one.
  const int mips = mipCount > 64 ? 0 : (int)mipCount;
  return MakePvrImage(bytes + kPvrHeaderSize, dataSize, width, height, format, mips, options);
}
