// The mixer driven without a device: frames are pulled with Render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Sound/OggDecoder.h"
#include "Engine/Sound/PeakLimiter.h"
#include "Engine/Sound/SoundMixer.h"
#include "Platform/Random.h"
#include "SoundFixtures.h"

namespace {

// Renders frames into interleaved stereo: two floats per frame, left then right.
std::vector<float> Pull(SoundMixer& mixer, int frames) {
  std::vector<float> out((size_t)frames * 2);
  mixer.Render(out.data(), frames);
  return out;
}

struct MixerTest : ::testing::Test {
  SoundMixer mixer;
  void SetUp() override { mixer.Init(); }
  uint32_t Load(const std::vector<uint8_t>& bytes) { return mixer.LoadSample(bytes.data(), (int)bytes.size()); }
  uint32_t LoadMusic(const std::vector<uint8_t>& bytes, bool module = false) {
    return mixer.LoadMusic(bytes.data(), (int)bytes.size(), module);
  }
};

// Before Init, loads return kSoundNone and plays fail, the other calls do nothing, and Render
// writes only silence.
TEST(MixerBeforeInit, LoadsGiveNoneAndPlaysFail) {
  SoundMixer mixer;
  auto ogg = MakeOggTone(1000);
  EXPECT_EQ(mixer.LoadSample(ogg.data(), (int)ogg.size()), kSoundNone);
  EXPECT_EQ(mixer.LoadMusic(ogg.data(), (int)ogg.size(), false), kSoundNone);
  EXPECT_EQ(mixer.PlaySample(1, false), kSoundNone);
  EXPECT_FALSE(mixer.PlayMusic(1));
  EXPECT_FALSE(mixer.IsPlaying(1));
  mixer.StopChannel(1);
  mixer.FreeSample(1);
  mixer.SetVolumes(10, 10, 10);
  EXPECT_EQ(Energy(Pull(mixer, 256)), 0.0);
}

// Samples are resampled to the device rate while the channel count leaves the frame count alone.
// 2205 frames at 22050 Hz and 4800 at 48000 Hz both become 4410 frames at 44100.
TEST_F(MixerTest, SamplesDecodeToTheirLengthAtTheDeviceRate) {
  struct Case {
    int frames, rate, channels;
    size_t expected;
  };
  for (Case c : {Case{4410, 44100, 1, 4410}, Case{3000, 44100, 2, 3000}, Case{2205, 22050, 1, 4410},
                 Case{4800, 48000, 2, 4410}}) {
    uint32_t s = Load(MakeOggTone(c.frames, c.rate, c.channels));
    ASSERT_TRUE(IsSoundHandle(s)) << c.rate;
    EXPECT_EQ(mixer.SampleFrames(s), c.expected) << c.frames << " frames at " << c.rate;
  }
}

// A sample plays the decoded file to the 16-bit step on both sides; a mono file (both sides the
// same) is kept as one side, in half the memory, and still plays on both.
TEST_F(MixerTest, SamplesPlayTheirDecodedSidesAndMonoKeepsOne) {
  for (int channels : {1, 2}) {
    const auto ogg = MakeOggTone(2000, 44100, channels);
    std::vector<float> decoded;
    ASSERT_TRUE(DecodeOggToStereo(ogg.data(), ogg.size(), 44100, decoded));
    uint32_t s = Load(ogg);
    ASSERT_TRUE(IsSoundHandle(s));
    // Two bytes per value, so stereo takes frames × 4 bytes and mono frames × 2.
    EXPECT_EQ(mixer.SampleBytes(s), mixer.SampleFrames(s) * 2 * (size_t)channels) << channels;
    mixer.PlaySample(s, false);
    const auto out = Pull(mixer, 2000);
    bool sidesDiffer = false;
    for (size_t i = 0; i < out.size(); ++i) {
      // Each output value must be the decoded value clamped to [-1, 1] and rounded to a 16-bit
      // step. For example, 0.5 gives 16383.5, lrint gives 16384, and 16384 / 32767 is slightly
      // above 0.5.
      const float step = (float)std::lrint(std::clamp(decoded[i], -1.0f, 1.0f) * 32767.0f);
      ASSERT_EQ(out[i], step * (1.0f / 32767.0f)) << channels << " channels, value " << i;
      // Odd indices are right sides, compared with the left of the same frame.
      if (i % 2 && out[i] != out[i - 1]) sidesDiffer = true;
    }
    EXPECT_EQ(sidesDiffer, channels == 2);
    mixer.FreeSample(s);
  }
}

// 500 bytes that are not a valid file, and a null pointer with size 0, must all load as 0.
TEST_F(MixerTest, BrokenFilesGiveZero) {
  std::vector<uint8_t> junk(500, 0x41);
  EXPECT_EQ(Load(junk), 0u);
  EXPECT_EQ(LoadMusic(junk), 0u);
  EXPECT_EQ(LoadMusic(junk, true), 0u);
  EXPECT_EQ(mixer.LoadSample(nullptr, 0), 0u);
}

// A fixed seed makes the damage repeatable. Odd rounds cut the file to a random length, and every
// round flips 1 to 8 bytes with a non-zero mask. Loading, playing, rendering and freeing must
// survive each; freeing handle 0 must be harmless.
TEST_F(MixerTest, TruncatedAndCorruptFilesNeverCrash) {
  auto ogg = MakeOggTone(3000, 44100, 2);
  GameSrand(7);
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> bytes = ogg;
    if (i % 2) bytes.resize((size_t)GameRand() % ogg.size());
    for (int k = 0; k < 1 + i % 8; ++k)
      if (!bytes.empty()) bytes[(size_t)GameRand() * 7 % bytes.size()] ^= (uint8_t)(1 + GameRand() % 255);
    uint32_t s = bytes.empty() ? 0 : Load(bytes);
    uint32_t m = bytes.empty() ? 0 : LoadMusic(bytes);
    if (IsSoundHandle(s)) mixer.PlaySample(s, false);
    if (IsSoundHandle(m)) mixer.PlayMusic(m);
    Pull(mixer, 512);
    mixer.FreeSample(s);
    mixer.FreeMusic(m);
  }
}

