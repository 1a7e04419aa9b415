// The sound host and the game's sound tables over a recording back end and in-memory files.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <atomic>
#include <thread>

#include "Engine/Sound/GameSounds.h"
#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Sound/SoundMixer.h"
#include "SoundFixtures.h"
#include "../common/HeldWorker.h"
#include "Platform/Random.h"

namespace {

// Drives the global g_soundHost through a RecordingSoundBackend made by the factory. files serves
// in-memory bytes by name; asked logs each name read and released each name handed back, both in
// order.
struct HostTest : ::testing::Test {
  SoundHost& host = g_soundHost;
  RecordingSoundBackend* backend = nullptr;
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> asked, released;

  void SetUp() override {
    // Every name the table-driven play functions can ask for gets a small file, so loading on
    // demand finds one.
    for (const char* name : {"a.ogg", "b.ogg", "music_menu.ogg", "music_gameplay1.ogg", "tune.MO3"})
      files[name] = {1, 2, 3};
    for (const char* n : FieldSoundNames) files[n] = {1};
    for (const char* n : Match3SoundNames) files[n] = {1};
    for (const char* n : AlchemyLevelSoundNames) files[n] = {1};
    for (const char* n : MapSoundNames) files[n] = {1};
    for (unsigned i = 0; i < 16; ++i) files[ChipSelectSoundName(i)] = {1};
    for (int i = 0; i < 10; ++i) files[ChipMatchJingleName(i)] = {1};
    // The reader returns a pointer into files and sets count, or nullptr for an absent name. Each
    // pointer stays valid only while that entry is unchanged.
    host.SetFiles({[this](const std::string& name, int& count) -> const uint8_t* {
                     asked.push_back(name);
                     auto f = files.find(name);
                     if (f == files.end()) return nullptr;
                     count = (int)f->second.size();
                     return f->second.data();
                   },
                   [this](const std::string& name) { released.push_back(name); },
                   {}});
    // The host owns the made back end; backend keeps a raw pointer so tests can read its recorded
    // calls.
    host.SetBackendFactory([this] {
      auto b = std::make_unique<RecordingSoundBackend>();
      backend = b.get();
      return b;
    });
    // g_soundHost outlives each test, so its switches and music handle are reset here instead of
    // carried over.
    host.soundEnabled = true;
    host.musicEnabled = true;
    host.musicHandle = kSoundNone;
    host.CreateBackend();
  }
  // The factory and file callbacks capture this fixture, so both are cleared before the fixture is
  // destroyed.
  void TearDown() override {
    host.Shutdown();
    host.SetBackendFactory(nullptr);
    host.SetFiles({});
  }
  // Returns the handle the host stored for name, or 0 when the load kept nothing.
  uint32_t Load(const std::string& name) {
    host.LoadSound(name);
    return host.samples.count(name) ? host.samples[name] : 0;
  }
  uint32_t LoadMusic(const std::string& name) {
    host.LoadMusic(name);
    return host.musics.count(name) ? host.musics[name] : 0;
  }
  // The sample names the back end was asked to play, in order.
  std::vector<std::string> PlayedNames() {
    // Maps handles back to names. A played handle that no sample owns comes out as an empty name
    // through operator[].
    std::map<uint32_t, std::string> byHandle;
    for (auto& [name, handle] : host.samples) byHandle[handle] = name;
    std::vector<std::string> out;
    for (uint32_t h : backend->Handles("PlaySample")) out.push_back(byHandle[h]);
    return out;
  }
};

// CreateBackend must call Init first and SetVolumes second, and leave the host clock at zero.
TEST_F(HostTest, CreateBackendInitsAndSetsFullVolume) {
  ASSERT_NE(backend, nullptr);
  ASSERT_GE(backend->calls.size(), 2u);
  EXPECT_EQ(backend->calls[0].op, "Init");
  EXPECT_EQ(backend->calls[1].op, "SetVolumes");
  EXPECT_EQ(host.clock, 0.0f);
}

// A second start of the same name at the same clock returns kSoundNone. A different name is not
// blocked, so two back-end plays and two tracked channels remain.
TEST_F(HostTest, OneNameStartsOncePerFrameTwoNamesBoth) {
  Load("a.ogg");
  Load("b.ogg");
  uint32_t first = host.PlaySound("a.ogg");
  EXPECT_TRUE(IsSoundHandle(first));
  EXPECT_EQ(host.PlaySound("a.ogg"), kSoundNone);
  EXPECT_TRUE(IsSoundHandle(host.PlaySound("b.ogg")));
  EXPECT_EQ(backend->Count("PlaySample"), 2);
  EXPECT_EQ(host.playingChannels.size(), 2u);
}

// The guard blocks a repeat until the clock has moved at least 75 ms: 74.9 blocks, while 75.0 and
// 200 pass. lastStart and clock are reset so each case starts fresh.
TEST_F(HostTest, TheGuardIsSeventyFiveMilliseconds) {
  struct Case {
    float step;
    bool plays;
  };
  for (Case c : {Case{74.9f, false}, Case{75.0f, true}, Case{200.0f, true}}) {
    host.lastStart.clear();
    host.clock = 0;
    Load("a.ogg");
    ASSERT_TRUE(IsSoundHandle(host.PlaySound("a.ogg")));
    host.Update(c.step);
    EXPECT_EQ(IsSoundHandle(host.PlaySound("a.ogg")), c.plays) << c.step;
  }
}

// With sound off, PlaySound returns before it records a start or reaches the back end.
TEST_F(HostTest, SoundOffGivesNoneAndRecordsNoStart) {
  Load("a.ogg");
  host.soundEnabled = false;
  EXPECT_EQ(host.PlaySound("a.ogg"), kSoundNone);
  EXPECT_TRUE(host.lastStart.empty());
  EXPECT_EQ(backend->Count("PlaySample"), 0);
}

// Turning sound off stops and forgets the sample channels, while the music keeps playing on the
// back end.
TEST_F(HostTest, SwitchingSoundOffStopsSoundsButNotMusic) {
  Load("a.ogg");
  uint32_t ch = host.PlaySound("a.ogg");
  uint32_t m = LoadMusic("music_menu.ogg");
  host.PlayMusic("music_menu.ogg");
  host.SetSoundEnabled(false);
  EXPECT_FALSE(backend->IsPlaying(ch));
  EXPECT_TRUE(backend->IsPlaying(m));
  EXPECT_TRUE(host.playingChannels.empty());
}

// The back end's failure value may be 0 or kSoundNone. Neither may be kept as a channel or as a
// start time, or the guard would block the retry.
TEST_F(HostTest, FailedPlaysAreNotKept) {
  Load("a.ogg");
  for (uint32_t failure : {0u, kSoundNone}) {
    backend->failPlays = true;
    backend->failValue = failure;
    EXPECT_EQ(host.PlaySound("a.ogg"), kSoundNone);
    EXPECT_TRUE(host.playingChannels.empty());
    EXPECT_FALSE(host.lastStart.count("a.ogg"));  // the guard does not block the retry
  }
  backend->failPlays = false;
  EXPECT_TRUE(IsSoundHandle(host.PlaySound("a.ogg")));
}

// A second Load of a loaded name reads nothing. The .MO3 name is loaded as a module. Each file
// read is released after loading.
TEST_F(HostTest, FilesAreReadOnceAndReleased) {
  Load("a.ogg");
  Load("a.ogg");
  LoadMusic("music_menu.ogg");
  LoadMusic("tune.MO3");
  EXPECT_EQ(asked, (std::vector<std::string>{"a.ogg", "music_menu.ogg", "tune.MO3"}));
  EXPECT_TRUE(backend->lastLoadWasModule);
  // Streams keep their own copy, so the store's copy goes for every kind.
  EXPECT_EQ(released, asked);
}

// Missing files leave no entry and release nothing. PlaySound never loads on demand. After
// Shutdown, loads, plays, updates and pauses must do nothing without a back end.
TEST_F(HostTest, MissingFilesAndNoBackendAreSilent) {
  host.LoadSound("nothing.ogg");
  host.LoadMusic("nothing.ogg");
  EXPECT_TRUE(host.samples.empty());
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(host.PlaySound("nothing.ogg"), kSoundNone);
  EXPECT_EQ(host.PlaySound("a.ogg"), kSoundNone);  // never loaded: not loaded here
  host.Shutdown();
  host.LoadSound("a.ogg");
  EXPECT_EQ(host.PlaySound("a.ogg"), kSoundNone);
  host.PlayMusic("music_menu.ogg");
  host.Update(16);
  host.PauseAll();
}

// Update removes channels the back end reports finished and adds the step to clock.
TEST_F(HostTest, FinishedChannelsAreForgotten) {
  Load("a.ogg");
  Load("b.ogg");
  uint32_t a = host.PlaySound("a.ogg");
  uint32_t b = host.PlaySound("b.ogg");
  backend->Finish(a);
  host.Update(16);
  EXPECT_EQ(host.playingChannels, std::vector<uint32_t>{b});
  EXPECT_EQ(host.clock, 16.0f);
}

// Playing the current music again does not reach the back end. Another name stops the old one
// first, then plays the new one. An unknown name keeps the current channel.
TEST_F(HostTest, MusicAlreadyPlayingIsNotRestartedAnotherStopsTheOldFirst) {
  uint32_t menu = LoadMusic("music_menu.ogg");
  uint32_t game = LoadMusic("music_gameplay1.ogg");
  host.PlayMusic("music_menu.ogg");
  host.PlayMusic("music_menu.ogg");
  EXPECT_EQ(backend->Count("PlayMusic"), 1);
  host.PlayMusic("music_gameplay1.ogg");
  EXPECT_EQ(backend->Handles("StopMusic"), std::vector<uint32_t>{menu});
  EXPECT_EQ(backend->Handles("PlayMusic"), (std::vector<uint32_t>{menu, game}));
  EXPECT_EQ(host.musicChannel, game);
  host.PlayMusic("not_loaded.ogg");
  EXPECT_EQ(host.musicChannel, game);
}

// Turning music off clears musicChannel. A choice made while off is stored, not played, and
// turning music on plays it. The second off/on cycle plays it again from the start, for a third
// PlayMusic in all.
TEST_F(HostTest, MusicOffAndOnRestartsTheLastChosenMusic) {
  LoadMusic("music_menu.ogg");
  uint32_t game = LoadMusic("music_gameplay1.ogg");
  host.PlayMusic("music_menu.ogg");
  host.SetMusicEnabled(false);
  EXPECT_EQ(host.musicChannel, kSoundNone);
  host.PlayMusic("music_gameplay1.ogg");  // chosen while off: remembered, not played
  EXPECT_EQ(backend->Count("PlayMusic"), 1);
  host.SetMusicEnabled(true);
  EXPECT_EQ(backend->Handles("PlayMusic").back(), game);
  EXPECT_EQ(host.musicChannel, game);
  host.SetMusicEnabled(false);
  host.SetMusicEnabled(true);  // again from the start
  EXPECT_EQ(backend->Count("PlayMusic"), 3);
}

// 37 steps of 66 ms reach 2442, short of 2500; one more step of 58 reaches exactly 2500, which is
// enough. The queued name is loaded when it starts, so musics has it afterwards.
TEST_F(HostTest, QueuedMusicStartsWhenTheStepsReachTheDelay) {
  host.QueueMusic("music_menu.ogg", 2500);
  for (int i = 0; i < 37; ++i) host.Update(66);  // 2442 ms
  EXPECT_EQ(backend->Count("PlayMusic"), 0);
  host.Update(58);  // exactly 2500
  EXPECT_EQ(backend->Count("PlayMusic"), 1);
  EXPECT_TRUE(host.pendingMusicName.empty());
  EXPECT_EQ(host.musicChannel, host.musics["music_menu.ogg"]);
}

// The direct PlayMusic cancels the queue, so the queued name is never even loaded.
TEST_F(HostTest, AnEarlierPlayMusicCancelsTheQueuedOne) {
  LoadMusic("music_gameplay1.ogg");
  host.QueueMusic("music_menu.ogg", 2500);
  host.PlayMusic("music_gameplay1.ogg");
  for (int i = 0; i < 50; ++i) host.Update(66);
  EXPECT_EQ(backend->Count("PlayMusic"), 1);
  EXPECT_FALSE(host.musics.count("music_menu.ogg"));
}

// A delay of 0 still waits for the next Update. A name that was never loaded is dropped when it
// comes due, so only b.ogg is left waiting after the first Update.
TEST_F(HostTest, DelayedSoundsPlayOnTheUpdateTheirDelayRunsOut) {
  Load("a.ogg");
  Load("b.ogg");
  host.QueueSound("a.ogg", 0);
  host.QueueSound("b.ogg", 100);
  host.QueueSound("never_loaded.ogg", 0);  // the delayed path does not load
  EXPECT_EQ(backend->Count("PlaySample"), 0);
  host.Update(16);
  EXPECT_EQ(PlayedNames(), std::vector<std::string>{"a.ogg"});
  EXPECT_EQ(host.delayedSounds.size(), 1u);
  // After these five steps the elapsed time is 96 ms, still short of b.ogg's 100.
  for (int i = 0; i < 5; ++i) host.Update(16);
  EXPECT_EQ(PlayedNames(), std::vector<std::string>{"a.ogg"});
  host.Update(16);  // 96 + 16 >= 100
  EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"a.ogg", "b.ogg"}));
  EXPECT_TRUE(host.delayedSounds.empty());
}

