/*
 * Turns encoded image bytes into pixel buffers laid out at the device's padded texture size.
 * DecodeImageFile picks a one-call decoder by the lower-cased extension. StagedImageDecode spreads
 * PNG and JPEG over several Step calls through a RowDecoder, then zeroes the padding below the
 * picture in bands, tracked by rowsWritten_ and belowCleared_. AllocatePadded leaves its buffer
 * uncleared, so every decoder must finish with ClearRowEnds and ClearBelowRows (or
 * ClearOutsideImage) to zero what it did not write. PixelsFree releases each buffer the way
 * AllocatePixels obtained it.
 */
#include "Engine/Texture/ImageDecode.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/Memory.h"

namespace {
// Caps every padded side, even when the device reports a larger limit.
constexpr int kMaxPaddedSide = 8192;

// Text after the last dot with ASCII capitals lowered: "a.tar.PNG" gives "png", and a name with no
// dot gives an empty string.
std::string LowerExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
  return ext;
}
}  // namespace

int PaddedTextureSize(int size, bool supportsNpot, int maxTextureSize) {
  // A non-positive maxTextureSize means no device limit beyond kMaxPaddedSide.
  const int limit = std::min(kMaxPaddedSide, maxTextureSize > 0 ? maxTextureSize : kMaxPaddedSide);
  if (size <= 0 || size > limit) return 0;
  if (supportsNpot) return size;
  // Doubling from 8: size 100 goes 8, 16, 32, 64, 128 and gives 128, and size 3 gives 8. With a
  // limit of 4096, size 3000 pads to 4096, but size 5000 pads to 8192, which is above the limit,
  // so it gives 0.
  int padded = 8;
  while (padded < size) padded *= 2;
  return padded <= limit ? padded : 0;
}

void PixelsFree::operator()(uint8_t* pixels) const {
  // A nonzero mappedBytes marks a mapped buffer and carries the length the unmap needs; zero means
  // the buffer came from new[].
  if (mappedBytes) FreeMappedBuffer(pixels, mappedBytes);
  else delete[] pixels;
}

PixelBuffer AllocatePixels(size_t bytes) {
  // The mapped length is stored in the deleter. Below the threshold, nothrow new[] gives null
  // instead of throwing when memory runs out.
  if (bytes >= kMappedBufferMinBytes)
    return PixelBuffer(static_cast<uint8_t*>(AllocateMappedBuffer(bytes)), PixelsFree(bytes));
  return PixelBuffer(new (std::nothrow) uint8_t[bytes]);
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
  // The product is taken in 64 bits (8192 * 8192 * 4 fits easily), and the SIZE_MAX test keeps the
  // cast from truncating on 32-bit targets.
  const uint64_t size = (uint64_t)out.textureWidth * (uint64_t)out.textureHeight * (uint64_t)bytesPerPixel;
  if (size == 0 || size > (uint64_t)SIZE_MAX) return false;
  // Not zeroed: the decoder overwrites the image and ClearOutsideImage the rest, so each byte is
  // written once.
  out.pixels = AllocatePixels((size_t)size);
  if (!out.pixels) return false;
  out.size = (size_t)size;
  return true;
}

void ClearRowEnds(DecodedImage& image, size_t rowBytes, int rows) {
  if (!image.pixels) return;
  const size_t stride = (size_t)image.strideBytes;
  if (stride == 0 || rows <= 0) return;
  // Clamping keeps the memset inside each row. When the written part fills the whole stride, there
  // is nothing to clear.
  rowBytes = std::min(rowBytes, stride);
  if (rowBytes == stride) return;
  for (int y = 0; y < rows && (size_t)(y + 1) * stride <= image.size; ++y)
    std::memset(image.pixels.get() + (size_t)y * stride + rowBytes, 0, stride - rowBytes);
}

