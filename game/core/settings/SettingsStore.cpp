/*
 * Holds the game's settings as static members and writes them, followed by each registered part's
 * output, into one text. LoadText reads a text back in a fixed order: the parts' beforeLoad, the
 * top-level entries, each tagged block to its owner, each part's loadFile with the whole text, the
 * range checks, and then afterLoad. LoadFrom wraps this in LoadSave's recovery, resetting to
 * defaults before each text after the first, and saves at once when a part reports a change. The
 * file also spends and adds money across two balances, reporting each change to the money ledger,
 * and decides rating and survey prompts, play-time marks and remote push timers.
 */
#include "game/core/settings/SettingsStore.h"

#include <algorithm>
#include <climits>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/loop/Frame.h"
#include "game/core/settings/MoneyLedger.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SavedRange.h"
#include "game/core/settings/SettingsBlocks.h"

// These starting values match SetDefaults.
bool SettingsStore::Sound = true;
bool SettingsStore::Music = true;
bool SettingsStore::PushNotifications = false;
bool SettingsStore::FullScreen = true;
bool SettingsStore::CustomCursor = true;
bool SettingsStore::FirstLaunch = true;
int64_t SettingsStore::InstallTime = 0;
int64_t SettingsStore::TotalGameTime = 0;
int32_t SettingsStore::RateCount = 0;
int32_t SettingsStore::SurveyCount = 0;
bool SettingsStore::GPGLoginAtStart = true;
int32_t SettingsStore::LightningBonusPower = 1;
int32_t SettingsStore::BombBonusPower = 1;
int32_t SettingsStore::NotificationRequestCounter = 1000;
int32_t SettingsStore::FacebookRequestCounter = 1000;
int32_t SettingsStore::Money[kMoneyCount] = {0, 0, 5, 0, 0, 0, 0};
std::vector<GameTimerAndId> SettingsStore::RemotePushTimers;

namespace {
// Every save of the file, and a failed one made again, is made from the values as they stand.
const bool g_settingsSaveMade = RegisterSaveMaker(SettingsStore::kFileName, [] { return SettingsStore::BuildText(); });

void ResetMoney() {
  std::fill(std::begin(SettingsStore::Money), std::end(SettingsStore::Money), 0);
  // Every balance becomes 0 except the lives slot, which is filled to the maximum given by the
  // gameplay params.
  SettingsStore::Money[kMoneyLives] = gameplayParams.LivesMaxValue;
}

}  // namespace

namespace {

// Rewards (the daily gift, the wheel, friends) add lives past the maximum, a few at a time; a
// count far beyond it is no save the game made.
constexpr int32_t kLivesAboveMaximum = 100;
int32_t MostSavedLives() {
  // The sum is done in 64 bits so a large maximum cannot overflow. Example: a maximum of 5 lives
  // allows up to 105.
  return (int32_t)std::clamp<int64_t>((int64_t)gameplayParams.LivesMaxValue + kLivesAboveMaximum, 0, saved::kMaxCount);
}

void ReadTopLevel(const ScriptReader& r) {
  r.GetBool("Sound", SettingsStore::Sound);
  r.GetBool("Music", SettingsStore::Music);
  r.GetBool("PushNotifications", SettingsStore::PushNotifications);
  r.GetBool("FullScreen", SettingsStore::FullScreen);
  r.GetBool("CustomCursor", SettingsStore::CustomCursor);
  r.GetBool("FirstLaunch", SettingsStore::FirstLaunch);
  r.GetInt64("InstallTime", SettingsStore::InstallTime);
  r.GetInt64("TotalGameTime", SettingsStore::TotalGameTime);
  r.GetInt("RateCount", SettingsStore::RateCount);
  r.GetInt("SurveyCount", SettingsStore::SurveyCount);
  r.GetBool("GPGLoginAtStart", SettingsStore::GPGLoginAtStart);
  r.GetInt("LightningBonusPower", SettingsStore::LightningBonusPower);
  r.GetInt("BombBonusPower", SettingsStore::BombBonusPower);
  r.GetInt("NotificationRequestCounter", SettingsStore::NotificationRequestCounter);
  r.GetInt("FacebookRequestCounter", SettingsStore::FacebookRequestCounter);
}

// What the game itself can have written; see SavedRange.h.
void CheckTopLevel() {
  const char* f = SettingsStore::kFileName;
  // A negative install time resets to now; a time ahead of now reads as now and is not counted.
  saved::CheckTime(f, "InstallTime", SettingsStore::InstallTime, GetTimeNow());
  // TotalGameTime is kept in milliseconds (Update adds the frame step, and marks are minutes times
  // 60000), so the latest time in seconds is multiplied by 1000.
  saved::Clamp(f, "TotalGameTime", SettingsStore::TotalGameTime, 0, saved::LatestTime() * 1000);
  saved::Clamp(f, "LightningBonusPower", SettingsStore::LightningBonusPower);
  saved::Clamp(f, "BombBonusPower", SettingsStore::BombBonusPower);
  // The request counters may be negative, down to minus the count limit.
  saved::Clamp(f, "NotificationRequestCounter", SettingsStore::NotificationRequestCounter, -saved::kMaxCount);
  saved::Clamp(f, "FacebookRequestCounter", SettingsStore::FacebookRequestCounter, -saved::kMaxCount);
  static const char* const kMoneyKeys[kMoneyCount] = {"Money[0] (diamonds)", "Money[1] (diamonds)", "Money[2] (lives)",
                                                      "Money[3]", "Money[4]", "Money[5]", "Money[6]"};
  for (int i = 0; i < kMoneyCount; ++i)
    saved::Clamp(f, kMoneyKeys[i], SettingsStore::Money[i], 0, i == kMoneyLives ? MostSavedLives() : saved::kMaxCount);
}

// The block's owner reads it; a block nobody registered is passed over.
void ReadBlock(const ScriptReader::Var& block, ScriptReader& body) {
  // Every part with a matching tag gets the block. The reader is reused, and SetText gives each
  // part the block's text from its start.
  for (const SettingsBlock& part : SettingsBlocks()) {
    if (part.tag != block.name || !part.loadBlock) continue;
    body.SetText(block.value);
    part.loadBlock(body);
  }
}

}  // namespace