// Two plays of one sample give two channel handles, distinct from each other and from the
// sample's. A 1000-frame sample still plays after 999 frames and ends on the 1000th, both voices
// together. An unknown sample handle gives kSoundNone.
TEST_F(MixerTest, PlaysGiveDistinctChannelsThatEndWithTheSample) {
  uint32_t s = Load(MakeOggTone(1000));
  uint32_t a = mixer.PlaySample(s, false);
  uint32_t b = mixer.PlaySample(s, false);
  ASSERT_TRUE(IsSoundHandle(a));
  ASSERT_TRUE(IsSoundHandle(b));
  EXPECT_NE(a, b);
  EXPECT_NE(a, s);
  EXPECT_TRUE(mixer.IsPlaying(a));
  auto first = Pull(mixer, 999);
  EXPECT_GT(Energy(first), 0.0);
  EXPECT_TRUE(mixer.IsPlaying(a));
  Pull(mixer, 1);
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_FALSE(mixer.IsPlaying(b));
  EXPECT_EQ(Energy(Pull(mixer, 100)), 0.0);
  EXPECT_EQ(mixer.PlaySample(s + 1000, false), kSoundNone);
}

// A paused voice renders silence but keeps its position and counts as playing, so after resuming
// all 1000 frames remain: 999 then 1.
TEST_F(MixerTest, StopAndPause) {
  uint32_t s = Load(MakeOggTone(1000));
  uint32_t stopped = mixer.PlaySample(s, false);
  uint32_t paused = mixer.PlaySample(s, false);
  mixer.StopChannel(stopped);
  EXPECT_FALSE(mixer.IsPlaying(stopped));
  mixer.PauseChannel(paused, true);
  EXPECT_EQ(Energy(Pull(mixer, 2000)), 0.0);
  EXPECT_TRUE(mixer.IsPlaying(paused));  // paused counts as playing
  mixer.PauseChannel(paused, false);     // resumes where it stopped: the whole sample is left
  Pull(mixer, 999);
  EXPECT_TRUE(mixer.IsPlaying(paused));
  Pull(mixer, 1);
  EXPECT_FALSE(mixer.IsPlaying(paused));
}

