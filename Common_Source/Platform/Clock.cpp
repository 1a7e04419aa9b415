/*
 * Reads the wall clock through one point: a source installed with SetClockSource replaces
 * clock_gettime, and every other reading (seconds, milliseconds, both GetTimeOfDay forms) goes
 * through GetTimeOfDay(TimeOfDay&).
 */
#include "Platform/Clock.h"

#include <ctime>

namespace {
std::function<TimeOfDay()> g_source;
}

void GetTimeOfDay(TimeOfDay& out) {
  if (g_source) {
    out = g_source();
    return;
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  out = TimeOfDayFromSystem(ts.tv_sec, ts.tv_nsec);
}

TimeOfDay TimeOfDayFromSystem(int64_t seconds, int64_t nanoseconds) {
  // Truncated to whole milliseconds: 123456789 ns becomes 123000 µs.
  return TimeOfDay{seconds, nanoseconds / 1000000 * 1000};
}

TimeOfDay GetTimeOfDay() {
  TimeOfDay t;
  GetTimeOfDay(t);
  return t;
}

int64_t GetTimeNow() { return GetTimeOfDay().seconds; }

int64_t ClockMilliseconds() {
  const TimeOfDay t = GetTimeOfDay();
  return t.seconds * 1000 + t.microseconds / 1000;
}

void SetClockSource(std::function<TimeOfDay()> source) { g_source = std::move(source); }

LocalTime ToLocalTime(int64_t seconds) {
  // tzset first, so a changed TZ is honoured; localtime_r need not do it itself.
  tzset();
  time_t t = (time_t)seconds;
  tm parts{};
  localtime_r(&t, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     parts.tm_wday, parts.tm_yday};
}
