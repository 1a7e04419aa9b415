/*
 * Decodes Ogg Vorbis from memory into interleaved stereo floats, either as a whole file with a
 * linear resample to the device rate or as a looping stream that resamples as it plays. It also
 * wraps libopenmpt modules as looping sources. vorbisfile reads through memory callbacks over a
 * MemoryFile cursor, and VorbisReader owns the decoder handle and folds any channel count to
 * stereo. OggStream keeps a small decoded buffer and a fractional read position, refilling it and
 * rewinding as playback passes the end. OggDamage walks the pages itself, checking the layout and
 * each page checksum without decoding.
 */
#include "Engine/Sound/OggDecoder.h"

#include <libopenmpt/libopenmpt.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {

// Memory reader for vorbisfile's callbacks.
struct MemoryFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

size_t MemRead(void* ptr, size_t size, size_t nmemb, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  // Guards the division below; an element size of zero reads nothing.
  if (size == 0) return 0;
  size_t want = size * nmemb;
  size_t left = f->size - f->pos;
  // Rounded down to whole elements, e.g. an element size of 4 with 10 bytes left copies 8 bytes
  // and returns 2.
  size_t n = std::min(want, left) / size * size;
  memcpy(ptr, f->data + f->pos, n);
  f->pos += n;
  return n / size;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (int64_t)f->pos : (int64_t)f->size;
  int64_t to = base + offset;
  // Seeking to exactly the end is allowed, and a read there returns 0; a target outside the buffer
  // fails and leaves pos unchanged.
  if (to < 0 || to > (int64_t)f->size) return -1;
  f->pos = (size_t)to;
  return 0;
}

long MemTell(void* source) { return (long)static_cast<MemoryFile*>(source)->pos; }

// There is no close callback: the bytes belong to the caller, and ov_clear must not free them.
const ov_callbacks kMemoryCallbacks = {MemRead, MemSeek, nullptr, MemTell};

// An open vorbis file over memory the caller keeps alive.
class VorbisReader {
 public:
  ~VorbisReader() {
    // Set only after ov_open_callbacks succeeds, so a handle that opened but had bad info is still
    // cleared.
    if (open_) ov_clear(&vf_);
  }
  bool Open(const uint8_t* data, size_t size) {
    file_ = {data, size, 0};
    if (ov_open_callbacks(&file_, &vf_, nullptr, 0, kMemoryCallbacks) != 0) return false;
    open_ = true;
    vorbis_info* info = ov_info(&vf_, -1);
    if (!info || info->channels < 1 || info->rate < 1) return false;
    channels_ = info->channels;
    rate_ = info->rate;
    return true;
  }
  int Rate() const { return (int)rate_; }
  // Appends up to maxFrames stereo frames; 0 at the end (or on a broken file).
  size_t ReadStereo(std::vector<float>& out, size_t maxFrames) {
    // Holes are skipped up to eight times in a row; after that the read gives up as if it had
    // reached the end.
    for (int tries = 0; tries < 8; ++tries) {
      float** pcm = nullptr;
      int section = 0;
      // Asks for at most 4096 frames; ov_read_float may return fewer.
      long n = ov_read_float(&vf_, &pcm, (int)std::min<size_t>(maxFrames, 4096), &section);
      if (n == OV_HOLE) continue;  // a gap in the data: keep going
      if (n <= 0) return 0;
      // The layout can change between chained sections.
      vorbis_info* info = ov_info(&vf_, -1);
      int ch = info ? info->channels : channels_;
      size_t base = out.size();
      out.resize(base + (size_t)n * 2);
      float* dst = out.data() + base;
      const float* left = pcm[0];
      // Mono is copied to both sides; channels past the second are ignored.
      const float* right = ch > 1 ? pcm[1] : pcm[0];
      for (long i = 0; i < n; ++i) {
        dst[2 * i] = left[i];
        dst[2 * i + 1] = right[i];
      }
      return (size_t)n;
    }
    return 0;
  }
  bool Rewind() { return ov_raw_seek(&vf_, 0) == 0; }

