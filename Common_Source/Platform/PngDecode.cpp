// Tiny PNG-to-RGBA decoder for the platform layer's own needs (window icon, cursor entries).
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
struct Reader {
  const uint8_t* data;
  size_t size, pos;
};
void ReadCallback(png_structp png, png_bytep out, png_size_t n) {
  Reader* r = (Reader*)png_get_io_ptr(png);
  // A read past the end raises png_error, which jumps back to the setjmp in DecodePngRgba, so
  // truncated data fails instead of reading beyond it.
  if (r->pos + n > r->size) png_error(png, "short read");
  memcpy(out, r->data + r->pos, n);
  r->pos += n;
}
}  // namespace

bool DecodePngRgba(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& rgba) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  Reader reader{data, size, 0};
  std::vector<png_bytep> rows;
  // Every later png_error (short read, bad size, corrupt data) comes back here, frees both structs
  // and fails; w and h are set only on success.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadCallback);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // The cap bounds the buffer to at most 4096 x 4096 x 4 bytes, 64 MiB.
  if (width == 0 || height == 0 || width > 4096 || height > 4096) png_error(png, "size");
  // Expand palette and grey, cut 16 bits to 8, add opaque alpha: each row becomes width x 4 bytes
  // of RGBA, as the row pointers assume.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  rgba.assign((size_t)width * height * 4, 0);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = &rgba[(size_t)y * width * 4];
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  w = (int)width;
  h = (int)height;
  return true;
}