// A sample holds at most 256 voices. The 257th play ends the voice furthest into the sample, the
// first one, 10 frames ahead, and leaves the other 255 playing.
TEST_F(MixerTest, TheTwoHundredFiftySeventhPlayTakesOverTheLongestPlaying) {
  uint32_t s = Load(MakeOggTone(20000));
  std::vector<uint32_t> channels;
  channels.push_back(mixer.PlaySample(s, false));
  Pull(mixer, 10);  // the first voice is ahead of all others
  for (int i = 1; i < 256; ++i) channels.push_back(mixer.PlaySample(s, false));
  EXPECT_EQ(mixer.ActiveVoices(s), 256);
  uint32_t extra = mixer.PlaySample(s, false);
  ASSERT_TRUE(IsSoundHandle(extra));
  EXPECT_EQ(mixer.ActiveVoices(s), 256);
  EXPECT_FALSE(mixer.IsPlaying(channels[0]));
  EXPECT_TRUE(mixer.IsPlaying(extra));
  for (size_t i = 1; i < channels.size(); ++i) EXPECT_TRUE(mixer.IsPlaying(channels[i]));
  // With equal positions the oldest goes next.
  EXPECT_TRUE(IsSoundHandle(mixer.PlaySample(s, false)));
  EXPECT_FALSE(mixer.IsPlaying(channels[1]));
}

// Freeing kSoundNone touches nothing. Freeing the sample ends even its looping voice, and its
// handle can no longer be played.
TEST_F(MixerTest, FreeSampleStopsItsVoices) {
  uint32_t s = Load(MakeOggTone(1000));
  uint32_t ch = mixer.PlaySample(s, true);
  mixer.FreeSample(kSoundNone);
  EXPECT_TRUE(mixer.IsPlaying(ch));
  mixer.FreeSample(s);
  EXPECT_FALSE(mixer.IsPlaying(ch));
  EXPECT_EQ(mixer.PlaySample(s, false), kSoundNone);
  EXPECT_EQ(Energy(Pull(mixer, 100)), 0.0);
}

TEST_F(MixerTest, LoopedSampleKeepsPlaying) {
  uint32_t s = Load(MakeOggTone(500));
  uint32_t ch = mixer.PlaySample(s, true);
  auto out = Pull(mixer, 1500);
  EXPECT_TRUE(mixer.IsPlaying(ch));
  // Frames 1000 to 1500 are the third pass of a 500-frame sample, so energy there shows it wrapped
  // twice.
  EXPECT_GT(Energy(out, 2 * 1000, 2 * 1500), 0.0);
}

// Music counts as playing only after PlayMusic. Frame n + k must match frame k on the left and
// frame 2n + k on the right, checked every 37 frames, so each wrap is seamless.
TEST_F(MixerTest, MusicLoopsPastItsEnd) {
  const int n = 3000;
  uint32_t m = LoadMusic(MakeOggTone(n, 44100, 2));
  ASSERT_TRUE(IsSoundHandle(m));
  EXPECT_FALSE(mixer.IsPlaying(m));
  ASSERT_TRUE(mixer.PlayMusic(m));
  auto out = Pull(mixer, 2 * n + 500);
  EXPECT_TRUE(mixer.IsPlaying(m));
  for (int k = 0; k < 500; k += 37) {
    EXPECT_NEAR(out[2 * (size_t)(n + k)], out[2 * (size_t)k], 1e-6) << k;
    EXPECT_NEAR(out[2 * (size_t)(2 * n + k) + 1], out[2 * (size_t)k + 1], 1e-6) << k;
  }
}

// PlayMusic on playing music restarts it: the first 400 frames repeat. StopMusic silences it, and
// after FreeMusic the handle cannot be played.
TEST_F(MixerTest, PlayMusicRestartsFromTheStart) {
  uint32_t m = LoadMusic(MakeOggTone(5000));
  mixer.PlayMusic(m);
  auto first = Pull(mixer, 400);
  Pull(mixer, 1234);
  EXPECT_TRUE(mixer.PlayMusic(m));
  auto again = Pull(mixer, 400);
  for (size_t i = 0; i < first.size(); i += 11) EXPECT_NEAR(again[i], first[i], 1e-6);
  mixer.StopMusic(m);
  EXPECT_FALSE(mixer.IsPlaying(m));
  EXPECT_EQ(Energy(Pull(mixer, 100)), 0.0);
  mixer.FreeMusic(m);
  EXPECT_FALSE(mixer.PlayMusic(m));
}