// FreeAllMusic must stop the playing music as well as free it, and each kind must be freed with
// its own back-end call. Shutdown then leaves no back end.
TEST_F(HostTest, ShutdownFreesWithTheRightOperationAndDropsTheBackend) {
  uint32_t s = Load("a.ogg");
  uint32_t m = LoadMusic("music_menu.ogg");
  host.PlayMusic("music_menu.ogg");
  RecordingSoundBackend* seen = backend;
  host.FreeAllMusic();
  EXPECT_EQ(seen->Handles("FreeMusic"), std::vector<uint32_t>{m});
  EXPECT_EQ(seen->Handles("StopMusic"), std::vector<uint32_t>{m});
  host.FreeAllSounds();
  EXPECT_EQ(seen->Handles("FreeSample"), std::vector<uint32_t>{s});
  host.Shutdown();
  EXPECT_EQ(host.Backend(), nullptr);
}

// ---- The game's tables -------------------------------------------------------------------

TEST_F(HostTest, ChipSelectNamesAreCappedAtFifteen) {
  struct Case {
    unsigned n;
    const char* name;
  };
  // Any step above 15, up to the largest unsigned value, maps to step 15.
  for (Case c : {Case{0, "chip_select0.ogg"}, Case{3, "chip_select3.ogg"}, Case{15, "chip_select15.ogg"},
                 Case{16, "chip_select15.ogg"}, Case{40, "chip_select15.ogg"}, Case{0xFFFFFFFFu, "chip_select15.ogg"}})
    EXPECT_EQ(ChipSelectSoundName(c.n), c.name) << c.n;
  // The table play loads chip_select15.ogg on demand and plays it.
  PlayChipSelectSound(40);
  EXPECT_EQ(PlayedNames(), std::vector<std::string>{"chip_select15.ogg"});
}

