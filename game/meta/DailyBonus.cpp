#include "game/meta/DailyBonus.h"

#include <algorithm>
#include <climits>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/settings/SavedRange.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/loop/Frame.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/online/Statistics.h"

std::vector<DailyBonus> DailyBonuses;

namespace {

constexpr int64_t kDay = 86400;

int64_t LocalDayKey(int64_t seconds) {
  const LocalTime t = ToLocalTime(seconds);
  return (int64_t)t.year * 1000 + t.yearday;
}

int32_t ToInt32(int64_t v) { return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

LevelWithType CurrentLevelKey() {
  LevelWithType level;
  GetLastOpenLevelKey(level);
  return level;
}

}  // namespace

int CompareLocalDays(int64_t a, int64_t b) {
  const int64_t ka = LocalDayKey(a), kb = LocalDayKey(b);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

void RestartDailyBonuses(bool save, bool startTomorrow) {
  DailyBonuses.clear();
  const std::vector<int>& types = gameplayParams.DailyBonusSequenceType;
  const std::vector<int>& amounts = gameplayParams.DailyBonusSequenceNum;
  const int64_t start = GetTimeNow() + (startTomorrow ? kDay : 0);
  for (size_t i = 0; i < types.size(); ++i) {
    DailyBonus day;
    day.type = types[i];
    day.amount = i < amounts.size() ? amounts[i] : 0;  // a short amount list gives nothing
    day.unlockTime = start + kDay * (int64_t)i;
    DailyBonuses.push_back(day);
  }
  dailyCheckCountdown = 0;  // the frame runs the unlock rule next
  if (save) SettingsStore::Save();
}

namespace {
// The unlock rule without its save; true when a day changed.
bool UnlockDue() {
  const int64_t now = GetTimeNow();
  bool changed = false;
  for (DailyBonus& day : DailyBonuses) {
    if (day.state == kDailyBonusLocked && CompareLocalDays(now, day.unlockTime) >= 0) {
      day.state = kDailyBonusClaimable;
      changed = true;
    }
    if (day.state == kDailyBonusClaimable) break;
  }
  return changed;
}
}  // namespace

void UnlockDueDailyBonuses() {
  if (UnlockDue()) SettingsStore::Save();
}

int FirstClaimableDailyBonus() {
  for (size_t i = 0; i < DailyBonuses.size(); ++i)
    if (DailyBonuses[i].state == kDailyBonusClaimable) return (int)i;
  return -1;
}

bool IsDailyBonusAvailable() { return FirstClaimableDailyBonus() >= 0; }

int ClaimDailyBonus() {
  const int i = FirstClaimableDailyBonus();
  if (i < 0) return -1;
  DailyBonus& day = DailyBonuses[i];
  GiveDailyBonusReward(day.type, day.amount);
  day.state = kDailyBonusClaimed;
  if ((size_t)i + 1 == DailyBonuses.size())
    RestartDailyBonuses(true, true);
  else
    RescheduleDailyBonuses(i + 1);
  SettingsStore::Save();
  return i;
}

void RescheduleDailyBonuses(int first) {
  const int64_t now = GetTimeNow();
  first = std::max(first, 0);
  for (size_t i = (size_t)first; i < DailyBonuses.size(); ++i)
    DailyBonuses[i].unlockTime = now + kDay * (int64_t)(i - (size_t)first + 1);
  SettingsStore::Save();
}

void AcknowledgeDailyBonus() {
  for (DailyBonus& day : DailyBonuses) {
    if (day.state != kDailyBonusClaimed) continue;
    day.state = kDailyBonusDone;
    SettingsStore::Save();
    return;
  }
}

int32_t SecondsUntilNextDailyBonus() {
  const int64_t now = GetTimeNow();
  int64_t best = kNoNextDailyBonusSeconds;
  for (const DailyBonus& day : DailyBonuses)
    if (day.state == kDailyBonusLocked) best = std::min(best, day.unlockTime - now);
  return ToInt32(best);
}

bool IsBigRewardDayAvailable() {
  const int i = FirstClaimableDailyBonus();
  return i >= 0 && IsDailyBonusBigRewardDay(i + 1);
}

void GiveDailyBonusReward(int32_t type, int32_t amount) {
  const LevelWithType level = CurrentLevelKey();
  if (type == kDailyBonusLives) {
    // May pass the lives maximum.
    if (amount > 0) {
      Lives = ToInt32((int64_t)Lives + amount);
      statistics.RecordMoneyEarned(kResourceLives, amount);
    }
    GameEventBus::NotifyResourceAdded(kResourceLives, amount, kSourceDailyBonus, level);
  } else if (type == kDailyBonusDiamonds) {
    AddMoney(amount);  // the first balance, counted as earned
    GameEventBus::NotifyResourceAdded(kResourceDiamonds, amount, kSourceDailyBonus, level);
  } else if (type >= kDailyBonusFirstBooster && type <= kDailyBonusLastBooster) {
    // A negative amount would wrap to a huge stock.
    if (amount > 0) boosterHost.Give(type - 1, (uint32_t)amount);
    GameEventBus::NotifyBoosterAdded(type - 1, amount, kSourceDailyBonus, level);
  }
}

void SaveDailyBonuses(ScriptWriter& writer, const char* tag) {
  ScriptWriter block = writer.BeginBlock(tag);
  block.WriteEntry("Number", (int32_t)DailyBonuses.size());
  for (size_t i = 0; i < DailyBonuses.size(); ++i) {
    const DailyBonus& d = DailyBonuses[i];
    block.Key("DailyBonus" + std::to_string(i)) << "{ " << (int64_t)d.type << ", " << (int64_t)d.amount << ", "
                                                 << d.unlockTime << ", " << (int64_t)d.state << " }\n";
  }
  writer.EndBlock(block);
}

namespace {
// After the clock was set back every time of the week lies ahead by the same amount: the week
// moves back as a whole, keeping its days' order and spacing, until no day still to come lies
// further ahead than play could have put it (the k-th at most k days, as a claim or a fresh week
// leaves them). Days out of order, or times no clock reaches, are left to the check of each day.
void MoveWeekBack(const std::vector<size_t>& timed, int64_t now) {
  constexpr int64_t kLatest = 100 * 366 * saved::kDaySeconds;
  int64_t excess = 0, previous = 0, toCome = 0;
  for (size_t i : timed) {
    const int64_t t = DailyBonuses[i].unlockTime;
    if (t <= 0) continue;  // unset, or out of range
    if (t < previous || t - now > kLatest) return;
    previous = t;
    if (DailyBonuses[i].state == kDailyBonusDone) continue;
    excess = std::max(excess, t - (now + ++toCome * saved::kDaySeconds));
  }
  if (excess <= 0) return;
  for (size_t i : timed)
    if (DailyBonuses[i].unlockTime > 0) DailyBonuses[i].unlockTime -= excess;
  const std::string days = "DailyBonus" + std::to_string(timed.front()) +
                           (timed.size() > 1 ? " to DailyBonus" + std::to_string(timed.back()) : std::string());
  saved::Tell("settings.txt", "settings.txt: " + days + " unlock time lie up to " + std::to_string(excess) +
                                  " s further ahead than play puts them (the clock was set back); moved back by as much, in order");
}
}  // namespace

void LoadDailyBonuses(const ScriptReader& reader) {
  const int64_t now = GetTimeNow();
  int32_t number = 0;
  reader.GetInt("Number", number);
  // The stored days stand, also past a sequence the data has since shortened. Only a count past
  // both the data and the days the block holds is damage: it must not make the sequence
  // allocate without bound.
  size_t stored = 0;
  for (const ScriptReader::Var& var : reader.values) {
    if (var.name.rfind("DailyBonus", 0) != 0) continue;
    const std::string digits = var.name.substr(10);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    stored = std::max(stored, (size_t)std::stoul(digits) + 1);
  }
  const int32_t limit = (int32_t)std::max(gameplayParams.DailyBonusSequenceType.size(), stored);
  if (number < 0 || number > limit) {
    LogDebug("settings: daily bonus count %d clamped to %d\n", number, std::clamp(number, 0, limit));
    number = std::clamp(number, 0, limit);
  }
  DailyBonus fresh;
  fresh.unlockTime = now;
  DailyBonuses.resize((size_t)number, fresh);

  std::vector<size_t> timed;  // days whose list holds a time
  for (int32_t i = 0; i < number; ++i) {
    std::vector<int64_t> v;
    if (!reader.GetInt64List("DailyBonus" + std::to_string(i), v) || v.empty()) continue;
    // A short list sets the fields it holds.
    DailyBonus& day = DailyBonuses[(size_t)i];
    day.type = ToInt32(v[0]);
    if (v.size() > 1) {
      day.amount = ToInt32(v[1]);
      saved::Clamp("settings.txt", "DailyBonus" + std::to_string(i) + " amount", day.amount);
    }
    if (v.size() > 2) {
      // Day i of a sequence unlocks i days after its start.
      day.unlockTime = v[2];
      timed.push_back((size_t)i);
    }
    if (v.size() > 3) {
      const int64_t state = v[3];
      day.state = state == kDailyBonusClaimed ? kDailyBonusDone  // an unacknowledged claim counts as done
                  : state >= kDailyBonusLocked && state <= kDailyBonusDone ? (int32_t)state
                                                                           : kDailyBonusLocked;
    }
  }
  MoveWeekBack(timed, now);
  for (size_t i : timed)
    saved::CheckTime("settings.txt", "DailyBonus" + std::to_string(i) + " unlock time", DailyBonuses[i].unlockTime, now,
                     (int64_t)number * saved::kDaySeconds);
}

bool SettleDailyBonusesAfterLoad() {
  const int64_t now = GetTimeNow();
  bool changed = false;
  const bool allDone = std::all_of(DailyBonuses.begin(), DailyBonuses.end(),
                                   [](const DailyBonus& d) { return d.state == kDailyBonusDone; });
  if (!DailyBonuses.empty() && allDone && CompareLocalDays(DailyBonuses.back().unlockTime, now) < 0) {
    RestartDailyBonuses(false, false);
    changed = true;
  }
  return UnlockDue() || changed;
}