void SettingsStore::SetDefaults() {
  Sound = true;
  Music = true;
  PushNotifications = false;
  FullScreen = true;
  CustomCursor = true;
  FirstLaunch = true;
  InstallTime = 0;
  TotalGameTime = 0;
  RateCount = 0;
  SurveyCount = 0;
  GPGLoginAtStart = true;
  LightningBonusPower = 1;
  BombBonusPower = 1;
  NotificationRequestCounter = 1000;
  FacebookRequestCounter = 1000;
  ResetMoney();
  RemotePushTimers.clear();
}

// Swapping with an empty vector frees the storage as well, where clear would keep the capacity.
void SettingsStore::ReleaseLists() { std::vector<GameTimerAndId>().swap(RemotePushTimers); }

std::string SettingsStore::BuildText() {
  ScriptWriter w(0);
  w.WriteEntry("Sound", Sound);
  w.WriteEntry("Music", Music);
  w.WriteEntry("PushNotifications", PushNotifications);
  w.WriteEntry("FullScreen", FullScreen);
  w.WriteEntry("CustomCursor", CustomCursor);
  w.WriteEntry("FirstLaunch", FirstLaunch);
  w.WriteEntry("InstallTime", InstallTime);
  w.WriteEntry("TotalGameTime", TotalGameTime);
  w.WriteEntry("RateCount", RateCount);
  w.WriteEntry("SurveyCount", SurveyCount);
  w.WriteEntry("GPGLoginAtStart", GPGLoginAtStart);
  w.WriteEntry("LightningBonusPower", LightningBonusPower);
  w.WriteEntry("BombBonusPower", BombBonusPower);
  w.WriteEntry("NotificationRequestCounter", NotificationRequestCounter);
  w.WriteEntry("FacebookRequestCounter", FacebookRequestCounter);

  // Parts write after the top-level entries, in registration order, which fixes the file's layout.
  for (const SettingsBlock& part : SettingsBlocks())
    if (part.save) part.save(w);
  return w.Text();
}

bool SettingsStore::LoadText(const std::string& text) {
  ScriptReader reader(text);
  for (const SettingsBlock& part : SettingsBlocks())
    if (part.beforeLoad) part.beforeLoad();
  ReadTopLevel(reader);

  ScriptReader body;
  while (const ScriptReader::Var* block = reader.NextBlock()) ReadBlock(*block, body);

  ScriptReader whole(text);
  for (const SettingsBlock& part : SettingsBlocks())
    if (part.loadFile) part.loadFile(whole);
  // The checks run after loadFile, so money loaded by MoneyPart in that step is clamped here as
  // well.
  CheckTopLevel();

  // The prompts stay off once the settings are loaded.
  RateCount = -1;
  SurveyCount = -1;

  // Rules that read the whole file run once it is all in; the caller saves what they change.
  bool changed = false;
  for (const SettingsBlock& part : SettingsBlocks())
    if (part.afterLoad && part.afterLoad()) changed = true;
  return changed;
}