bool ClearBelowRows(DecodedImage& image, int rows, size_t& cleared, int count) {
  if (!image.pixels) return true;
  const size_t stride = (size_t)image.strideBytes;
  // Offset just past the first `rows` rows, capped at the buffer size, then advanced by what
  // earlier calls sharing `cleared` already zeroed. For example, stride 400, rows 3 and cleared
  // 800 give 2000.
  size_t start = stride > 0 && rows > 0 ? std::min((size_t)rows * stride, image.size) : 0;
  start += cleared;
  if (start >= image.size) return true;
  // A negative count clears nothing and only reports whether padding remains.
  if (count < 0) return false;
  size_t bytes = image.size - start;
  // For example, count 2 with stride 400 zeroes at most 800 bytes in this call.
  if (count > 0 && stride > 0) bytes = std::min(bytes, (size_t)count * stride);
  std::memset(image.pixels.get() + start, 0, bytes);
  cleared += bytes;
  return start + bytes >= image.size;
}

void ClearOutsideImage(DecodedImage& image, size_t rowBytes, int rows) {
  ClearRowEnds(image, rowBytes, rows);
  size_t cleared = 0;
  ClearBelowRows(image, rows, cleared, 0);
}
}  // namespace image_detail

bool PackGreyAlpha(DecodedImage& image) {
  // The stride must span a full padded RGBA row, so the packed rows, each at most half as long
  // plus 3 bytes, fit inside the old ones. The first pass only checks, so a picture that is not
  // grey is left untouched.
  if (!image.pixels || image.format != 2 || image.strideBytes < image.textureWidth * 4) return false;
  const size_t inStride = (size_t)image.strideBytes;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* p = image.pixels.get() + (size_t)y * inStride;
    for (int x = 0; x < image.width; ++x, p += 4)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  // Front to back: each output row starts no later than its input row, and within a row each
  // two-byte pixel lands before its four-byte source.
  const size_t outStride = ((size_t)image.textureWidth * 2 + 3) & ~(size_t)3;
  uint8_t* base = image.pixels.get();
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = base + (size_t)y * inStride;
    uint8_t* out = base + (size_t)y * outStride;
    for (int x = 0; x < image.width; ++x) {
      const uint8_t grey = in[4 * x], alpha = in[4 * x + 3];
      out[2 * x] = grey;
      out[2 * x + 1] = alpha;
    }
  }
  image.format = 8;
  image.strideBytes = (int)outStride;
  // The size is unchanged, so this zeroes the leftover RGBA bytes past each packed row and
  // everything from height * outStride to the end of the buffer.
  image_detail::ClearOutsideImage(image, (size_t)image.width * 2, image.height);
  return true;
}

StagedImageDecode::StagedImageDecode(const std::string& fileName, const uint8_t* bytes, size_t length,
                                     const ImageDecodeOptions& options)
    : fileName_(fileName), bytes_(bytes), length_(length), options_(options) {}

StagedImageDecode::~StagedImageDecode() { delete rows_; }

