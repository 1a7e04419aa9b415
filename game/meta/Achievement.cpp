/*
 * Reads and writes achievement definitions and progress through the script reader and writer. A
 * steps achievement's stored Value is parsed by hand, so bad or oversized text is logged or
 * clamped instead of failing.
 */
#include "game/meta/Achievement.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/core/settings/SavedRange.h"

void Achievement::ReadDefinition(const ScriptReader& reader) { reader.GetString("Id", Id); }

void StepsAchievement::ReadDefinition(const ScriptReader& reader) {
  Achievement::ReadDefinition(reader);
  reader.GetIntList("Steps", Steps);
}

void StepsAchievement::ReadProgress(const ScriptReader& reader) {
  std::string text;
  if (!reader.GetString("Value", text)) return;
  const size_t first = text.find_first_not_of(" \t");
  // Leading and trailing spaces and tabs are trimmed first; text made only of blanks becomes empty
  // and then reads as 0.
  text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
  int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [at, error] = std::from_chars(begin, end, value);
  // All digits but too large for 64 bits: the value is pushed to the matching extreme, and the
  // clamp below brings it to 0 or kMaxCount.
  if (error == std::errc::result_out_of_range && at == end) {
    value = text[0] == '-' ? INT64_MIN : INT64_MAX;  // a whole number beyond any range: clamped below
  } else if (error != std::errc() || at != end) {
    LogDebug("ap.txt: %s Value '%s' is not a number: read as 0\n", Id.c_str(), text.c_str());
    value = 0;
  }
  saved::Clamp("ap.txt", Id + " Value", value, 0, saved::kMaxCount);
  Value = (int32_t)value;
}

void StepsAchievement::WriteProgress(ScriptWriter& writer) const { writer.WriteEntry("Value", Value); }

void StepsAchievement::SetValue(int64_t proposed) {
  const int64_t last = Steps.empty() ? 0 : Steps.back();
  // With Steps {5, 10}, a proposed 14 gives 10 and -3 gives 0; with no steps every value becomes
  // 0.
  Value = (int32_t)std::max<int64_t>(std::min<int64_t>(proposed, last), 0);
}

void TriggerAchievement::ReadProgress(const ScriptReader& reader) { reader.GetBool("Triggered", Triggered); }

void TriggerAchievement::WriteProgress(ScriptWriter& writer) const { writer.WriteEntry("Triggered", Triggered); }
