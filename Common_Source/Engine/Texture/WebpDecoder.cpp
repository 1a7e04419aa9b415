// WebP decoding straight into the padded RGBA buffer.
#include <webp/decode.h>

#include "Engine/Texture/ImageDecode.h"
#include "Platform/Log.h"

DecodedImage DecodeWebp(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options) {
  // Missing input gives an empty DecodedImage, as does every failure below.
  if (!bytes || length == 0) return {};
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return {};
  // Only the header is read here, for the width and height the buffer is sized from.
  if (WebPGetFeatures(bytes, length, &config.input) != VP8_STATUS_OK) {
    LogDebug("DecodeWebp: unreadable header\n");
    return {};
  }
  DecodedImage image;
  if (!image_detail::AllocatePadded(image, config.input.width, config.input.height, 4, options)) return {};
  image.format = 2;
  // Rows are laid out at the padded width: a 100-pixel image in a 128-pixel texture has a stride
  // of 512 bytes.
  image.strideBytes = image.textureWidth * 4;
  config.output.colorspace = MODE_RGBA;
  // The decoder writes straight into image.pixels, bounded by the given stride and size, instead
  // of a buffer of its own.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.pixels.get();
  config.output.u.RGBA.stride = image.strideBytes;
  config.output.u.RGBA.size = image.size;
  const VP8StatusCode status = WebPDecode(bytes, length, &config);
  WebPFreeDecBuffer(&config.output);  // frees nothing for external memory, but is always safe
  if (status != VP8_STATUS_OK) {
    LogDebug("DecodeWebp: decoding failed (%d)\n", (int)status);
    return {};
  }
  // Only width * 4 bytes of each of height rows were decoded; ClearOutsideImage is given those
  // bounds for the padding beyond them.
  image_detail::ClearOutsideImage(image, (size_t)image.width * 4, image.height);
  return image;
}