// One second of a 441 Hz tone at 22050 Hz is rendered over 44100 device frames. Left-side sign
// changes are counted, so a correct rate gives about 882.
TEST_F(MixerTest, StreamsAtAnotherRateAreResampled) {
  // One second at 22,050 Hz keeps playing for about one second at the device rate.
  uint32_t m = LoadMusic(MakeOggTone(22050, 22050, 1, 441));
  mixer.PlayMusic(m);
  auto out = Pull(mixer, 44100);
  int crossings = 0;
  for (size_t i = 2; i < out.size(); i += 2) crossings += (out[i - 2] < 0) != (out[i] < 0);
  EXPECT_NEAR(crossings, 882, 10);  // a 441 Hz tone crosses zero 882 times a second
}

// Three seconds outrun the module's one pattern; energy in the last 1000 frames shows it looped
// instead of ending.
TEST_F(MixerTest, TrackerModulesPlayAndLoop) {
  auto mod = MakeTinyModule();
  uint32_t m = LoadMusic(mod, true);
  ASSERT_TRUE(IsSoundHandle(m));
  ASSERT_TRUE(mixer.PlayMusic(m));
  auto out = Pull(mixer, 44100 * 3);  // longer than the one pattern
  EXPECT_TRUE(mixer.IsPlaying(m));
  EXPECT_GT(Energy(out, out.size() - 2000), 0.0);
  mixer.FreeMusic(m);
  EXPECT_FALSE(mixer.IsPlaying(m));
}

// SetVolumes takes music, sample and stream levels. Samples follow the second, Ogg streams the
// third, and modules the first. Each measure stops the music and renders 2000 more frames, so the
// 2000-frame sample ends before the next measure.
TEST_F(MixerTest, VolumesScaleTheirOwnKindOnly) {
  auto tone = MakeOggTone(2000, 44100, 1, 440, 0.3f);
  uint32_t s = Load(tone);
  uint32_t stream = LoadMusic(tone);
  uint32_t module = LoadMusic(MakeTinyModule(), true);
  auto measure = [&](int music, int sample, int streamVol, bool playSample, bool playStream, bool playModule) {
    mixer.SetVolumes(music, sample, streamVol);
    if (playSample) mixer.PlaySample(s, false);
    if (playStream) mixer.PlayMusic(stream);
    if (playModule) mixer.PlayMusic(module);
    double e = Energy(Pull(mixer, 1000));
    mixer.StopMusic(stream);
    mixer.StopMusic(module);
    Pull(mixer, 2000);
    return e;
  };
  double sampleFull = measure(100, 100, 100, true, false, false);
  // Half the sample volume gives half the energy; zero music and stream volumes leave the sample
  // as it was.
  EXPECT_NEAR(measure(100, 50, 100, true, false, false), sampleFull / 2, sampleFull * 0.01);
  EXPECT_NEAR(measure(0, 100, 0, true, false, false), sampleFull, sampleFull * 0.01);
  double streamFull = measure(100, 100, 100, false, true, false);
  EXPECT_NEAR(measure(100, 0, 25, false, true, false), streamFull / 4, streamFull * 0.01);
  double moduleFull = measure(100, 100, 100, false, false, true);
  EXPECT_GT(moduleFull, 0.0);
  EXPECT_NEAR(measure(50, 100, 0, false, false, true), moduleFull / 2, moduleFull * 0.01);
  EXPECT_EQ(measure(0, 0, 0, true, true, true), 0.0);
}

// PauseAll holds the voice through 3000 frames of silence. After ResumeAll, its 1000 frames play
// out and it ends.
TEST_F(MixerTest, PauseAllHoldsEveryVoice) {
  uint32_t s = Load(MakeOggTone(1000));
  uint32_t ch = mixer.PlaySample(s, false);
  mixer.PauseAll();
  EXPECT_EQ(Energy(Pull(mixer, 3000)), 0.0);
  EXPECT_TRUE(mixer.IsPlaying(ch));
  mixer.ResumeAll();
  EXPECT_GT(Energy(Pull(mixer, 1000)), 0.0);
  EXPECT_FALSE(mixer.IsPlaying(ch));
}