SettingsBlock SettingsStore::MoneyPart() {
  SettingsBlock part;
  part.save = [](ScriptWriter& w) { w.WriteEntry("Money", std::vector<int32_t>(std::begin(Money), std::end(Money))); };
  part.loadFile = [](ScriptReader& file) {
    // Resetting first means a missing or short list leaves the remaining slots at their defaults,
    // and any entries past the last slot are ignored.
    ResetMoney();
    std::vector<int32_t> money;
    if (file.GetIntList("Money", money)) {
      const size_t n = std::min(money.size(), (size_t)kMoneyCount);
      std::copy(money.begin(), money.begin() + n, Money);
    }
  };
  return part;
}

SettingsBlock SettingsStore::RemotePushTimerPart() {
  SettingsBlock part;
  part.tag = "<RemotePushTimer>";
  part.save = [](ScriptWriter& w) { SaveRemotePushTimers(w, "<RemotePushTimer>"); };
  // Each block appends one timer, in file order.
  part.loadBlock = [](ScriptReader& body) { LoadRemotePushTimer(body); };
  return part;
}

void SettingsStore::Save() { SaveTo(kFileName); }

void SettingsStore::SaveTo(const std::string& fileName) { SaveOwnedFile(fileName); }

bool SettingsTextIsDamaged(const std::string& text) { return SaveTextIsDamaged(text); }

void SettingsStore::LoadFrom(const std::string& fileName) {
  bool changed = false;
  int reads = 0;
  SaveLoadOptions options;
  options.fillMissing = true;
  options.save = [&] { SaveTo(fileName); };
  // Only tagged parts can be listed, because the list names tags.
  for (const SettingsBlock& part : SettingsBlocks())
    if (part.settledOnce && !part.tag.empty()) options.settledOnce.push_back(part.tag);
  // A file that does not read is recovered from its last good save (SaveFile.h).
  LoadSave(
      fileName,
      [&](const std::string& text, std::string& why) {
        // The first text is read over the current values; each later one (a recovered copy) starts
        // from the defaults.
        if (reads++ > 0) SetDefaults();  // a second text read starts afresh
        if (RefuseDamagedSaveText(text, why)) {
          // A damaged text is still passed through LoadText as an empty text, so every part's
          // hooks, the checks and the prompt reset run on defaults.
          changed = LoadText(std::string());
          return TextRead::Damaged;
        }
        changed = LoadText(text);
        return TextRead::Whole;
      },
      options);
  // What a part settles once its file is read (a prize drawn before the program ended) is saved at once.
  for (const SettingsBlock& part : SettingsBlocks())
    if (part.afterFileLoad && part.afterFileLoad()) changed = true;
  if (changed) SaveTo(fileName);
}

void SettingsStore::ReadDisplayOptions() {
  // Read before the file is loaded (and recovered): when it gives nothing, its last good save
  // chooses the window, as it will give the rest of the settings.
  std::string text;
  const std::string previous = std::string(kFileName) + ".prev";
  const auto reads = [&](const std::string& name) {
    // The file is tried first, then its ".prev" copy. The first one that reads and is not damaged
    // is left in `text`; if neither qualifies, the options keep their values.
    return IsInSaveFolder(name) && ReadSaveText(name, text) && !SaveTextIsDamaged(text);
  };
  if (!reads(kFileName) && !reads(previous)) return;
  ScriptReader reader(text);
  reader.GetBool("FullScreen", FullScreen);
  reader.GetBool("CustomCursor", CustomCursor);
}

void SettingsStore::Update() { Update(frameStep); }

void SettingsStore::Update(float frameStepMs) {
  // While no play time has been counted, the install time follows the current clock.
  if (TotalGameTime == 0) InstallTime = GetTimeNow();
  const int64_t old = TotalGameTime;
  // The step is taken only when positive, is capped at 1e9 ms, and the total saturates at the
  // type's maximum.
  const int64_t step = frameStepMs > 0 ? (int64_t)std::min(frameStepMs, 1e9f) : 0;
  TotalGameTime = old > INT64_MAX - step ? INT64_MAX : old + step;
  // The first mark not yet passed before this frame is checked, and the loop then stops, so at
  // most one mark is broadcast per frame. Example: with a 5-minute mark, going from 299000 ms to
  // 301000 ms broadcasts 300 seconds.
  for (int minutes : gameplayParams.TotalPlayingTimeForAnalyticsEvent) {
    const int64_t mark = (int64_t)minutes * 60000;
    if (old >= mark) continue;
    if (TotalGameTime >= mark)
      GameEventBus::BroadcastPlayTimeMark((int32_t)std::min<int64_t>(mark / 1000, INT32_MAX));
    break;
  }
}