 private:
  MemoryFile file_;
  OggVorbis_File vf_{};
  bool open_ = false;
  int channels_ = 0;
  long rate_ = 0;
};

// Linear resampling of a finished stereo buffer.
std::vector<float> ResampleStereo(const std::vector<float>& in, int fromRate, int toRate) {
  size_t inFrames = in.size() / 2;
  if (inFrames == 0 || fromRate == toRate) return in;
  // For example, 1000 frames at 22050 resampled to 44100 give 2000 frames with a step of 0.5, and
  // each odd output lies halfway between two inputs.
  size_t outFrames = (size_t)((double)inFrames * toRate / fromRate);
  std::vector<float> out(outFrames * 2);
  double step = (double)fromRate / toRate;
  for (size_t i = 0; i < outFrames; ++i) {
    double pos = i * step;
    // Both indices are clamped, so outputs past the last input frame repeat that frame.
    size_t a = std::min((size_t)pos, inFrames - 1);
    size_t b = std::min(a + 1, inFrames - 1);
    float f = (float)(pos - (double)a);
    out[2 * i] = in[2 * a] + (in[2 * b] - in[2 * a]) * f;
    out[2 * i + 1] = in[2 * a + 1] + (in[2 * b + 1] - in[2 * a + 1]) * f;
  }
  return out;
}

class OggStream : public MusicSource {
 public:
  OggStream(const void* bytes, size_t count, int deviceRate)
      : bytes_((const uint8_t*)bytes, (const uint8_t*)bytes + count), deviceRate_(deviceRate) {}

  bool Open() {
    if (!reader_.Open(bytes_.data(), bytes_.size())) return false;
    // Input frames advanced per output frame, e.g. 22050 over 44100 gives 0.5.
    step_ = (double)reader_.Rate() / deviceRate_;
    return true;
  }

  size_t Read(float* out, size_t frames) override {
    size_t done = 0;
    while (done < frames) {
      size_t have = buffer_.size() / 2;
      size_t i = (size_t)pos_;
      // Interpolation needs frames i and i + 1, so the buffer is refilled before the position
      // reaches its last frame.
      if (have == 0 || i + 1 >= have) {
        // Refill fails when nothing decodes even after a rewind, or when the rewind itself fails;
        // Read then returns fewer frames.
        if (!Refill()) break;
        continue;
      }
      float f = (float)(pos_ - (double)i);
      const float* a = &buffer_[2 * i];
      out[2 * done] = a[0] + (a[2] - a[0]) * f;
      out[2 * done + 1] = a[1] + (a[3] - a[1]) * f;
      pos_ += step_;
      ++done;
    }
    return done;
  }

  void Restart() override {
    reader_.Rewind();
    // Dropping the buffer keeps the restart from blending with samples from the old position.
    buffer_.clear();
    pos_ = 0;
  }

 private:
  // Keeps the last frame for interpolation and decodes the next chunk, wrapping at the end.
  bool Refill() {
    size_t have = buffer_.size() / 2;
    if (have > 0) {
      float l = buffer_[2 * (have - 1)], r = buffer_[2 * (have - 1) + 1];
      buffer_.assign({l, r});
      // Keeps pos_ relative to the kept frame: with 2048 frames and pos_ at 2047.3, the buffer
      // shrinks to that one frame and pos_ becomes 0.3, so the next output blends it with the
      // first new frame.
      pos_ -= (double)(have - 1);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (reader_.ReadStereo(buffer_, 2048) > 0) return true;
      // After a rewind the loop tries once more, so the stream wraps from its end back to its
      // start.
      if (!reader_.Rewind()) return false;  // loop back to the start
    }
    return false;  // nothing to decode even from the start
  }

  std::vector<uint8_t> bytes_;  // own copy: the decoder reads from it while playing
  VorbisReader reader_;
  int deviceRate_;
  double step_ = 1.0;
  std::vector<float> buffer_;
  double pos_ = 0;
};

