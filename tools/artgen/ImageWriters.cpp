/*
 * Encodes straight RGBA images as PNG, JPEG or a multi-size cursor container, all into memory, and
 * writes byte buffers to disk. Each encoder first clears `out` and rejects images whose pixel
 * count does not match width × height × 4. PNG and JPEG go through libpng and libjpeg. The cursor
 * container is assembled by hand in little-endian order using Put16 and Put32.
 */
#include "ImageWriters.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// libpng calls this with the vector registered through png_set_write_fn, and it appends each chunk
// of bytes.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

// Values are written little-endian, low byte first; Put32 is two Put16 calls, low half first.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back((uint8_t)x);
  v.push_back((uint8_t)(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
}  // namespace

bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& out) {
  out.clear();
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != (size_t)image.width * image.height * 4)
    return false;
  bool opaque = true;
  // An image whose every alpha is 255 is written as RGB, dropping the alpha channel.
  for (size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng long-jumps back here on any later error, which frees its structures and returns false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, (png_uint_32)image.width, (png_uint_32)image.height, 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  // The row buffer is sized for RGBA; the RGB path uses only its first width × 3 bytes.
  std::vector<uint8_t> row((size_t)image.width * 4);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* src = &image.pixels[(size_t)y * image.width * 4];
    if (opaque) {
      for (int x = 0; x < image.width; ++x) std::memcpy(&row[(size_t)x * 3], src + (size_t)x * 4, 3);
    } else {
      std::memcpy(row.data(), src, row.size());
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodeJpeg(const RgbaImage& image, int quality, std::vector<uint8_t>& out) {
  out.clear();
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != (size_t)image.width * image.height * 4)
    return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates `buffer` and sets `size`. The buffer is copied into `out` and then released
  // with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = (JDIMENSION)image.width;
  cinfo.image_height = (JDIMENSION)image.height;
  // Only three components are fed in, and alpha is dropped by the per-row copy below.
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row((size_t)image.width * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* src = &image.pixels[(size_t)cinfo.next_scanline * image.width * 4];
    for (int x = 0; x < image.width; ++x) std::memcpy(&row[(size_t)x * 3], src + (size_t)x * 4, 3);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  out.assign(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return true;
}

bool EncodeCursor(const std::vector<CursorEntry>& entries, std::vector<uint8_t>& out) {
  out.clear();
  // The count has to fit the header's 16-bit count field.
  if (entries.empty() || entries.size() > 0xFFFF) return false;
  std::vector<std::vector<uint8_t>> dibs;
  for (const CursorEntry& e : entries) {
    const int w = e.image.width, h = e.image.height;
    if (w <= 0 || h <= 0 || w > 256 || h > 256 || e.image.pixels.size() != (size_t)w * h * 4) return false;
    // Mask rows are padded to 4-byte multiples: a width of 20 needs 4 bytes and a width of 33
    // needs 8.
    const size_t maskStride = (((size_t)w + 31) / 32) * 4;
    std::vector<uint8_t> dib;
    Put32(dib, 40);
    Put32(dib, (uint32_t)w);
    Put32(dib, (uint32_t)h * 2);  // colour rows and mask rows
    Put16(dib, 1);
    Put16(dib, 32);
    // These are the compression field (0, uncompressed) and then the image size field, which
    // counts colour bytes plus mask bytes.
    Put32(dib, 0);
    Put32(dib, (uint32_t)((size_t)w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i) Put32(dib, 0);
    // Rows are stored bottom-up with bytes reordered to BGRA.
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &e.image.pixels[((size_t)y * w + x) * 4];
        dib.push_back(p[2]);
        dib.push_back(p[1]);
        dib.push_back(p[0]);
        dib.push_back(p[3]);
      }
    for (int y = h - 1; y >= 0; --y) {
      std::vector<uint8_t> row(maskStride, 0);
      for (int x = 0; x < w; ++x)
        if (e.image.pixels[((size_t)y * w + x) * 4 + 3] == 0) row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
      dib.insert(dib.end(), row.begin(), row.end());
    }
    dibs.push_back(std::move(dib));
  }
  // The header holds a reserved 0, type 2 for a cursor, and the entry count.
  Put16(out, 0);
  Put16(out, 2);
  Put16(out, (uint32_t)entries.size());
  // The first image follows the 6-byte header and one 16-byte directory entry per image; with two
  // entries it starts at 38.
  uint32_t offset = 6 + 16 * (uint32_t)entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const CursorEntry& e = entries[i];
    // A size of 256 does not fit in a byte and is stored as 0.
    out.push_back((uint8_t)(e.image.width == 256 ? 0 : e.image.width));
    out.push_back((uint8_t)(e.image.height == 256 ? 0 : e.image.height));
    out.push_back(0);
    out.push_back(0);
    // A cursor's hotspot takes the place of the planes and bit-count fields.
    Put16(out, (uint32_t)e.hotX);
    Put16(out, (uint32_t)e.hotY);
    Put32(out, (uint32_t)dibs[i].size());
    Put32(out, offset);
    offset += (uint32_t)dibs[i].size();
  }
  for (const auto& d : dibs) out.insert(out.end(), d.begin(), d.end());
  return true;
}

// False if the file cannot be opened, if fewer bytes are written, or if closing fails; the file is
// closed in every case after a successful open.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