// A colour's set plays its own step; a set the data lacks plays the plain one.
TEST_F(HostTest, ChipSelectSetsPlayTheirOwnStepElseThePlainOne) {
  // Only the red set is given files; pearl has none.
  for (unsigned i = 0; i < 16; ++i) files[ChipSelectSoundName("red", i)] = {1};
  EXPECT_EQ(ChipSelectSoundName("red", 40), "chip_select_red15.ogg");
  EXPECT_EQ(ChipSelectSoundName("", 3), "chip_select3.ogg");
  PlayChipSelectSound("red", 3);
  // Pearl has no files, so step 4 of the plain set plays; an empty colour also means the plain
  // set.
  PlayChipSelectSound("pearl", 4);
  PlayChipSelectSound("", 5);
  EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"chip_select_red3.ogg", "chip_select4.ogg", "chip_select5.ogg"}));
}

// A fixed seed makes the 200 random choices repeat from run to run. Each match sound must differ
// from the one before. Odd calls must add the jingle for i % 6 as a second play. Over the run only
// the three chip_match sounds may be chosen.
TEST_F(HostTest, ChipMatchSoundsNeverRepeatAndAddTheJingle) {
  GameSrand(12345);
  std::string previous;
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    size_t before = backend->Handles("PlaySample").size();
    PlayChipMatchSound(i % 6, i % 2 == 1);
    std::vector<std::string> played = PlayedNames();
    // Keeps only the plays this call started.
    std::vector<std::string> now(played.begin() + (ptrdiff_t)before, played.end());
    ASSERT_EQ(now.size(), i % 2 == 1 ? 2u : 1u) << i;
    EXPECT_NE(now[0], previous) << i;
    if (i % 2 == 1) {
      EXPECT_EQ(now[1], ChipMatchJingleName(i % 6));
    }
    previous = now[0];
    seen.insert(now[0]);
    // Moves the clock 100 ms, past the 75 ms repeat guard, so the guard never blocks a play here.
    host.Update(100);  // past the guard
  }
  EXPECT_EQ(seen, (std::set<std::string>{"chip_match1.ogg", "chip_match2.ogg", "chip_match3.ogg"}));
}