// The first call picks the decoder; later calls continue the rows, then clear the padding below
// them.
bool StagedImageDecode::Step(int64_t pixels, int64_t untilMs) {
  if (finished_) return true;
  if (!started_) {
    started_ = true;
    const std::string ext = LowerExtension(fileName_);
    // Only PNG and JPEG with data get row decoders. Everything else, empty input included, is
    // decoded whole by DecodeImageFile on this call.
    if (bytes_ && length_ > 0 && ext == "png") rows_ = image_detail::StartPngRows(bytes_, length_, options_);
    else if (bytes_ && length_ > 0 && ext == "jpg") rows_ = image_detail::StartJpegRows(bytes_, length_, options_);
    else {
      image_ = DecodeImageFile(fileName_, bytes_, length_, options_);
      finished_ = true;
      return true;
    }
    // A header that does not read finishes the decode with an empty image.
    if (!rows_) {
      finished_ = true;
      return true;
    }
  }
  int64_t count = 0, used = 0;  // rows this call may take, and has taken
  if (rows_) {
    const int width = std::max(rows_->RowWidth(), 1);
    // Row budget: pixels divided by the row width, at least 1. For example, pixels 10000 and width
    // 300 give 33 rows; a non-positive pixels value gives 0, which means no limit.
    count = pixels > 0 ? std::max<int64_t>(pixels / width, 1) : 0;
    const int before = rows_->RowsWritten();
    bool ok = true;
    if (untilMs <= 0) {
      // The 1 << 20 bound keeps the int cast in range.
      ok = rows_->DecodeRows((int)std::min<int64_t>(count, 1 << 20));
    } else {
      // A row at a time, the clock read between rows.
      for (int64_t n = 0; ok && !rows_->Done() && (count <= 0 || n < count); ++n) {
        // The first row is always decoded, so each timed call makes progress.
        if (n > 0 && ClockMilliseconds() >= untilMs) break;
        ok = rows_->DecodeRows(1);
      }
    }
    // Rows spent on decoding this call; the padding loop below uses only what remains of the
    // budget.
    used = ok ? rows_->RowsWritten() - before : 0;
    if (ok && !rows_->Done()) return false;
    if (ok) {
      image_ = rows_->Take();
      rowsWritten_ = rows_->RowsWritten();
    }
    // The decoder is freed on success and on failure alike; on failure image_ stays empty.
    delete rows_;
    rows_ = nullptr;
    if (!ok) {
      finished_ = true;
      return true;
    }
  } else {
    // Reached on calls after the decoder was freed, while padding is still being cleared; the
    // budget is then counted in rows of the image width.
    count = pixels > 0 ? std::max<int64_t>(pixels / std::max(image_.width, 1), 1) : 0;
  }
  // The padding below the picture (a fresh allocation, slow to touch on a loaded machine), a
  // row's bytes at a time in what is left of a timed call.
  if (image_detail::ClearBelowRows(image_, rowsWritten_, belowCleared_, -1)) return finished_ = true;
  if (untilMs <= 0) {
    // By pixels alone, as in one call: the padding's pages are touched without a clock to stop at.
    image_detail::ClearBelowRows(image_, rowsWritten_, belowCleared_, 0);
    return finished_ = true;
  }
  // The decoding already used this call's whole row budget.
  if (count > 0 && used >= count) return false;
  // Each pass zeroes one stride of bytes. When rows were decoded in this call, the clock is
  // checked before the first pass too.
  for (int64_t n = used; !finished_ && (count <= 0 || n < count); ++n) {
    if (n > 0 && ClockMilliseconds() >= untilMs) break;
    finished_ = image_detail::ClearBelowRows(image_, rowsWritten_, belowCleared_, 1);
  }
  return finished_;
}

// Before the decode finishes, this returns an empty image and leaves the pending picture in place.
DecodedImage StagedImageDecode::Take() { return finished_ ? std::move(image_) : DecodedImage{}; }

DecodedImage DecodeImageFile(const std::string& fileName, const uint8_t* bytes, size_t length,
                             const ImageDecodeOptions& options) {
  if (!bytes || length == 0) return {};
  const std::string ext = LowerExtension(fileName);
  if (ext == "webp") return DecodeWebp(bytes, length, options);
  if (ext == "jpg") return DecodeJpeg(bytes, length, options);
  if (ext == "png") return DecodePng(bytes, length, options);
  // The version-3 header test picks the reader for the container.
  if (ext == "pvr") return IsPvr3(bytes, length) ? ReadPvr3(bytes, length, options) : ReadPvrLegacy(bytes, length, options);
  return {};
}

DecodedImage image_detail::DecodeAllRows(StagedImageDecode::RowDecoder* decoder) {
  std::unique_ptr<StagedImageDecode::RowDecoder> rows(decoder);
  // DecodeRows(0) asks for every remaining row, so the decoder must report Done after it.
  if (!rows || !rows->DecodeRows(0) || !rows->Done()) return {};
  DecodedImage image = rows->Take();
  size_t cleared = 0;
  // Clears all the padding in one go, so the result matches a staged decode.
  ClearBelowRows(image, rows->RowsWritten(), cleared, 0);
  return image;
}
