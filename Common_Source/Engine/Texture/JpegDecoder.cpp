// JPEG decoding over libjpeg with a memory source of our own, a band of rows at a time. Errors
// longjmp back to the call that was decoding, so a corrupt file is rejected instead of ending the
// process.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

#include "Engine/Texture/ImageDecode.h"
#include "Platform/Log.h"

namespace {
constexpr size_t kChunk = 4096;

struct MemorySource {
  jpeg_source_mgr pub;  // must stay first: libjpeg hands back a pointer to it
  const uint8_t* data;
  size_t length;
  size_t position;
  bool atEnd;  // the buffer holds the substituted end-of-image marker
  JOCTET buffer[kChunk];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
  const size_t n = std::min(kChunk, src->length - src->position);
  if (n == 0) {
    // Past the end the stream reads as an end-of-image marker.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    src->pub.bytes_in_buffer = 2;
    src->atEnd = true;
  } else {
    std::memcpy(src->buffer, src->data + src->position, n);
    src->position += n;
    src->pub.bytes_in_buffer = n;
  }
  src->pub.next_input_byte = src->buffer;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count < 1) return;
  MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
  size_t n = (size_t)count;
  while (n > src->pub.bytes_in_buffer) {
    n -= src->pub.bytes_in_buffer;
    FillInput(cinfo);
    // Once the data is used up every refill is the marker: skipping stops in front of it.
    if (src->atEnd) return;
  }
  src->pub.next_input_byte += n;
  src->pub.bytes_in_buffer -= n;
}

struct ErrorManager {
  jpeg_error_mgr pub;  // must stay first
  jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  LogDebug("DecodeJpeg: %s\n", message);
  longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}  // warnings (e.g. premature end of data) stay quiet
}  // namespace

namespace {
// Every libjpeg call sits in a function that sets the jump buffer first and holds no object with a
// destructor, so a longjmp out of the library skips nothing.
class JpegRows final : public StagedImageDecode::RowDecoder {
 public:
  JpegRows(const uint8_t* bytes, size_t length) {
    std::memset(&cinfo_, 0, sizeof cinfo_);
    cinfo_.err = jpeg_std_error(&err_.pub);
    err_.pub.error_exit = ErrorExit;
    err_.pub.output_message = OutputMessage;
    source_ = std::make_unique<MemorySource>();
    std::memset(source_.get(), 0, sizeof(MemorySource));
    source_->data = bytes;
    source_->length = length;
    source_->pub.init_source = InitSource;
    source_->pub.fill_input_buffer = FillInput;
    source_->pub.skip_input_data = SkipInput;
    source_->pub.resync_to_restart = jpeg_resync_to_restart;
    source_->pub.term_source = TermSource;
  }
  ~JpegRows() override {
    if (created_) jpeg_destroy_decompress(&cinfo_);
  }

  bool Start(const ImageDecodeOptions& options) {
    if (setjmp(err_.jump)) return false;
    jpeg_create_decompress(&cinfo_);
    created_ = true;
    // Limit the library's own working memory so a hostile header cannot exhaust it.
    cinfo_.mem->max_memory_to_use = 512L * 1024 * 1024;
    cinfo_.src = &source_->pub;
    jpeg_read_header(&cinfo_, TRUE);
    const int width = (int)cinfo_.image_width, height = (int)cinfo_.image_height;
    if (!image_detail::AllocatePadded(image_, width, height, 4, options)) return false;
    cinfo_.out_color_space = JCS_RGB;  // grey and colour alike come out as RGB
    jpeg_start_decompress(&cinfo_);
    components_ = cinfo_.output_components;
    if (components_ < 1 || (int)cinfo_.output_width != width || (int)cinfo_.output_height != height) return false;
    row_.reset(new uint8_t[(size_t)width * (size_t)components_]);
    image_.format = 2;
    image_.strideBytes = image_.textureWidth * 4;
    return true;
  }

  bool DecodeRows(int count) override {
    // Only members past this point: a longjmp may clobber locals kept in registers.
    rowsLeftInCall_ = count > 0 ? count : (int)cinfo_.output_height;
    if (setjmp(err_.jump)) return false;
    const int width = image_.width;
    bool cut = false;
    for (; rowsLeftInCall_ > 0 && cinfo_.output_scanline < cinfo_.output_height; --rowsLeftInCall_) {
      const size_t y = cinfo_.output_scanline;
      JSAMPROW rows[1] = {row_.get()};
      if (jpeg_read_scanlines(&cinfo_, rows, 1) != 1) {
        cut = true;
        break;
      }
      uint8_t* out = image_.pixels.get() + y * (size_t)image_.strideBytes;
      const uint8_t* in = row_.get();
      for (int x = 0; x < width; ++x, in += components_, out += 4) {
        out[0] = in[0];
        out[1] = components_ >= 3 ? in[1] : in[0];
        out[2] = components_ >= 3 ? in[2] : in[0];
        out[3] = 255;
      }
    }
    if (!cut && cinfo_.output_scanline < cinfo_.output_height) return true;
    // Rows the library did not give (it fills a cut stream itself, so rarely any) stay zero.
    written_ = (int)cinfo_.output_scanline;
    jpeg_finish_decompress(&cinfo_);
    image_.damaged = err_.pub.num_warnings > 0;  // premature end, corrupt data: the library fills in
    image_detail::ClearRowEnds(image_, (size_t)width * 4, written_);
    done_ = true;
    return true;
  }

  bool Done() const override { return done_; }
  int RowWidth() const override { return image_.width; }
  DecodedImage Take() override { return std::move(image_); }
  int RowsWritten() const override { return done_ ? written_ : (int)cinfo_.output_scanline; }

 private:
  jpeg_decompress_struct cinfo_;
  ErrorManager err_;
  std::unique_ptr<MemorySource> source_;
  std::unique_ptr<uint8_t[]> row_;
  DecodedImage image_;
  int components_ = 0;
  int rowsLeftInCall_ = 0, written_ = 0;
  bool created_ = false, done_ = false;
};
}  // namespace

StagedImageDecode::RowDecoder* image_detail::StartJpegRows(const uint8_t* bytes, size_t length,
                                                            const ImageDecodeOptions& options) {
  if (!bytes || length == 0) return nullptr;
  auto* rows = new JpegRows(bytes, length);
  if (rows->Start(options)) return rows;
  delete rows;
  return nullptr;
}

DecodedImage DecodeJpeg(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options) {
  return image_detail::DecodeAllRows(image_detail::StartJpegRows(bytes, length, options));
}
