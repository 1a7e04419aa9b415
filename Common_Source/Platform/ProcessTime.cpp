#include "Platform/ProcessTime.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Field 22 of /proc/self/stat: the start time in clock ticks since boot; -1 when unreadable.
long long StartTicks() {
  FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char buf[1024];
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // The command name (field 2) may hold blanks and parentheses: count from its last ')'.
  const char* p = std::strrchr(buf, ')');
  if (!p) return -1;
  for (int field = 2; field < 22; ++field) {
    p = std::strchr(p + 1, ' ');
    if (!p) return -1;
  }
  return std::strtoll(p + 1, nullptr, 10);
}
}  // namespace

double MillisecondsSinceProcessStart() {
  static const long long startTicks = StartTicks();
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (startTicks < 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
  const double nowMs = (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
  return nowMs - (double)startTicks * 1000.0 / (double)ticksPerSecond;
}

double ThreadCpuMilliseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}
