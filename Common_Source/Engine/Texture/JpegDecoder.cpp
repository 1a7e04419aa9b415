// JPEG decoding over libjpeg with a memory source of our own. Errors longjmp back here, so a
// corrupt file is rejected instead of ending the process.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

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

DecodedImage DecodeJpeg(const uint8_t* bytes, size_t length, const ImageDecodeOptions& options) {
  if (!bytes || length == 0) return {};
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = OutputMessage;

  // Everything that must survive a longjmp lives in the heap or outside this frame's registers.
  MemorySource* volatile source = nullptr;
  DecodedImage* volatile result = new DecodedImage;
  std::vector<uint8_t>* volatile row = new std::vector<uint8_t>;

  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete source;
    delete result;
    delete row;
    return {};
  }

  jpeg_create_decompress(&cinfo);
  // Limit the library's own working memory so a hostile header cannot exhaust it.
  cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
  source = new MemorySource;
  std::memset(source, 0, sizeof(MemorySource));
  source->data = bytes;
  source->length = length;
  source->pub.init_source = InitSource;
  source->pub.fill_input_buffer = FillInput;
  source->pub.skip_input_data = SkipInput;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermSource;
  cinfo.src = &source->pub;

  jpeg_read_header(&cinfo, TRUE);
  const int width = (int)cinfo.image_width, height = (int)cinfo.image_height;
  if (!image_detail::AllocatePadded(*result, width, height, 4, options)) longjmp(err.jump, 1);
  cinfo.out_color_space = JCS_RGB;  // grey and colour alike come out as RGB
  jpeg_start_decompress(&cinfo);
  const int components = cinfo.output_components;
  if (components < 1 || (int)cinfo.output_width != width || (int)cinfo.output_height != height) longjmp(err.jump, 1);
  row->resize((size_t)width * (size_t)components);

  DecodedImage& image = *result;
  image.format = 2;
  image.strideBytes = image.textureWidth * 4;
  while (cinfo.output_scanline < cinfo.output_height) {
    const size_t y = cinfo.output_scanline;
    JSAMPROW rows[1] = {row->data()};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    uint8_t* out = image.pixels.get() + y * (size_t)image.strideBytes;
    const uint8_t* in = row->data();
    for (int x = 0; x < width; ++x, in += components, out += 4) {
      out[0] = in[0];
      out[1] = components >= 3 ? in[1] : in[0];
      out[2] = components >= 3 ? in[2] : in[0];
      out[3] = 255;
    }
  }
  jpeg_finish_decompress(&cinfo);
  image.damaged = err.pub.num_warnings > 0;  // premature end, corrupt data: the library fills in
  jpeg_destroy_decompress(&cinfo);
  DecodedImage done = std::move(image);
  delete source;
  delete result;
  delete row;
  return done;
}
