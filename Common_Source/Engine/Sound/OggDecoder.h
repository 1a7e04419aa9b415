#pragma once
// Ogg Vorbis decoding over memory, converted to interleaved stereo floats at the device rate.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Decodes a whole file. Mono is doubled to both sides; channels past two are dropped; a file at
// another rate is resampled (linear). False for bytes that are not a readable Ogg Vorbis file.
bool DecodeOggToStereo(const void* bytes, size_t count, int deviceRate, std::vector<float>& out);

// Why the bytes of an Ogg file look damaged, or null: a page whose checksum does not match (flipped
// bits) or a stream without its last page (a cut). The decoder skips such pages and plays on.
const char* OggDamage(const void* bytes, size_t count);

// A music source the mixer pulls from on the audio thread.
class MusicSource {
 public:
  virtual ~MusicSource() = default;
  // Writes up to `frames` stereo frames; fewer only when the source broke down (a looping
  // source never ends on its own).
  virtual size_t Read(float* out, size_t frames) = 0;
  virtual void Restart() = 0;
};

// A looping Ogg Vorbis stream that decodes as it plays from its own copy of the bytes.
std::unique_ptr<MusicSource> OpenOggStream(const void* bytes, size_t count, int deviceRate);
// A looping tracker module (libopenmpt keeps its own copy of the bytes).
std::unique_ptr<MusicSource> OpenModule(const void* bytes, size_t count, int deviceRate);
