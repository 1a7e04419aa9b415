#include "game/meta/BoosterState.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/model/BoosterKinds.h"
#include "game/core/settings/SavedRange.h"
#include "game/meta/BoosterBalance.h"
#include "game/online/GameNotifications.h"

namespace {

// The notification kind that tells a refill came back; -1 for none.
int ReadyNotification(uint32_t id) {
  const BoosterKind* kind = FindBoosterKind((int)id);
  return kind ? kind->readyNotification : -1;
}

}  // namespace

void BoosterState::CancelReadyNotification() const {
  if (ReadyNotification(id) >= 0 && gameNotifications) gameNotifications->Cancel(ReadyNotification(id));
}

void BoosterState::UseOne() {
  if (count > 0) --count;
  if (count == 0) {
    StartTimer();
  } else {
    StopTimer();
    CancelReadyNotification();
  }
}

void BoosterState::StartTimer() {
  if (!IsTimerRunning()) {
    timer.Update();  // the clock reading may predate the first frame
    timer.time = timer.now;
  }
  if (ReadyNotification(id) < 0 || !gameNotifications) return;
  const int64_t period = BoosterRefillSeconds((int)id);
  if (period <= 0) return;  // nothing comes back by time: no "ready" notice
  const int64_t delay = IsTimerRunning() ? std::clamp<int64_t>(period - Elapsed(), 0, INT32_MAX) : 0;
  gameNotifications->Schedule(ReadyNotification(id), (int)delay);
}

bool BoosterState::UpdateTimer() {
  timer.Update();
  if (!IsTimerRunning()) return false;
  const int64_t period = BoosterRefillSeconds((int)id);
  if (period <= 0) return false;  // no refill period: nothing comes back by time
  if (period - Elapsed() > 0) return false;
  Add(1);
  StopTimer();
  CancelReadyNotification();
  return true;
}

void BoosterState::Add(uint32_t amount) { count = (uint32_t)std::min<uint64_t>((uint64_t)count + amount, UINT32_MAX); }

void BoosterState::Load(BoosterState& record, const ScriptReader& reader, int id) {
  record.id = (uint32_t)id;
  std::vector<int64_t> v;
  const std::string key = "Booster" + std::to_string(id);
  if (!reader.GetInt64List(key, v) || v.empty()) return;
  // Entry by entry: a damaged value never costs the others.
  int64_t count = v[0];
  saved::Clamp("settings.txt", key + " count", count, 0, saved::kMaxCount);
  record.count = (uint32_t)count;
  if (v.size() > 1) record.owned = v[1] != 0;
  if (v.size() > 2) record.unlocked = v[2] != 0;
  if (v.size() > 3) {
    int64_t start = v[3];
    saved::CheckTime("settings.txt", key + " start (refill stopped)", start, 0);
    record.timer.time = start;
  }
}
