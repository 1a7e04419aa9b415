#pragma once
// The player's persistent options and small state, kept in "settings.txt" in the save folder
// (tagged text, scrambled on disk). The values are plain globals that the game reads and changes
// directly; whoever changes one calls SettingsStore::Save(). Other models keep their own blocks
// in the same file through the parts registered at start-up (SettingsBlocks.h).
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/model/LevelWithType.h"
#include "game/core/settings/GameTimer.h"
#include "game/core/settings/SettingsBlocks.h"

// Positions of the "Money" list.
enum MoneySlot : int {
  kMoneyFirst = 0,   // spent first; rewards are added here
  kMoneySecond = 1,  // spent after the first; nothing adds to it
  kMoneyLives = 2,
  kMoneyCount = 7,   // 3 to 6 are kept counters
};

struct SettingsStore {
  static constexpr const char* kFileName = "settings.txt";

  static bool Sound;
  static bool Music;
  static bool PushNotifications;
  static bool FullScreen;
  static bool CustomCursor;
  static bool FirstLaunch;
  static int64_t InstallTime;    // seconds since 1970 of the first frame ever played
  static int64_t TotalGameTime;  // played milliseconds
  static int32_t RateCount;      // negative: never ask
  static int32_t SurveyCount;    // negative: never ask
  static bool GPGLoginAtStart;
  static int32_t LightningBonusPower;
  static int32_t BombBonusPower;
  static int32_t NotificationRequestCounter;
  static int32_t FacebookRequestCounter;
  static int32_t Money[kMoneyCount];
  static std::vector<GameTimerAndId> RemotePushTimers;

  static void SetDefaults();
  // Saves kFileName, the file the store registered, made from the values as they stand
  // (SaveOwnedFile); SaveTo names it.
  static void Save();
  static void SaveTo(const std::string& fileName);
  static void LoadFrom(const std::string& fileName);
  // Only FullScreen and CustomCursor, for the window before the rest is loaded.
  static void ReadDisplayOptions();

  // Per-frame play time: install time on the first frame, the total, and the play-time marks.
  static void Update();
  static void Update(float frameStepMs);

  // The file text and its reading, apart from the store (tests, tools).
  static std::string BuildText();
  // Saves nothing; true when the rules run after the load changed something worth saving.
  static bool LoadText(const std::string& text);

  // The store's own parts among the registered ones (SettingsBlocks.h): the money list, and the
  // remote push timers.
  static SettingsBlock MoneyPart();
  static SettingsBlock RemotePushTimerPart();

  // Frees list storage at exit.
  static void ReleaseLists();
};

// A settings text that is there but cannot be settings: it holds NUL bytes, or it is not blank
// and yields no entry and no block (a damaged or foreign file).
bool SettingsTextIsDamaged(const std::string& text);

// Takes `amount` from the first balance, then the rest from the second, and counts both parts as
// spent. Refuses (false, nothing changed, both parts 0) a negative amount or one the two
// balances do not cover.
bool SpendMoney(int32_t amount, int32_t& takenFromFirst, int32_t& takenFromSecond);
// Adds to the first balance, saturating.
void AddMoney(int32_t amount);
// The diamonds a purchase can draw on: both balances (a negative one counts as 0), at most the
// 32-bit maximum.
int32_t SpendableDiamonds();

bool ShouldShowRateScene(const LevelWithType& level);
bool ShouldShowSurveyScene(const LevelWithType& level);

class ScriptReader;
class ScriptWriter;
void SaveRemotePushTimers(ScriptWriter& writer, const char* tag);
void LoadRemotePushTimer(const ScriptReader& reader);
