#pragma once
// Ogg Vorbis encoding of float PCM in memory.
#include <cstdint>
#include <vector>

// Interleaved samples in -1..1 with `channels` channels. quality is vorbis' -0.1..1.
// Empty result on failure.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                     float quality = 0.2f);