// Each table loads its file on the first play and plays the name shown for that index. The first
// index past each table is 24, 13, 7, 3 and 5, and it must read no file, just as -1 must not.
TEST_F(HostTest, TablePlaysLoadOnDemandAndIgnoreBadIndices) {
  PlayFieldSound(0);
  host.Update(100);
  PlayMatch3Sound(12);
  PlayAlchemyLevelSound(6);
  PlayMapSound(2);
  PlayActionSound(0);
  PlayActionSound(4);
  EXPECT_EQ(PlayedNames(), (std::vector<std::string>{"click.ogg", "m3_level_failed.ogg", "alch_congratulation_stop.ogg",
                                                      "map_interscene_fx2.ogg", "action_shuffle_field.ogg",
                                                      "action_set_wildcard.ogg"}));
  size_t before = asked.size();
  for (int bad : {-1, 24, 1000}) PlayFieldSound(bad);
  for (int bad : {-1, 13}) PlayMatch3Sound(bad);
  for (int bad : {-1, 7}) PlayAlchemyLevelSound(bad);
  for (int bad : {-1, 3}) PlayMapSound(bad);
  for (int bad : {-1, 5}) PlayActionSound(bad);
  EXPECT_EQ(asked.size(), before);
}

// The missing file and the empty name are skipped without playing; only the two present files are
// loaded.
TEST_F(HostTest, PreloadLoadsWithoutPlaying) {
  PreloadSounds({"click.ogg", "chip_match1.ogg", "missing.ogg", ""});
  EXPECT_EQ(host.samples.size(), 2u);
  EXPECT_EQ(backend->Count("PlaySample"), 0);
}

}  // namespace