// Twenty voices at 0.9 could sum far beyond 1, but no output value may exceed 1 in size.
TEST_F(MixerTest, LoudMixesAreClamped) {
  uint32_t s = Load(MakeOggTone(1000, 44100, 1, 440, 0.9f));
  for (int i = 0; i < 20; ++i) mixer.PlaySample(s, false);
  auto out = Pull(mixer, 1000);
  for (float v : out) ASSERT_LE(std::fabs(v), 1.0f);
}

// Explosions stacked over the music: the sum runs far past full scale, the mix never reaches it,
// and once the stack has played out the music comes back at its own level.
TEST_F(MixerTest, StackedLoudVoicesOverMusicNeverReachFullScale) {
  uint32_t music = LoadMusic(MakeOggTone(44100, 44100, 2, 220, 0.6f));
  ASSERT_TRUE(mixer.PlayMusic(music));
  const std::vector<float> alone = Pull(mixer, 4410);
  uint32_t boom = Load(MakeOggTone(4410, 44100, 1, 90, 0.95f));
  uint32_t crack = Load(MakeOggTone(2205, 44100, 1, 1300, 0.9f));
  std::vector<float> mixed;
  // Six bursts of four samples, 1500 frames apart, stack over music at 0.6.
  for (int burst = 0; burst < 6; ++burst) {
    for (int i = 0; i < 4; ++i) mixer.PlaySample(i % 2 ? boom : crack, false);
    const std::vector<float> out = Pull(mixer, 1500);
    mixed.insert(mixed.end(), out.begin(), out.end());
  }
  float peak = 0;
  for (float v : mixed) peak = std::max(peak, std::fabs(v));
  EXPECT_LT(peak, PeakLimiter::kDefaultCeiling);
  // A peak above 0.8 shows the limiter bent the loud part instead of scaling the mix down.
  EXPECT_GT(peak, 0.8f) << "limited, not turned down";
  // The longest voice is 4410 frames, so after 44100 more all have ended; energy must come within
  // 5% of the music alone.
  Pull(mixer, 44100);  // the voices end and the gain comes back
  const std::vector<float> after = Pull(mixer, 4410);
  EXPECT_NEAR(Energy(after), Energy(alone), Energy(alone) * 0.05);
}

}  // namespace

