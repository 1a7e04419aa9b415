// PNG decoding over libpng with a memory reader, a band of rows at a time. Errors, including reads
// past the end of the data, longjmp back to the call that was decoding, so a corrupt or truncated
// file is rejected.
#include <csetjmp>
#include <cstring>
#include <memory>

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

namespace {
// Every libpng call sits in a function that sets the jump buffer first and holds no object with a
// destructor, so a longjmp out of the library skips nothing.
class PngRows final : public StagedImageDecode::RowDecoder {
 public:
  PngRows(const uint8_t* bytes, size_t length) : reader_{bytes, length, 0} {}
  ~PngRows() override {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  }

  bool Start(const ImageDecodeOptions& options) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
    if (!png_) return false;
    info_ = png_create_info_struct(png_);
    if (!info_) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    const int limit = options.maxTextureSize > 0 ? options.maxTextureSize : 8192;
    png_set_user_limits(png_, (png_uint_32)limit, (png_uint_32)limit);
    png_set_read_fn(png_, &reader_, ReadCallback);
    png_read_info(png_, info_);

    const png_uint_32 width = png_get_image_width(png_, info_);
    height_ = png_get_image_height(png_, info_);
    const int colorType = png_get_color_type(png_, info_);
    png_set_strip_16(png_);
    png_set_packing(png_);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_expand_gray_1_2_4_to_8(png_);
      png_set_gray_to_rgb(png_);
    }
    if (png_get_valid(png_, info_, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
    interlaced_ = png_set_interlace_handling(png_) > 1;
    png_read_update_info(png_, info_);

    const int channels = png_get_channels(png_, info_);
    if (channels != 3 && channels != 4) png_error(png_, "unsupported channel layout");
    if (!image_detail::AllocatePadded(image_, (int)width, (int)height_, 4, options)) png_error(png_, "image too large");
    // RGB rows are kept 4-byte aligned, the layout the device upload expects.
    image_.strideBytes = channels == 4 ? image_.textureWidth * 4 : (image_.textureWidth * 3 + 3) & ~3;
    rowBytes_ = png_get_rowbytes(png_, info_);
    if (rowBytes_ > (size_t)image_.strideBytes) png_error(png_, "row too long");
    image_.format = channels == 3 ? 1 : 2;
    return true;
  }

  bool DecodeRows(int count) override {
    // An interlaced picture comes in passes over the whole image: it is read in one go.
    // Only members past this point: a longjmp may clobber locals kept in registers.
    rowsLeftInCall_ = count > 0 && !interlaced_ ? count : (int)(height_ - next_);
    if (setjmp(png_jmpbuf(png_))) return false;
    if (interlaced_) {
      png_bytep* rows = new png_bytep[height_];
      rowList_.reset(rows);
      for (png_uint_32 y = 0; y < height_; ++y) rows[y] = RowAt(y);
      png_read_image(png_, rows);
      next_ = height_;
    }
    for (; rowsLeftInCall_ > 0 && next_ < height_; --rowsLeftInCall_, ++next_) png_read_row(png_, RowAt(next_), nullptr);
    if (next_ == height_) {
      png_read_end(png_, nullptr);
      image_detail::ClearRowEnds(image_, rowBytes_, (int)height_);
      done_ = true;
    }
    return true;
  }

  bool Done() const override { return done_; }
  int RowWidth() const override { return image_.width; }
  DecodedImage Take() override { return std::move(image_); }
  int RowsWritten() const override { return (int)next_; }

 private:
  png_bytep RowAt(png_uint_32 y) { return image_.pixels.get() + (size_t)y * (size_t)image_.strideBytes; }

  MemoryReader reader_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  DecodedImage image_;
  png_uint_32 height_ = 0, next_ = 0;
  size_t rowBytes_ = 0;
  int rowsLeftInCall_ = 0;
  bool interlaced_ = false, done_ = false;
  std::unique_ptr<png_bytep[]> rowList_;
};
}  // namespace

StagedImageDecode::RowDecoder* image_detail::StartPngRows(const uint8_t* bytes, size_t length,
                                                           const ImageDecodeOptions& options) {
  if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return nullptr;
  auto* rows = new PngRows(bytes, length);
  if (rows->Start(options)) return rows;
  delete rows;
  return nullptr;
}

DecodedImage DecodePng(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options) {
  return image_detail::DecodeAllRows(image_detail::StartPngRows(bytes, length, options));
}
