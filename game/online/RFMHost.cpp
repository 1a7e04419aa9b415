#include "game/online/RFMHost.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SavedRange.h"

RFMHost rfmHost;
namespace {
// A failed save is made again from the game's record, which lives as long as the game.
const bool g_rfmSaveMade = RegisterSaveMaker(RFMHost::RFMFileName, [] { return rfmHost.BuildText(); });
}  // namespace

namespace {
constexpr int64_t kLastSecondOfYear9999 = 253402300799;

// After 1970 and never past the year 9999; a time ahead of now (the clock set back) reads as now.
bool UsableTime(const char* key, int64_t& t) {
  if (t <= 0 || t > kLastSecondOfYear9999) return false;
  saved::CheckTime(RFMHost::RFMFileName, key, t);
  return true;
}

std::string Int64List(const std::vector<int64_t>& list) {
  if (list.empty()) return "{ }";
  std::string out = "{ ";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(list[i]);
  }
  return out + " }";
}
}  // namespace

void RFMHost::LoadText(const std::string& text) {
  ScriptReader reader(text);
  reader.GetInt("PlayingDay", PlayingDay);
  saved::Clamp(RFMFileName, "PlayingDay", PlayingDay);
  std::vector<int64_t> activations, times;
  std::vector<float> values;
  reader.GetInt64List("Activations", activations);
  for (int64_t t : activations) {
    if (UsableTime("activation time", t))
      Activations.push_back({t});
    else
      LogDebug("%s: activation time %" PRId64 " skipped\n", RFMFileName, t);
  }
  reader.GetInt64List("PaymentTimes", times);
  reader.GetFloatList("PaymentValues", values);
  // Pairs only for indices both lists hold.
  for (size_t i = 0; i < times.size() && i < values.size(); ++i) {
    if (!UsableTime("payment time", times[i])) {
      LogDebug("%s: payment time %" PRId64 " skipped\n", RFMFileName, times[i]);
      continue;
    }
    // A NaN would break the ordering the sort relies on.
    if (!std::isfinite(values[i]) || values[i] < 0 || values[i] > (float)saved::kMaxCount) {
      LogDebug("%s: payment value %f skipped\n", RFMFileName, (double)values[i]);
      continue;
    }
    Payments.push_back({times[i], values[i]});
  }
}

void RFMHost::Load() {
  // The activations added before the load stay; a damaged file comes back from its last good save.
  const int32_t day = PlayingDay;
  const std::vector<Activation> activations = Activations;
  const std::vector<Payment> payments = Payments;
  SaveLoadOptions options;
  options.fillMissing = true;
  // A load that mended the file saves what it read (or the defaults) at once.
  options.save = [this] { WriteSaveText(RFMFileName, BuildText()); };
  LoadSave(
      RFMFileName,
      [&](const std::string& text, std::string& why) {
        PlayingDay = day;
        Activations = activations;
        Payments = payments;
        if (RefuseDamagedSaveText(text, why)) return TextRead::Damaged;
        LoadText(text);
        return TextRead::Whole;
      },
      options);
  loaded_ = true;
  SortAndDedupe();
  UpdatePlayingDays();
  Save();
}

void RFMHost::SortAndDedupe() {
  std::sort(Activations.begin(), Activations.end(),
            [](const Activation& a, const Activation& b) { return a.time < b.time; });
  std::vector<Activation> kept;
  for (const Activation& a : Activations) {
    // 64-bit difference of two checked times: no overflow.
    if (kept.empty() || std::llabs(a.time - kept.back().time) >= kSameActivationSeconds) kept.push_back(a);
  }
  Activations.swap(kept);

  std::sort(Payments.begin(), Payments.end(), [](const Payment& a, const Payment& b) {
    return a.time != b.time ? a.time < b.time : a.value < b.value;
  });
  std::vector<Payment> unique;
  for (const Payment& p : Payments)
    if (unique.empty() || p.time != unique.back().time || p.value != unique.back().value) unique.push_back(p);
  Payments.swap(unique);
}

void RFMHost::DropOld(int64_t now) {
  size_t drop = 0;
  while (drop < Activations.size() && Activations[drop].time <= now &&
         now - Activations[drop].time >= kWindowSeconds)
    ++drop;
  Activations.erase(Activations.begin(), Activations.begin() + (std::ptrdiff_t)drop);
  for (size_t i = Payments.size(); i-- > 0;)
    if (now - Payments[i].time > kWindowSeconds) Payments.erase(Payments.begin() + (std::ptrdiff_t)i);
}

void RFMHost::UpdatePlayingDays() {
  if (Activations.size() < 2) return;
  // Only the day of the month is compared, as the record has always counted.
  const int previous = ToLocalTime(Activations[Activations.size() - 2].time).day;
  const int last = ToLocalTime(Activations.back().time).day;
  if (previous != last && PlayingDay < INT32_MAX) ++PlayingDay;
}

std::string RFMHost::BuildText() const {
  std::vector<int64_t> activations, times;
  std::vector<float> values;
  for (const Activation& a : Activations) activations.push_back(a.time);
  for (const Payment& p : Payments) {
    times.push_back(p.time);
    values.push_back(p.value);
  }
  ScriptWriter w(0);
  w.WriteEntry("PlayingDay", PlayingDay);
  w.WriteEntry("Activations", Int64List(activations));
  w.WriteEntry("PaymentTimes", Int64List(times));
  w.Key("PaymentValues");
  w.WriteFloatList(values);
  w << "\n";
  return w.Text();
}

void RFMHost::Save() {
  if (!loaded_) {
    LogDebug("%s not loaded in this run: not saved\n", RFMFileName);
    return;
  }
  SortAndDedupe();
  DropOld(GetTimeNow());
  WriteSaveText(RFMFileName, BuildText());
}