int32_t SpendableDiamonds() {
  // A negative balance counts as 0, and the sum is capped at the int32 maximum.
  const int64_t total = (int64_t)std::max(SettingsStore::Money[kMoneyFirst], 0) + std::max(SettingsStore::Money[kMoneySecond], 0);
  return (int32_t)std::min<int64_t>(total, INT32_MAX);
}

bool SpendMoney(int32_t amount, int32_t& takenFromFirst, int32_t& takenFromSecond) {
  takenFromFirst = takenFromSecond = 0;
  int32_t& first = SettingsStore::Money[kMoneyFirst];
  int32_t& second = SettingsStore::Money[kMoneySecond];
  const int64_t available = (int64_t)std::max(first, 0) + std::max(second, 0);
  // A negative amount or one above both balances fails, with nothing taken and both outputs left
  // at 0.
  if (amount < 0 || amount > available) return false;

  // The first balance is drawn down first. Example: with balances 3 and 10, spending 5 takes 3
  // from the first and 2 from the second.
  takenFromFirst = std::min(amount, std::max(first, 0));
  takenFromSecond = amount - takenFromFirst;
  if (takenFromFirst > 0) {
    first = std::max(first - takenFromFirst, 0);
    if (MoneyLedger* ledger = GetMoneyLedger()) ledger->MoneySpent(kMoneyFirst, takenFromFirst);
  }
  if (takenFromSecond > 0) {
    second = std::max(second - takenFromSecond, 0);
    if (MoneyLedger* ledger = GetMoneyLedger()) ledger->MoneySpent(kMoneySecond, takenFromSecond);
  }
  return true;
}

void AddMoney(int32_t amount) {
  // Amounts of zero or less are ignored; the addition is done in 64 bits and saturates at the
  // int32 maximum.
  if (amount <= 0) return;
  int32_t& first = SettingsStore::Money[kMoneyFirst];
  first = (int32_t)std::min<int64_t>((int64_t)first + amount, INT32_MAX);
  if (MoneyLedger* ledger = GetMoneyLedger()) ledger->MoneyEarned(kMoneyFirst, amount);
}

namespace {

// Levels are ordered by number, and by type when the numbers are equal.
bool Before(const LevelWithType& a, const LevelWithType& b) {
  return a.level != b.level ? a.level < b.level : a.type < b.type;
}

bool ShouldShowPrompt(int32_t count, const LevelWithType& level, const LevelWithType& start,
                      int32_t frequency) {
  // A negative count (set on every load) turns the prompt off; otherwise the prompt shows from the
  // start level onwards, once the count reaches the frequency.
  if (count < 0) return false;
  if (Before(level, start)) return false;
  return count >= frequency;
}

}  // namespace

bool ShouldShowRateScene(const LevelWithType& level) {
  return ShouldShowPrompt(SettingsStore::RateCount, level, gameplayParams.RateGameStartLevel,
                          gameplayParams.RateGameFrequency);
}

bool ShouldShowSurveyScene(const LevelWithType& level) {
  return ShouldShowPrompt(SettingsStore::SurveyCount, level, gameplayParams.SurveyGameStartLevel,
                          gameplayParams.SurveyGameFrequency);
}

void SaveRemotePushTimers(ScriptWriter& writer, const char* tag) {
  for (const GameTimerAndId& timer : SettingsStore::RemotePushTimers) {
    // Each timer gets its own block under `tag`.
    ScriptWriter block = writer.BeginBlock(tag);
    timer.Write(block);
    writer.EndBlock(block);
  }
}

void LoadRemotePushTimer(const ScriptReader& reader) {
  GameTimerAndId timer;
  timer.Read(reader);
  // A negative time becomes 0, and one ahead of now reads as now; the timer is added either way.
  saved::CheckTime(SettingsStore::kFileName, "<RemotePushTimer> Time", timer.time);
  SettingsStore::RemotePushTimers.push_back(timer);
}
