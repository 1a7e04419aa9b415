#pragma once
// Audio files made on the fly for the sound tests.
#include <cstddef>
#include <cstdint>
#include <vector>

// An Ogg Vorbis file of `frames` frames: a sine of `hz` (mono) or a left/right pair of sines.
std::vector<uint8_t> MakeOggTone(int frames, int rate = 44100, int channels = 1, double hz = 440, float amp = 0.5f);
// A tiny four-channel ProTracker module that loops one square-wave note.
std::vector<uint8_t> MakeTinyModule();
// Sum of absolute values of interleaved samples.
double Energy(const std::vector<float>& pcm, size_t from = 0, size_t to = SIZE_MAX);
