// PNG decoding over libpng with a memory reader. Errors, including reads past the end of the
// data, longjmp back here so a corrupt or truncated file is rejected.
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "Engine/Texture/ImageDecode.h"
#include "Platform/Log.h"

namespace {
struct MemoryReader {
  const uint8_t* data;
  size_t length;
  size_t position;
};

void ReadCallback(png_structp png, png_bytep out, png_size_t count) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->length - reader->position) png_error(png, "unexpected end of data");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

void ErrorCallback(png_structp png, png_const_charp message) {
  LogDebug("DecodePng: %s\n", message);
  png_longjmp(png, 1);
}

void WarningCallback(png_structp, png_const_charp) {}
}  // namespace

DecodedImage DecodePng(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options) {
  if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return {};
  MemoryReader reader{bytes, length, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {};
  }
  // State that must survive a longjmp is kept on the heap.
  DecodedImage* volatile result = new DecodedImage;
  std::vector<png_bytep>* volatile rows = new std::vector<png_bytep>;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    delete result;
    delete rows;
    return {};
  }
  const int limit = options.maxTextureSize > 0 ? options.maxTextureSize : 8192;
  png_set_user_limits(png, (png_uint_32)limit, (png_uint_32)limit);
  png_set_read_fn(png, &reader, ReadCallback);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  png_set_strip_16(png);
  png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) png_error(png, "unsupported channel layout");
  DecodedImage& image = *result;
  if (!image_detail::AllocatePadded(image, (int)width, (int)height, 4, options)) png_error(png, "image too large");
  // RGB rows are kept 4-byte aligned, the layout the device upload expects.
  image.strideBytes = channels == 4 ? image.textureWidth * 4 : (image.textureWidth * 3 + 3) & ~3;
  if ((size_t)png_get_rowbytes(png, info) > (size_t)image.strideBytes) png_error(png, "row too long");
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = image.pixels.get() + (size_t)y * (size_t)image.strideBytes;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  image.format = channels == 3 ? 1 : 2;
  png_destroy_read_struct(&png, &info, nullptr);
  DecodedImage done = std::move(image);
  delete result;
  delete rows;
  return done;
}
