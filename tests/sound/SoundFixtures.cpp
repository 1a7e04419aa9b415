/*
 * Builds audio test inputs in memory and measures how loud output is. MakeOggTone fills an
 * interleaved float buffer with sines and passes it to EncodeOggVorbis. MakeTinyModule assembles a
 * ProTracker module byte by byte. Energy sums absolute sample values so tests can tell sound from
 * silence.
 */
#include "SoundFixtures.h"

#include <cmath>
#include <cstring>

#include "OggWriter.h"

std::vector<uint8_t> MakeOggTone(int frames, int rate, int channels, double hz, float amp) {
  std::vector<float> pcm((size_t)frames * (size_t)channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[(size_t)i * (size_t)channels + (size_t)c] = amp * (float)std::sin(2 * M_PI * hz * (c + 1) * i / rate);
  return EncodeOggVorbis(pcm, channels, rate, 0.4f);
}

std::vector<uint8_t> MakeTinyModule() {
  const int kSampleLen = 64;  // bytes; a looping square wave
  // Holds the 20-byte title, 31 sample headers of 30 bytes each, the song length plus one more
  // byte, the 128-entry order table and the four-byte tag; pattern and sample data are appended
  // later.
  std::vector<uint8_t> mod(20 + 31 * 30 + 2 + 128 + 4, 0);
  memcpy(mod.data(), "pq test", 7);
  uint8_t* s = &mod[20];  // sample 1
  memcpy(s, "square", 6);
  s[22] = 0;
  s[23] = kSampleLen / 2;  // length in words, big-endian
  s[24] = 0;               // finetune
  s[25] = 64;              // volume
  s[26] = 0, s[27] = 0;    // loop start
  s[28] = 0, s[29] = kSampleLen / 2;  // loop length
  size_t at = 20 + 31 * 30;
  mod[at] = 1;      // song length
  mod[at + 1] = 127;
  mod[at + 2] = 0;  // order 0 -> pattern 0
  memcpy(&mod[at + 2 + 128], "M.K.", 4);
  std::vector<uint8_t> pattern(64 * 4 * 4, 0);
  const int period = 428;  // C-3
  // Period 428 is 0x1AC, so the note's first three bytes are 0x01, 0xAC and 0x10: sample number 1
  // is split across the top nibbles of bytes 0 and 2, and the effect stays zero.
  pattern[0] = (uint8_t)(((1 & 0xF0)) | ((period >> 8) & 0x0F));
  pattern[1] = (uint8_t)(period & 0xFF);
  pattern[2] = (uint8_t)((1 & 0x0F) << 4);
  mod.insert(mod.end(), pattern.begin(), pattern.end());
  // Signed 8-bit samples: the first half is positive and the second half negative by the same
  // amount.
  for (int i = 0; i < kSampleLen; ++i) mod.push_back(i < kSampleLen / 2 ? 0x50 : 0xB0);
  return mod;
}

double Energy(const std::vector<float>& pcm, size_t from, size_t to) {
  double e = 0;
  // The loop stops at the end of the buffer whatever `to` says, so the default SIZE_MAX covers
  // everything and a `from` past the end gives 0.
  for (size_t i = from; i < pcm.size() && i < to; ++i) e += std::fabs(pcm[i]);
  return e;
}
