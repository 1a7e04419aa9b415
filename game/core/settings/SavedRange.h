#pragma once
// Numbers read from save files are checked against what the game itself can write: times between
// 0 and now plus a day, counts and balances within half their type's range, levels within the
// packs. A value out of range is clamped (or reset) with one log line naming the file and key,
// so hand-edited or damaged saves never reach arithmetic that could overflow.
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
// A time (seconds since 1970): 0 (unset) or within [0, now + a day, plus `ahead` seconds];
// beyond that it becomes `reset`. True when it was in range.
bool CheckTime(const std::string& file, const std::string& key, int64_t& time, int64_t reset = 0,
               int64_t ahead = 0);

// How many values of `file` were out of range in this run (a load compares the count before and
// after reading a text).
int OutOfRangeCount(const std::string& file);

}  // namespace saved
