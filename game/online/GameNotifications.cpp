/*
 * Schedules and cancels operating-system reminders through the attached back end, keyed by the
 * names in vocab::NotificationNames. SetEnabled is the entry point: it turns the switch on before
 * scheduling, because Schedule does nothing while the switch is off or no back end is attached.
 * The reminder texts come from the localized strings, and the host owns the back end.
 */
#include "game/online/GameNotifications.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/Backends.h"
#include "game/online/LivesRefillSchedule.h"

namespace {
GameNotifications g_notifications;

// The come-back pings fire one day and two days after they are scheduled.
constexpr int kPing1Delay = 86400;
constexpr int kPing2Delay = 172800;

bool ValidKind(int kind) { return kind >= 0 && kind < kNotificationKindCount; }
}  // namespace

GameNotifications* gameNotifications = &g_notifications;

void GameNotifications::SetEnabled(bool on) {
  // Set first, because the Schedule calls below return early while the switch is off.
  enabled = on;
  if (on) {
    if (backend) {
      backend->Register(this);
      backend->RequestPermission([](const std::string&) {});
    }
    SchedulePings();
    if (const LivesRefillSchedule* lives = GetLivesRefillSchedule()) {
      const int32_t untilFull = lives->SecondsUntilLivesFull();
      if (untilFull > 0) Schedule(kNotifyLivesFull, untilFull);
    }
  } else if (backend) {
    // Cancels every name in the table, not only the scheduled ones, and does not check the switch.
    for (const char* name : vocab::NotificationNames) backend->Cancel(name);
  }
}

void GameNotifications::SchedulePings() {
  Schedule(kNotifyPing1, kPing1Delay);
  Schedule(kNotifyPing2, kPing2Delay);
}

void GameNotifications::RequestPermissionOnResume(bool withPings) {
  if (!enabled || !backend) return;
  backend->RequestPermission([](const std::string&) {});
  if (withPings) SchedulePings();
}

void GameNotifications::Schedule(int kind, int delaySeconds) {
  // Checked before the switch, so a bad kind is logged even while notifications are off.
  if (!ValidKind(kind)) {
    LogDebug("notifications: kind %d is not a notification\n", kind);
    return;
  }
  if (!enabled || !backend) return;
  const int64_t due = GetTimeNow() + delaySeconds;
  const std::string name = vocab::NotificationNames[(size_t)kind];
  const std::string text = ToUtf8(GetLocalizedString("notify_" + name));
  const std::string action = ToUtf8(GetLocalizedString("notify_action"));
  backend->Schedule(name, text, action, std::string(), 0, due);
}

void GameNotifications::Cancel(int kind) {
  if (!ValidKind(kind) || !backend) return;
  backend->Cancel(vocab::NotificationNames[(size_t)kind]);
}

Notifications::~Notifications() { delete backend; }

void GameNotifications::Release() {
  if (backend) backend->Release();
}

// Nulled after deleting so that the host's destructor does not delete it a second time.
void GameNotifications::DeleteBackend() {
  delete backend;
  backend = nullptr;
}
