/*
 * Checks numbers read from save files against the ranges the game can write, replaces any value
 * out of range, counts such values per file for the run and logs one line each. Checked is the
 * common path for integer clamps and time checks. It shares a Noted record with NoteValues,
 * TakeNotedValues and EndNotedValues, which are called in that order around reading a file's last
 * good copy and then the file again, so a damaged value can take the copy's value. A Held record,
 * set by HoldLines and ended by DropHeldLines or WriteHeldLines, keeps one file's log lines back
 * during a trial read.
 */
#include "game/core/settings/SavedRange.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/Log.h"

namespace saved {

namespace {
// The per-file tally read by OutOfRangeCount; it is a function-local static, so it exists on first
// use, and nothing here clears it.
std::map<std::string, int>& Counts() {
  static std::map<std::string, int> counts;
  return counts;
}

// The last good save's values while it is noted or taken from.
enum class Phase { None, Noting, Taking };
// In `values`, each key's checks are listed in the order they ran: the value to fall back on and
// whether it may be taken, which is true when it was in range or only ahead of now.
struct Noted {
  Phase phase = Phase::None;
  std::string file, source;
  std::map<std::string, std::vector<std::pair<int64_t, bool>>> values;  // by key, in turn: value read, in range
  // While taking, this holds the next turn for each key, so the nth check of a key meets the nth
  // value noted for it (for example, several timers sharing one key).
  std::map<std::string, size_t> turns;                                   // while taking
};
Noted& Notes() {
  static Noted noted;
  return noted;
}

// Lines are kept only for the file named here; lines about other files go straight to the log.
struct Held {
  std::string file;
  std::vector<std::string> lines;
};
Held& HeldLines() {
  static Held held;
  return held;
}

void Say(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Say(const std::string& file, const char* format, ...) {
  // The line is formatted into a fixed buffer, and vsnprintf cuts off anything past 511
  // characters.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Held& held = HeldLines();
  if (!held.file.empty() && held.file == file)
    held.lines.push_back(line);
  else
    LogDebug("%s", line);
}

// One checked value: `value` as saved, `inRange`, and `readAs` what it reads as otherwise
// (`counts`: out of range, not merely ahead of now). Returns `inRange`.
bool Checked(const std::string& file, const std::string& key, int64_t& value, bool inRange, int64_t readAs,
             bool counts, const char* why) {
  // While noting for this file, every check is recorded and applied silently. While taking, an
  // out-of-range value may be replaced from the notes, otherwise it falls through to the plain
  // path below.
  Noted& noted = Notes();
  if (noted.phase != Phase::None && noted.file == file) {
    if (noted.phase == Phase::Noting) {
      // Example: "Lives" 5 in range is noted as {5, true}; a later taking pass that reads -3 as
      // its first "Lives" check gets 5 back, counted and logged with the source.
      noted.values[key].push_back({inRange ? value : readAs, inRange || !counts});
      if (!inRange) value = readAs;
      return inRange;
    }
    // The turn advances on every check of the key, in range or not, so turns stay aligned with the
    // noting pass.
    const size_t turn = noted.turns[key]++;
    auto it = noted.values.find(key);
    // Only true damage (`counts`) is replaced, and only by a noted entry at the same turn that may
    // be taken; anything else goes to the plain path.
    if (!inRange && counts && it != noted.values.end() && turn < it->second.size() && it->second[turn].second) {
      ++Counts()[file];
      Say(file, "%s: %s %" PRId64 " %s, read from %s as %" PRId64 "\n", file.c_str(), key.c_str(), value, why,
          noted.source.c_str(), it->second[turn].first);
      value = it->second[turn].first;
      return false;
    }
  }
  if (inRange) return true;
  if (counts) ++Counts()[file];
  Say(file, "%s: %s %" PRId64 " %s, read as %" PRId64 "\n", file.c_str(), key.c_str(), value, why, readAs);
  value = readAs;
  return false;
}

}  // namespace

int OutOfRangeCount(const std::string& file) {
  auto it = Counts().find(file);
  return it == Counts().end() ? 0 : it->second;
}

// The cap at half the type's range keeps adding a day from overflowing.
int64_t LatestTime() {
  const int64_t now = GetTimeNow();
  return now > INT64_MAX / 2 ? INT64_MAX / 2 : now + kDaySeconds;
}

bool Clamp(const std::string& file, const std::string& key, int64_t& value, int64_t lo, int64_t hi) {
  const bool in = value >= lo && value <= hi;
  // The value falls back to the nearer bound: with [0, 100], 120 reads as 100 and -5 reads as 0.
  return Checked(file, key, value, in, value < lo ? lo : hi, true, "out of range");
}

bool Clamp(const std::string& file, const std::string& key, int32_t& value, int32_t lo, int32_t hi) {
  int64_t v = value;
  // The value is widened so that one check serves every width; the result lies in [lo, hi], so
  // narrowing it back is exact.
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

namespace {
// The last good save read to note its values: nothing of it is said.
bool Noting(const std::string& file) { return Notes().phase == Phase::Noting && Notes().file == file; }
}  // namespace

// Float values bypass Checked: they are never noted or taken, and while noting they are clamped
// silently and not counted. NaN fails both comparisons and reads as `hi`.
bool Clamp(const std::string& file, const std::string& key, float& value, float lo, float hi) {
  if (value >= lo && value <= hi) return true;
  const float readAs = value < lo ? lo : hi;
  if (!Noting(file)) {
    ++Counts()[file];
    Say(file, "%s: %s %g out of range, read as %g\n", file.c_str(), key.c_str(), (double)value, (double)readAs);
  }
  value = readAs;
  return false;
}

void Refuse(const std::string& file, const std::string& line) {
  // A refusal made while the last good copy is read is neither logged nor counted.
  if (Noting(file)) return;
  ++Counts()[file];
  Say(file, "%s\n", line.c_str());
}

void Tell(const std::string& file, const std::string& line) {
  if (!Noting(file)) Say(file, "%s\n", line.c_str());
}

bool CheckTime(const std::string& file, const std::string& key, int64_t& time, int64_t reset, int64_t ahead) {
  const int64_t now = GetTimeNow();
  // `ahead` is added only when it is positive and both it and now are below a quarter of the
  // range, so the sum cannot overflow.
  const int64_t latest = now + (ahead > 0 && ahead < INT64_MAX / 4 && now < INT64_MAX / 4 ? ahead : 0);
  if (time < 0) return Checked(file, key, time, false, reset, true, "out of range");
  // Ahead of what it may be: the clock was set back since it was saved.
  return Checked(file, key, time, time <= latest, now, false, "is ahead of now (the clock was set back)");
}

void NoteValues(const std::string& file) {
  Noted& noted = Notes();
  // Starting over drops the notes and turns left by any earlier file.
  noted = Noted{};
  noted.phase = Phase::Noting;
  noted.file = file;
}

void TakeNotedValues(const std::string& file, const std::string& source) {
  Noted& noted = Notes();
  // Taking starts only if the notes were made for this same file. Turns restart so that matching
  // begins from each key's first check.
  noted.phase = noted.file == file ? Phase::Taking : Phase::None;
  noted.source = source;
  noted.turns.clear();
}

void EndNotedValues() { Notes() = Noted{}; }

// This replaces any lines still held, along with the file they were held for.
void HoldLines(const std::string& file) { HeldLines() = Held{file, {}}; }

void DropHeldLines() { HeldLines() = Held{}; }

void WriteHeldLines() {
  Held held = std::move(HeldLines());
  // The record is reset before logging, so lines said afterwards go straight to the log.
  HeldLines() = Held{};
  for (const std::string& line : held.lines) LogDebug("%s", line.c_str());
}

}  // namespace saved
