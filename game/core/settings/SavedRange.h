#pragma once
// Numbers read from save files are checked against what the game itself can write: times between
// 0 and now, counts and balances within half their type's range, levels within the packs. A value
// out of range is clamped (or reset) with one log line naming the file and key, so hand-edited or
// damaged saves never reach arithmetic that could overflow. A time ahead of now is what every
// saved time looks like after the clock was set back: it reads as now (one log line), and it is
// no damage (not counted as out of range).
#include <cstdint>
#include <string>

namespace saved {

constexpr int32_t kMaxCount = INT32_MAX / 2;
constexpr int64_t kMaxCount64 = INT64_MAX / 2;
constexpr int64_t kDaySeconds = 86400;

// Now plus a day, in seconds since 1970.
int64_t LatestTime();

// A count or balance: clamped into [lo, hi]. True when it was in range.
bool Clamp(const std::string& file, const std::string& key, int32_t& value, int32_t lo = 0, int32_t hi = kMaxCount);
bool Clamp(const std::string& file, const std::string& key, int64_t& value, int64_t lo = 0, int64_t hi = kMaxCount64);
bool Clamp(const std::string& file, const std::string& key, uint32_t& value, uint32_t hi = (uint32_t)kMaxCount);
// A measure (a size, a place): clamped into [lo, hi] as the counts are; never read from the last
// good save.
bool Clamp(const std::string& file, const std::string& key, float& value, float lo, float hi);
// Something `file` may not hold, dropped or read otherwise, that its reader says in `line` (a whole
// log line): said as the values above are, and counted as out of range.
void Refuse(const std::string& file, const std::string& line);
// A whole log line about `file` said as the values above are, not counted (a time ahead of now).
void Tell(const std::string& file, const std::string& line);
// A time (seconds since 1970): 0 (unset) or within [0, now, plus `ahead` seconds for times that
// lie ahead on purpose]. Negative, it becomes `reset` (out of range); ahead of that, it reads as
// now. True when it was in range.
bool CheckTime(const std::string& file, const std::string& key, int64_t& time, int64_t reset = 0,
               int64_t ahead = 0);

// How many values of `file` were out of range in this run (a load compares the count before and
// after reading a text).
int OutOfRangeCount(const std::string& file);

// A value out of range may come from the file's last good save. While that copy is read
// (NoteValues), each value checked for `file` is noted by key and by its turn among the checks of
// that key, silently; while the file itself is read again (TakeNotedValues), a value out of range
// takes the noted one when that was in range, with one log line naming `source`. EndNotedValues
// ends either phase and forgets the notes.
void NoteValues(const std::string& file);
void TakeNotedValues(const std::string& file, const std::string& source);
void EndNotedValues();

// While a text is read on trial, the log lines of its values are held (HoldLines): dropped when it
// is read again, or written out (WriteHeldLines).
void HoldLines(const std::string& file);
void DropHeldLines();
void WriteHeldLines();

}  // namespace saved
