// CPU time to mix one second of audio with 64 voices and one music stream.
// "cpu_per_audio_second" is the CPU time one second of audio costs: 10ms means 1 % of real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Engine/Sound/SoundMixer.h"
#include "OggWriter.h"

namespace {

std::vector<uint8_t> Tone(int frames, int channels, double hz) {
  std::vector<float> pcm((size_t)frames * (size_t)channels);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.2f * (float)std::sin(2 * M_PI * hz * (double)(i / (size_t)channels) / 44100);
  return EncodeOggVorbis(pcm, channels, 44100);
}

void BM_MixOneSecond(benchmark::State& state) {
  const int voices = (int)state.range(0);
  SoundMixer mixer;
  mixer.Init();
  auto effect = Tone(22050, 1, 660);
  auto music = Tone(44100 * 4, 2, 220);
  uint32_t sample = mixer.LoadSample(effect.data(), (int)effect.size());
  uint32_t stream = mixer.LoadMusic(music.data(), (int)music.size(), false);
  for (int i = 0; i < voices; ++i) mixer.PlaySample(sample, true);
  mixer.PlayMusic(stream);
  const int kBlock = 1024;  // frames per device callback
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < 44100; done += kBlock) mixer.Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["cpu_per_audio_second"] =
      benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecond)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
