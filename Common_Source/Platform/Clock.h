#pragma once
#include <cstdint>
#include <functional>

// The game's one settable clock. Every reading of the wall clock goes through here.
struct TimeOfDay {
  int64_t seconds = 0;       // since 1970
  int64_t microseconds = 0;  // 0..999999
};

// Millisecond resolution: microseconds are always whole milliseconds x 1000.
void GetTimeOfDay(TimeOfDay& out);
TimeOfDay GetTimeOfDay();
// Seconds since 1970 (what `time` gives).
int64_t GetTimeNow();
// Milliseconds since 1970.
int64_t ClockMilliseconds();

// A system-clock reading (seconds and nanoseconds since 1970) as the clock reports it.
TimeOfDay TimeOfDayFromSystem(int64_t seconds, int64_t nanoseconds);

// Tests replace the clock; nullptr restores the system clock.
void SetClockSource(std::function<TimeOfDay()> source);

// Local time of a timestamp, honouring TZ.
struct LocalTime {
  int year, month, day, hour, minute, second, weekday, yearday;
};
LocalTime ToLocalTime(int64_t seconds);
