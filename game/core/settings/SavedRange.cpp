#include "game/core/settings/SavedRange.h"

#include <cinttypes>
#include <map>

#include "Platform/Clock.h"
#include "Platform/Log.h"

namespace saved {

namespace {
std::map<std::string, int>& Counts() {
  static std::map<std::string, int> counts;
  return counts;
}
void NoteOutOfRange(const std::string& file) { ++Counts()[file]; }
}  // namespace

int OutOfRangeCount(const std::string& file) {
  auto it = Counts().find(file);
  return it == Counts().end() ? 0 : it->second;
}

int64_t LatestTime() {
  const int64_t now = GetTimeNow();
  return now > INT64_MAX / 2 ? INT64_MAX / 2 : now + kDaySeconds;
}

bool Clamp(const std::string& file, const std::string& key, int64_t& value, int64_t lo, int64_t hi) {
  if (value >= lo && value <= hi) return true;
  const int64_t was = value;
  value = value < lo ? lo : hi;
  NoteOutOfRange(file);
  LogDebug("%s: %s %" PRId64 " out of range, read as %" PRId64 "\n", file.c_str(), key.c_str(), was, value);
  return false;
}

bool Clamp(const std::string& file, const std::string& key, int32_t& value, int32_t lo, int32_t hi) {
  int64_t v = value;
  const bool ok = Clamp(file, key, v, lo, hi);
  value = (int32_t)v;
  return ok;
}

bool Clamp(const std::string& file, const std::string& key, uint32_t& value, uint32_t hi) {
  int64_t v = value;
  const bool ok = Clamp(file, key, v, 0, hi);
  value = (uint32_t)v;
  return ok;
}

bool CheckTime(const std::string& file, const std::string& key, int64_t& time, int64_t reset, int64_t ahead) {
  const int64_t latest = LatestTime() + (ahead > 0 && ahead < INT64_MAX / 4 ? ahead : 0);
  if (time >= 0 && time <= latest) return true;
  NoteOutOfRange(file);
  LogDebug("%s: %s %" PRId64 " out of range, read as %" PRId64 "\n", file.c_str(), key.c_str(), time, reset);
  time = reset;
  return false;
}

}  // namespace saved
