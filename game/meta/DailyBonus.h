#pragma once
// The daily bonus: one reward per local calendar day along the sequence of the gameplay values
// ("DailyBonusSequenceType" / "DailyBonusSequenceNum"), kept as the "<DailyBonuses>" block of
// "settings.txt". At most one day is claimable at a time: unlocking stops at the first claimable
// day, and a claim moves the later days to start tomorrow.
#include <cstdint>
#include <vector>

class ScriptReader;
class ScriptWriter;

enum DailyBonusState : int32_t {
  kDailyBonusLocked = 0,
  kDailyBonusClaimable = 1,
  kDailyBonusClaimed = 2,  // reward given, its animation not yet acknowledged
  kDailyBonusDone = 3,
};

// Reward types; 4 to 8 are the in-game boosters with id type - 1.
enum DailyBonusType : int32_t {
  kDailyBonusLives = 1,
  kDailyBonusDiamonds = 2,
  kDailyBonusFirstBooster = 4,
  kDailyBonusLastBooster = 8,
};

struct DailyBonus {
  int32_t type = 0;
  int32_t amount = 0;
  int64_t unlockTime = 0;  // seconds since 1970; claimable from this time's local calendar day
  int32_t state = kDailyBonusLocked;
};

extern std::vector<DailyBonus> DailyBonuses;

// What is shown as "no locked day left" by the countdown: 356 days.
constexpr int32_t kNoNextDailyBonusSeconds = 30758400;

// -1, 0 or 1 as the local calendar day of `a` is before, on or after that of `b`.
int CompareLocalDays(int64_t a, int64_t b);

// A fresh sequence, day i unlocking i days after today (or tomorrow). Makes the frame run the
// unlock rule on its next tick.
void RestartDailyBonuses(bool save, bool startTomorrow);
// Locked days due today or earlier become claimable, up to the first claimable day. Saves when
// something changed.
void UnlockDueDailyBonuses();
bool IsDailyBonusAvailable();
// Position of the first claimable day, -1 when none.
int FirstClaimableDailyBonus();
// Gives the first claimable day's reward and marks it claimed; the later days move to start
// tomorrow, and the last day's claim starts a new sequence from tomorrow. Saves. Returns the
// claimed position, -1 when nothing was claimable.
int ClaimDailyBonus();
// Day `first` unlocks tomorrow, each later one a day after the one before. Saves.
void RescheduleDailyBonuses(int first);
// The first claimed day becomes done and the settings are saved; nothing when none is claimed.
void AcknowledgeDailyBonus();
// Seconds until the nearest locked day's unlock time; kNoNextDailyBonusSeconds when none.
int32_t SecondsUntilNextDailyBonus();
// A day is claimable and it is a big-reward day.
bool IsBigRewardDayAvailable();
void GiveDailyBonusReward(int32_t type, int32_t amount);

// Writes the open block `tag` with "Number" and one "DailyBonus<i>" list per day.
void SaveDailyBonuses(ScriptWriter& writer, const char* tag);
// Reads the block body: the stored days, however many the data has now. Changes nothing else.
void LoadDailyBonuses(const ScriptReader& reader);
// Once the whole settings file is read: a finished sequence whose last day lies before today
// starts again from today, then the unlock rule runs. Saves nothing; true when the caller should.
bool SettleDailyBonusesAfterLoad();