class ModuleSource : public MusicSource {
 public:
  ModuleSource(openmpt_module* module, int deviceRate) : module_(module), rate_(deviceRate) {
    // A repeat count of -1 repeats the module forever, so Read keeps returning full counts.
    openmpt_module_set_repeat_count(module_, -1);
  }
  ~ModuleSource() override { openmpt_module_destroy(module_); }
  size_t Read(float* out, size_t frames) override {
    size_t done = 0;
    while (done < frames) {
      size_t n = openmpt_module_read_interleaved_float_stereo(module_, rate_, frames - done, out + 2 * done);
      // Zero means the module stopped producing samples, and Read returns what it has so far.
      if (n == 0) break;
      done += n;
    }
    return done;
  }
  void Restart() override { openmpt_module_set_position_seconds(module_, 0.0); }

 private:
  openmpt_module* module_;
  int rate_;
};

}  // namespace

const char* OggDamage(const void* bytes, size_t count) {
  // The page checksum: CRC-32, polynomial 0x04c11db7, not reflected, over the page with its own
  // checksum field zeroed.
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  size_t at = 0;
  bool lastPage = false;
  while (at < count) {
    // Every page starts with the "OggS" capture pattern and a 27-byte header whose byte 26 holds
    // the segment count.
    if (count - at < 27 || memcmp(p + at, "OggS", 4) != 0) return "a page that is not Ogg (flipped or cut)";
    const size_t segments = p[at + 26];
    if (count - at < 27 + segments) return "a page cut short";
    size_t body = 0;
    // The lacing values in the segment table add up to the body length.
    for (size_t i = 0; i < segments; ++i) body += p[at + 27 + i];
    const size_t size = 27 + segments + body;
    if (count - at < size) return "a page cut short";
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
      // Bytes 22..25 hold the page's own checksum and are counted as zeros.
      const uint8_t b = (i >= 22 && i < 26) ? 0 : p[at + i];
      crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xff];
    }
    // The stored checksum is little-endian.
    const uint32_t stored = (uint32_t)p[at + 22] | (uint32_t)p[at + 23] << 8 | (uint32_t)p[at + 24] << 16 |
                            (uint32_t)p[at + 25] << 24;
    if (crc != stored) return "a page whose checksum does not match";
    // Header-type bit 0x04 marks the end-of-stream page; only the final page's bit decides the
    // result.
    lastPage = (p[at + 5] & 4) != 0;
    at += size;
  }
  // Empty input also ends here and is reported as having no last page.
  return lastPage ? nullptr : "no last page (cut short?)";
}

bool DecodeOggToStereo(const void* bytes, size_t count, int deviceRate, std::vector<float>& out) {
  out.clear();
  if (!bytes || count == 0) return false;
  VorbisReader reader;
  if (!reader.Open((const uint8_t*)bytes, count)) return false;
  // Decodes until ReadStereo reports the end or a broken stream.
  while (reader.ReadStereo(out, 4096) > 0) {
  }
  // A file that breaks partway through still returns true with whatever decoded.
  if (reader.Rate() != deviceRate) out = ResampleStereo(out, reader.Rate(), deviceRate);
  return true;
}

std::unique_ptr<MusicSource> OpenOggStream(const void* bytes, size_t count, int deviceRate) {
  if (!bytes || count == 0) return nullptr;
  auto stream = std::make_unique<OggStream>(bytes, count, deviceRate);
  if (!stream->Open()) return nullptr;
  return stream;
}

std::unique_ptr<MusicSource> OpenModule(const void* bytes, size_t count, int deviceRate) {
  if (!bytes || count == 0) return nullptr;
  // Logging is silent and errors are ignored; a null module means libopenmpt could not read the
  // bytes as a module.
  openmpt_module* module = openmpt_module_create_from_memory2(
      bytes, count, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (!module) return nullptr;
  return std::make_unique<ModuleSource>(module, deviceRate);
}