// OggDamage returns nullptr for an intact file and a message otherwise. One flipped bit mid-file
// must be reported as a checksum mismatch. A half file, a file one byte short and a RIFF header
// are also reported.
TEST(OggDamage, CutAndFlippedFilesAreTold) {
  const std::vector<uint8_t> ogg = MakeOggTone(22050);
  EXPECT_EQ(OggDamage(ogg.data(), ogg.size()), nullptr);
  std::vector<uint8_t> flipped = ogg;
  flipped[flipped.size() / 2] ^= 0x80;
  EXPECT_STREQ(OggDamage(flipped.data(), flipped.size()), "a page whose checksum does not match");
  EXPECT_NE(OggDamage(ogg.data(), ogg.size() / 2), nullptr);
  EXPECT_NE(OggDamage(ogg.data(), ogg.size() - 1), nullptr);
  const uint8_t notOgg[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  EXPECT_NE(OggDamage(notOgg, sizeof notOgg), nullptr);
}

// The limiter alone, on generated frames.
namespace {
// The same sine value goes on both sides, at hz over 44100 frames a second.
std::vector<float> Sine(int frames, float amp, double hz = 200) {
  std::vector<float> pcm((size_t)frames * 2);
  for (int i = 0; i < frames; ++i) pcm[2 * (size_t)i] = pcm[2 * (size_t)i + 1] = amp * (float)std::sin(2 * M_PI * hz * i / 44100);
  return pcm;
}
// Largest magnitude from value index from onward.
float Peak(const std::vector<float>& pcm, size_t from = 0) {
  float peak = 0;
  for (size_t i = from; i < pcm.size(); ++i) peak = std::max(peak, std::fabs(pcm[i]));
  return peak;
}
}  // namespace

// Waves at 0.5 and 0.69 must pass bit for bit; 0.9 and above must be changed. Every output stays
// under Ceiling, and changed waves still peak above 0.85 after the first 441 frames.
TEST(PeakLimiter, PassesWhatFitsAndHoldsTheRestUnderItsCeiling) {
  struct Case {
    float amp;
    bool untouched;
  };
  for (Case c : {Case{0.5f, true}, Case{0.69f, true}, Case{0.9f, false}, Case{1.0f, false}, Case{3.0f, false},
                 Case{40.0f, false}}) {
    PeakLimiter limiter(44100);
    std::vector<float> pcm = Sine(8820, c.amp);
    const std::vector<float> in = pcm;
    limiter.Process(pcm.data(), 8820);
    EXPECT_LT(Peak(pcm), limiter.Ceiling()) << c.amp;
    EXPECT_EQ(pcm == in, c.untouched) << c.amp;
    // Bent, not turned down: loud waves keep their peaks near the ceiling.
    if (!c.untouched) {
      EXPECT_GT(Peak(pcm, 2 * 441), 0.85f) << c.amp;
    }
  }
}

// Over 0 to 50 in steps of 0.001, SoftClip must not fall, must stay at or below Ceiling, must rise
// at most 0.0011 per step and must be odd-symmetric. At Knee it returns its input.
TEST(PeakLimiter, SoftClipIsSmoothAndBounded) {
  PeakLimiter limiter(44100);
  float last = 0;
  for (float x = 0; x < 50; x += 0.001f) {
    const float y = limiter.SoftClip(x);
    ASSERT_GE(y, last) << x;
    ASSERT_LE(y, limiter.Ceiling()) << x;
    ASSERT_LE(y - last, 0.0011f) << x;  // no step: its slope never passes 1
    ASSERT_EQ(limiter.SoftClip(-x), -y) << x;
    last = y;
  }
  EXPECT_EQ(limiter.SoftClip(limiter.Knee()), limiter.Knee());
}

// What the gain does after a burst eight times full scale, in milliseconds of quiet after it.
TEST(PeakLimiter, GainComesBackAfterABurstAndBrokenFramesAreDropped) {
  // 441 frames at 8× full scale pull the gain under 0.2. Then 44 quiet frames, about one
  // millisecond, go through per step. 0.891 is about 1 dB below unity: it must be reached in 80 to
  // 120 ms, and a gain of exactly 1 in 300 to 380 ms.
  PeakLimiter limiter(44100);
  std::vector<float> burst = Sine(441, 8.0f);
  limiter.Process(burst.data(), 441);
  EXPECT_LT(limiter.Gain(), 0.2f);
  int withinOneDb = -1, whole = -1;
  std::vector<float> quiet = Sine(44100, 0.2f);
  for (int ms = 1; ms <= 1000 && whole < 0; ++ms) {
    limiter.Process(quiet.data() + 2 * 44 * ms, 44);
    if (withinOneDb < 0 && limiter.Gain() >= 0.891f) withinOneDb = ms;
    if (limiter.Gain() == 1.0f) whole = ms;
  }
  EXPECT_GE(withinOneDb, 80);
  EXPECT_LE(withinOneDb, 120);
  EXPECT_GE(whole, 300);
  EXPECT_LE(whole, 380);

  // A broken value in either side drops the whole frame and leaves the gain alone.
  struct Case {
    const char* what;
    float left, right;
  } cases[] = {{"NaN left", NAN, 0.5f}, {"NaN right", 0.5f, NAN},  {"infinity left", INFINITY, 0.1f},
               {"infinity right", 0.1f, -INFINITY}, {"both", NAN, INFINITY}};
  // The loop above ends with the gain back at 1. A frame with NaN or infinity on either side must
  // come out as zeros, its neighbours untouched and the gain still 1.
  for (const Case& c : cases) {
    std::vector<float> frames = {0.3f, -0.3f, c.left, c.right, 0.2f, 0.1f};
    limiter.Process(frames.data(), 3);
    EXPECT_EQ(frames, (std::vector<float>{0.3f, -0.3f, 0.0f, 0.0f, 0.2f, 0.1f})) << c.what;
    EXPECT_EQ(limiter.Gain(), 1.0f) << c.what;
  }
}
