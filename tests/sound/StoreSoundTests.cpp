// The host on the real store and the real recipes, mixing without a device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Engine/Sound/GameSounds.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Sound/SoundMixer.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "OggWriter.h"
#include "Platform/Folders.h"
#include "SoundFixtures.h"
#include "Synth.h"
#include "../common/TestTemp.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets fresh data and save folders holding the scrambled preload list and the rendered
// recipes it needs. The host's backend factory is replaced so the test can reach the mixer and
// render by hand.
struct StoreSoundTest : ::testing::Test {
  std::string root;
  SoundMixer* mixer = nullptr;

  void SetUp() override {
    std::string tmplText = TestTempTemplate("pq_sound_");
    char* tmpl = tmplText.data();
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/save");
    DataFolder() = root + "/data";
    SaveFolder() = root + "/save/";
    const char* src = getenv("PQ_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    std::string preload = ReadFile(std::string(src) + "/data-src/files/sounds/sounds.preload");
    ASSERT_FALSE(preload.empty());
    XorScramble(preload);  // as the data build stores it
    std::ofstream(root + "/data/sounds.preload", std::ios::binary) << preload;
    // Only what this test plays or preloads, to keep it quick.
    for (const char* file : {"effects.recipe", "music.recipe"}) {
      std::vector<SynthRecipe> recipes;
      std::string error;
      ASSERT_TRUE(ParseRecipes(ReadFile(std::string(src) + "/data-src/sounds/" + file), recipes, error));
      for (const SynthRecipe& r : recipes) {
        // The substring search keeps music_menu.ogg and every recipe whose name appears anywhere
        // in the preload text; no other recipe is rendered.
        if (r.name != "music_menu.ogg" && ReadFile(std::string(src) + "/data-src/files/sounds/sounds.preload").find(r.name) == std::string::npos)
          continue;
        std::vector<uint8_t> ogg = EncodeOggVorbis(RenderRecipe(r, 44100), 1, 44100, 0.0f);
        std::ofstream(root + "/data/" + r.name, std::ios::binary).write((const char*)ogg.data(), (std::streamsize)ogg.size());
      }
    }
    // Init runs after the files are written so the store's index includes them.
    GetStore().Init();
    g_soundHost.SetBackendFactory([this] {
      auto m = std::make_unique<SoundMixer>();
      // Keeps a raw pointer to the mixer the host will own so that Mix can drive it; it stays null
      // until the host creates its backend.
      mixer = m.get();
      return std::unique_ptr<SoundHostImpl>(std::move(m));
    });
  }
  void TearDown() override {
    // The host is stopped before its factory is cleared and the temporary folders are removed.
    g_soundHost.Shutdown();
    g_soundHost.SetBackendFactory(nullptr);
    std::filesystem::remove_all(root);
  }
  double Mix(int frames) {
    // Two floats per frame of interleaved stereo; Render fills them and Energy sums their
    // magnitudes.
    std::vector<float> out((size_t)frames * 2);
    mixer->Render(out.data(), frames);
    return Energy(out);
  }
};

TEST_F(StoreSoundTest, StartUpPreloadsAndTheMenuMusicPlays) {
  std::vector<std::string> names;
  ASSERT_TRUE(ReadPreloadedSounds(names));
  StartSoundHost(true, true);
  ASSERT_NE(mixer, nullptr);
  // Expects one loaded sample per name in the preload list.
  EXPECT_EQ(g_soundHost.samples.size(), names.size());
  EXPECT_TRUE(GetStore().Find("click.ogg")->data.empty());  // the store's copy was released

  EXPECT_TRUE(IsSoundHandle(g_soundHost.PlaySound("click.ogg")));
  EXPECT_GT(Mix(2000), 0.0);

  g_soundHost.LoadMusic(MusicNames[0]);
  g_soundHost.PlayMusic(MusicNames[0]);
  EXPECT_TRUE(GetStore().Find(MusicNames[0])->data.empty());  // the stream plays from its own copy
  EXPECT_TRUE(IsSoundHandle(g_soundHost.musicChannel));
  Mix(44100 * 9);  // past the end of the loop
  // After long play, a tenth of a second still carries sound, so the music keeps going instead of
  // ending.
  EXPECT_GT(Mix(4410), 1.0);
  EXPECT_TRUE(mixer->IsPlaying(g_soundHost.musicChannel));
}

TEST_F(StoreSoundTest, SoundOffAtStartUpStillLoads) {
  // Samples load even with sound and music off, but playing returns kSoundNone and music stays
  // silent until it is enabled.
  StartSoundHost(false, false);
  EXPECT_FALSE(g_soundHost.samples.empty());
  EXPECT_EQ(g_soundHost.PlaySound("click.ogg"), kSoundNone);
  g_soundHost.LoadMusic(MusicNames[0]);
  g_soundHost.PlayMusic(MusicNames[0]);
  EXPECT_EQ(g_soundHost.musicChannel, kSoundNone);
  EXPECT_EQ(Mix(4410), 0.0);
  g_soundHost.SetMusicEnabled(true);  // the remembered choice starts now
  EXPECT_GT(Mix(4410), 0.0);
}

TEST_F(StoreSoundTest, MissingPreloadFileIsLoggedAndHarmless) {
  // The file is deleted and the store re-indexed, so the store no longer knows the preload list.
  std::filesystem::remove(root + "/data/sounds.preload");
  GetStore().Init();
  std::vector<std::string> names;
  EXPECT_FALSE(ReadPreloadedSounds(names));
  StartSoundHost(true, true);
  EXPECT_TRUE(g_soundHost.samples.empty());
  PlayFieldSound(0);  // decoded on demand on the worker, played once in
  // The play waits for its decode on another thread. Update delivers finished work and yield gives
  // the worker time, so the loop ends once nothing is waiting.
  while (g_soundHost.WaitingPlays() > 0) {
    g_soundHost.Update(0);
    std::this_thread::yield();
  }
  EXPECT_EQ(g_soundHost.samples.size(), 1u);
  EXPECT_EQ(g_soundHost.playingChannels.size(), 1u);
}

}  // namespace