// A prefetched sound or music is read at once and decoded on the background worker, where the back
// end allows it: an Update takes it in once done, or the LoadSound that asks for it first does
// (without reading or decoding it again); one still on its way at the end goes with the rest. A
// back end that loads only on the caller's thread loads it at once.
TEST_F(HostTest, PrefetchedSoundsDecodeOnTheWorker) {
  // With the recording back end the prefetch loads at once, so nothing is left pending.
  host.PrefetchSound("a.ogg");
  EXPECT_EQ(backend->Count("LoadSample"), 1);
  EXPECT_TRUE(host.HasSound("a.ogg"));
  EXPECT_EQ(host.PendingPrefetches(), 0u);

  // Changes to a SoundMixer back end, which decodes Ogg, for the worker path.
  host.Shutdown();
  SoundMixer* mixer = nullptr;
  host.SetBackendFactory([&mixer] {
    auto m = std::make_unique<SoundMixer>();
    mixer = m.get();
    return m;
  });
  host.CreateBackend();
  files["tone.ogg"] = MakeOggTone(4410);
  files["tune.ogg"] = MakeOggTone(4410);
  files["tone2.ogg"] = MakeOggTone(2205);
  asked.clear();
  host.PrefetchSound("tone.ogg");
  // A second prefetch of a name already on its way reads nothing more, so asked has tone.ogg once.
  host.PrefetchSound("tone.ogg");  // once on its way
  host.PrefetchMusic("tune.ogg");
  EXPECT_EQ(asked, (std::vector<std::string>{"tone.ogg", "tune.ogg"}));
  EXPECT_EQ(host.PendingPrefetches(), 2u);
  // Update takes finished decodes in; this polls until both are in.
  while (host.PendingPrefetches() > 0) {
    host.Update(16);
    std::this_thread::yield();
  }
  ASSERT_TRUE(host.HasSound("tone.ogg"));
  // 4410 frames comes out as 4410, so the sample was taken in whole.
  EXPECT_EQ(mixer->SampleFrames(host.samples["tone.ogg"]), 4410u);
  EXPECT_EQ(host.musics.count("tune.ogg"), 1u);

  asked.clear();
  host.PrefetchSound("tone2.ogg");
  // LoadSound takes the prefetch that is already on its way: the file is read once and nothing is
  // still decoding after.
  host.LoadSound("tone2.ogg");
  ASSERT_TRUE(host.HasSound("tone2.ogg"));
  EXPECT_EQ(mixer->SampleFrames(host.samples["tone2.ogg"]), 2205u);
  EXPECT_EQ(asked, (std::vector<std::string>{"tone2.ogg"}));
  EXPECT_FALSE(host.Decoding("tone2.ogg"));

  // b.ogg holds three bytes that do not decode. Shutdown with it still on its way leaves nothing
  // pending and no sample kept.
  host.PrefetchSound("b.ogg");  // not an Ogg file: nothing is kept
  host.Shutdown();
  EXPECT_EQ(host.PendingPrefetches(), 0u);
  EXPECT_FALSE(host.HasSound("b.ogg"));
}

