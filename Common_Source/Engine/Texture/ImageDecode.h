#pragma once
// Image decoders over memory buffers. Each returns pixels already laid out at the device size
// (the image in the top-left corner of a power-of-two buffer when the renderer needs one), or an
// empty result for anything it cannot decode safely. They never touch GL.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct ImageDecodeOptions {
  bool supportsNpot = true;   // the renderer takes any texture size
  int maxTextureSize = 8192;  // the device's limit; sides above it (or above 8192) are rejected
};

// How a picture's pixels go: a large buffer has a mapping of its own (AllocatePixels), a small one
// came from new[].
struct PixelsFree {
  size_t mappedBytes = 0;
  PixelsFree() = default;
  explicit PixelsFree(size_t mapped) : mappedBytes(mapped) {}
  PixelsFree(std::default_delete<uint8_t[]>) {}  // a buffer from new[]
  void operator()(uint8_t* pixels) const;
};
using PixelBuffer = std::unique_ptr<uint8_t[], PixelsFree>;

// `bytes` of pixels, not cleared; null when there is no memory for them. From a couple of
// megabytes on, on a mapping of their own (Platform/Memory.h: huge pages, given back when freed).
PixelBuffer AllocatePixels(size_t bytes);

struct DecodedImage {
  PixelBuffer pixels;                 // null when decoding failed
  size_t size = 0;                    // bytes in `pixels`
  int width = 0, height = 0;          // the image's own size
  int textureWidth = 0, textureHeight = 0;  // the padded size the pixels are laid out in
  int format = 2;                     // pixel format code (TextureFormat)
  int mipLevels = 0;
  int strideBytes = 0;                // bytes from one row to the next (uncompressed formats)
  bool damaged = false;               // decoded past damage (a cut or corrupt JPEG): drawn as it came out
  explicit operator bool() const { return pixels != nullptr; }
};

// The device size for one image side: the side itself with non-power-of-two support, else the
// smallest of 8, 16, ..., 8192 not below it; 0 for a side that is not positive or too large.
int PaddedTextureSize(int size, bool supportsNpot, int maxTextureSize = 8192);

DecodedImage DecodeJpeg(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);
// RGB (format 1) or RGBA (format 2); grey images come out as RGB(A); outside the image is zero.
DecodedImage DecodePng(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);
DecodedImage DecodeWebp(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);

// PVR containers: compressed data is copied out of the container, not decoded.
constexpr size_t kPvrHeaderSize = 52;
bool IsPvr3(const uint8_t* bytes, size_t length);
DecodedImage ReadPvr3(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);
DecodedImage ReadPvrLegacy(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);

// An RGBA picture (format 2) whose every pixel has equal red, green and blue (the fonts' glyph
// pages) is repacked in place as grey + alpha (format 8, rows 4-byte aligned): the same picture
// in half the device memory. False, and the picture unchanged, otherwise.
bool PackGreyAlpha(DecodedImage& image);

// Picks the decoder by the file name's extension ("webp", "jpg", "png", "pvr", any letter case).
DecodedImage DecodeImageFile(const std::string& fileName, const uint8_t* bytes, size_t length,
                             const ImageDecodeOptions& options);

// Decodes one picture over several calls, so a large one does not hold up a frame: PNG (not
// interlaced) and JPEG a band of rows per call (with a time limit the padding below the picture
// too, a row's bytes counting as a row), other formats whole on the first call. The bytes
// must stay valid until it is finished. The result is the same as the one-call decoder's.
class StagedImageDecode {
 public:
  StagedImageDecode(const std::string& fileName, const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);
  ~StagedImageDecode();
  StagedImageDecode(const StagedImageDecode&) = delete;
  StagedImageDecode& operator=(const StagedImageDecode&) = delete;
  // Decodes about `pixels` more pixels (whole rows, at least one; all that is left when not
  // positive). With `untilMs` (milliseconds since 1970 on the game's clock, 0 for none) it also
  // stops between rows once the clock reads that time, after at least one row. True once
  // finished, decoded or failed.
  bool Step(int64_t pixels, int64_t untilMs = 0);
  bool Finished() const { return finished_; }
  // The picture once finished (empty when it did not decode).
  DecodedImage Take();

  class RowDecoder;  // one per format

 private:
  std::string fileName_;
  const uint8_t* bytes_;
  size_t length_;
  ImageDecodeOptions options_;
  bool started_ = false;
  bool finished_ = false;
  RowDecoder* rows_ = nullptr;  // owned
  DecodedImage image_;
  int rowsWritten_ = 0;  // once the rows are decoded: the bytes below them are cleared next
  size_t belowCleared_ = 0;
};

class StagedImageDecode::RowDecoder {
 public:
  virtual ~RowDecoder() = default;
  // Decodes up to `count` more rows (all that are left when not positive); false on failure.
  virtual bool DecodeRows(int count) = 0;
  virtual bool Done() const = 0;
  virtual int RowWidth() const = 0;  // pixels per row
  // Takes the picture once done: each written row's padding cleared, the rows below it not yet
  // (ClearBelowRows), so a large padding's fresh pages need not be touched in one call.
  virtual DecodedImage Take() = 0;
  virtual int RowsWritten() const = 0;  // rows of the picture written so far
};

namespace image_detail {
// Allocates the buffer for the padded layout, refusing sizes that overflow or exceed limits. Its
// bytes are left as they are: the decoder writes the image and then calls ClearOutsideImage.
bool AllocatePadded(DecodedImage& out, int width, int height, int bytesPerPixel, const ImageDecodeOptions& options);
// Zeroes what the decoder did not write: past `rowBytes` in each of the first `rows` rows, and
// every byte after them.
void ClearOutsideImage(DecodedImage& image, size_t rowBytes, int rows);
// The first part alone: past `rowBytes` in each of the first `rows` rows.
void ClearRowEnds(DecodedImage& image, size_t rowBytes, int rows);
// The second part a band at a time: zeroes up to `count` rows' worth of bytes (all when 0, none
// when negative) after the first `rows` rows, from `cleared` bytes past them on; true once all are.
bool ClearBelowRows(DecodedImage& image, int rows, size_t& cleared, int count);
// Row decoders; null when the header does not read (logged).
StagedImageDecode::RowDecoder* StartPngRows(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);
StagedImageDecode::RowDecoder* StartJpegRows(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options);
// Decodes every row of `rows` in one call and takes the image (empty when it fails or is null);
// frees the decoder.
DecodedImage DecodeAllRows(StagedImageDecode::RowDecoder* rows);
}
