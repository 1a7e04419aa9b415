#pragma once
// Local notifications: reminders the operating system shows while the game is closed (lives
// full, a booster back, two come-back pings). The host keeps the player's switch and hands every
// request to the attached platform back end; with none attached it only keeps the switch.
#include <cstdint>

class NotificationBackend;

// The engine's notification host.
class Notifications {
 public:
  virtual ~Notifications();
  virtual void SetEnabled(bool on) { enabled = on; }
  virtual void OnSuspend() {}

  bool enabled = false;
  NotificationBackend* backend = nullptr;  // owned; none in this game
};

// Kinds, by their index in vocab::NotificationNames.
enum NotificationKind : int {
  kNotifyLivesFull = 0,
  kNotifyPing1 = 1,
  kNotifyPing2 = 2,
  kNotifyBoosterFirst = 7,  // booster id + 4 for ids 3 to 7
  kNotificationKindCount = 12,
};

class GameNotifications : public Notifications {
 public:
  // On: registers, asks permission, schedules both pings and, while lives are missing,
  // "lives_full". Off: cancels every notification name.
  void SetEnabled(bool on) override;
  // Hands the kind's texts and due time (now + delay) to the back end while enabled. A kind
  // outside the table is ignored with a log line.
  void Schedule(int kind, int delaySeconds);
  // Cancels one kind at the back end, whatever the switch.
  void Cancel(int kind);
  // The two come-back pings (the map and the booster choice schedule them when resumed).
  void SchedulePings();
  // A scene that asks again when resumed (the level end, the map, the booster choice): while
  // enabled, with a back end, asks permission, then schedules the pings when asked to.
  void RequestPermissionOnResume(bool withPings);
  // Shut-down: the back end lets go of the platform.
  void Release();
  // Exit: the back end is deleted.
  void DeleteBackend();
};
extern GameNotifications* gameNotifications;
