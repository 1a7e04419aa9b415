/*
 * Builds in-memory test inputs: PNG, JPEG and lossless WebP encoders that write through libpng,
 * libjpeg and libwebp into a Bytes vector, a synthetic RGB gradient, and two builders that lay
 * 32-bit little-endian fields into a zeroed 52-byte header before appending a payload. The
 * encoders read tightly packed rows and return the finished file. EncodePng returns an empty
 * vector when libpng reports an error. The header builders never check the payload against the
 * sizes they write, so tests can build inconsistent or truncated files on purpose.
 */
#include "ImageFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

namespace {
// libpng write callback: each chunk of encoded output is appended to the Bytes vector that
// EncodePng registered as the io pointer.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Output lands directly in memory, so a flush has nothing to do.
void PngFlush(png_structp) {}

// Indexes rather than appends, so b must already hold at+4 bytes; e.g. v=0x01020304 at 0 stores 04
// 03 02 01.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
}  // namespace

Bytes EncodePng(int width, int height, int colorType, int bitDepth, const Bytes& pixels, const Bytes& palette,
                const Bytes& trns) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. Any partial output is dropped and an empty vector
  // is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  // Bytes are grouped into RGB triples, and a trailing 1 or 2 bytes are ignored; e.g. 7 bytes give
  // 2 entries.
  for (size_t i = 0; i + 2 < palette.size(); i += 3) pal.push_back({palette[i], palette[i + 1], palette[i + 2]});
  if (!pal.empty()) png_set_PLTE(png, info, pal.data(), (int)pal.size());
  if (!trns.empty()) png_set_tRNS(png, info, trns.data(), (int)trns.size(), nullptr);
  png_write_info(png, info);
  // The row size comes from the buffer length rather than the width, so pixels must hold exactly
  // height equal rows; e.g. 24x20 RGBA at 8 bits is 1920 bytes, or 96 per row.
  const size_t rowBytes = pixels.size() / height;
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<uint8_t*>(pixels.data() + y * rowBytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodeJpeg(int width, int height, int components, const Bytes& pixels, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  // libjpeg allocates and grows mem itself, and mem and memSize are final only after
  // jpeg_finish_compress. That is why the copy comes after finishing and the buffer is freed with
  // free().
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  // Only 1 component selects grayscale; every other count is encoded as RGB.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are assumed tightly packed at width*components bytes; the size_t cast keeps the offset
    // from overflowing int.
    JSAMPROW row = const_cast<uint8_t*>(pixels.data() + (size_t)cinfo.next_scanline * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return out;
}

Bytes EncodeWebpRgba(int width, int height, const Bytes& rgba) {
  uint8_t* mem = nullptr;
  // The stride is width*4 bytes. libwebp allocates mem, which is released with WebPFree after
  // copying; a returned size of 0 leaves out empty.
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &mem);
  Bytes out(mem, mem + size);
  WebPFree(mem);
  return out;
}

Bytes GradientRgb(int width, int height) {
  // Three bytes per pixel, row-major.
  Bytes b((size_t)width * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &b[((size_t)y * width + x) * 3];
      // Red ramps from 0 to 255 across the columns; with width 24, x=12 gives 12*255/23 = 133. A
      // width of 1 uses divisor 1 to avoid dividing by zero.
      p[0] = (uint8_t)(x * 255 / (width > 1 ? width - 1 : 1));
      // Green ramps the same way down the rows, and blue stays at 128, so every pixel's value is
      // predictable.
      p[1] = (uint8_t)(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = 128;
    }
  return b;
}

Bytes MakePvr3(uint32_t pixelFormat, int width, int height, uint32_t mipCount, uint32_t metadataSize,
               const Bytes& payload) {
  // Fields that are not written below stay zero.
  Bytes b(52, 0);
  Put32(b, 0, 0x03525650u);
  Put32(b, 8, pixelFormat);
  // In this layout height is stored before width.
  Put32(b, 24, (uint32_t)height);
  Put32(b, 28, (uint32_t)width);
  Put32(b, 32, 1);
  Put32(b, 36, 1);
  Put32(b, 40, 1);
  Put32(b, 44, mipCount);
  Put32(b, 48, metadataSize);
  // The payload is appended unchanged and its length is never compared with the header fields.
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes MakePvrLegacy(uint32_t flags, int width, int height, uint32_t mipCount, uint32_t dataSize,
                    const Bytes& payload) {
  Bytes b(52, 0);
  // The first field holds the header length, 52, which matches the buffer built above.
  Put32(b, 0, 52);
  Put32(b, 4, (uint32_t)height);
  Put32(b, 8, (uint32_t)width);
  Put32(b, 12, mipCount);
  Put32(b, 16, flags);
  Put32(b, 20, dataSize);
  Put32(b, 44, 0x21525650u);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