// A sound played before it is loaded is decoded on the worker, never by the caller, and starts
// with the Update that takes it in; one that comes in more than kLatePlayMs after it was asked for
// is kept but not played. Asking again while it waits starts it once; a stop drops what waits.
TEST_F(HostTest, SoundsNotLoadedYetPlayOnceTheWorkerHasThem) {
  host.Shutdown();
  host.SetBackendFactory([] { return std::make_unique<SoundMixer>(); });
  host.CreateBackend();
  for (const char* name : {"late.ogg", "soon.ogg", "dropped.ogg"}) files[name] = MakeOggTone(2205);
  // Steps with 0 ms, so the wait itself never moves the clock toward kLatePlayMs.
  auto drain = [&] {
    while (host.WaitingPlays() > 0 || host.PendingPrefetches() > 0) {
      host.Update(0);
      std::this_thread::yield();
    }
  };

  // While blocker is held, no Update takes the waiting sound in; after Release, the drain does.
  auto blocker = std::make_unique<HeldWorker>();
  host.PlayWhenReady("late.ogg");
  EXPECT_FALSE(host.HasSound("late.ogg"));
  EXPECT_EQ(host.WaitingPlays(), 1u);
  host.Update(16);
  // The clock is now 16 ms past kLatePlayMs since the request, so late.ogg comes in too late to
  // start.
  host.Update(SoundHost::kLatePlayMs);
  EXPECT_EQ(host.WaitingPlays(), 1u);
  EXPECT_TRUE(host.playingChannels.empty());
  blocker->Release();
  drain();
  EXPECT_TRUE(host.HasSound("late.ogg"));
  EXPECT_TRUE(host.playingChannels.empty());

  blocker = std::make_unique<HeldWorker>();
  host.PlayWhenReady("soon.ogg");
  // A second request while the first waits adds no second start: only one channel after the drain.
  host.PlayWhenReady("soon.ogg");
  host.Update(16);
  blocker->Release();
  drain();
  EXPECT_EQ(host.playingChannels.size(), 1u);
  EXPECT_EQ(host.lastStart.count("soon.ogg"), 1u);
  host.PlayWhenReady("soon.ogg");  // loaded: at once, within the repeat guard's rule
  // The call just before came at the same clock as the start and was blocked by the guard; 100 ms
  // passes the guard, so the next call starts a second channel.
  host.Update(100);
  host.PlayWhenReady("soon.ogg");
  EXPECT_EQ(host.playingChannels.size(), 2u);

  blocker = std::make_unique<HeldWorker>();
  host.PlayWhenReady("dropped.ogg");
  // A name with no file is not queued, so only dropped.ogg waits.
  host.PlayWhenReady("missing.ogg");  // no file: nothing waits
  EXPECT_EQ(host.WaitingPlays(), 1u);
  // Stopping all sounds drops the waiting play; the decode still finishes and the sample is kept
  // unplayed.
  host.StopAllSounds();
  blocker->Release();
  drain();
  EXPECT_TRUE(host.HasSound("dropped.ogg"));
  EXPECT_TRUE(host.playingChannels.empty());

  // With sound off, PlayWhenReady neither queues a play nor starts a prefetch.
  host.SetSoundEnabled(false);
  host.PlayWhenReady("a.ogg");
  EXPECT_EQ(host.WaitingPlays(), 0u);
  EXPECT_EQ(host.PendingPrefetches(), 0u);
}

// A colour's own chip-select step is chosen when its file is there, loaded or not.
TEST_F(HostTest, HasFileAsksTheFilesWithoutKeepingThem) {
  // HasFile reads through the file callback and releases at once; nothing enters samples. A
  // missing name has nothing to release.
  files["chip_select_red2.ogg"] = {1};
  asked.clear();
  EXPECT_TRUE(host.HasFile("chip_select_red2.ogg"));
  EXPECT_FALSE(host.HasFile("chip_select_pearl2.ogg"));
  EXPECT_EQ(released, std::vector<std::string>{"chip_select_red2.ogg"});
  EXPECT_FALSE(host.HasSound("chip_select_red2.ogg"));
}
