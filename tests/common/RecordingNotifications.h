/*
 * Records each Schedule call's arguments in call order, keeps the names passed to Cancel, and
 * counts Register, Release and permission requests. Tests then inspect these lists to see what the
 * notification host asked for.
 */
#pragma once
// A notification back end that records what the host hands it.
#include <string>
#include <vector>

#include "game/online/Backends.h"

struct RecordingNotificationBackend : NotificationBackend {
  struct Scheduled {
    std::string name, text, action, sound;
    int flag;
    int64_t due;
  };
  std::vector<Scheduled> scheduled;
  std::vector<std::string> cancelled;
  int registered = 0, released = 0, permissions = 0;

  void Register(GameNotifications*) override { ++registered; }
  void Release() override { ++released; }
  void Schedule(const std::string& name, const std::string& text, const std::string& action,
                const std::string& sound, int flag, int64_t due) override {
    scheduled.push_back({name, text, action, sound, flag, due});
  }
  void Cancel(const std::string& name) override { cancelled.push_back(name); }
  void RequestPermission(std::function<void(const std::string&)> completion) override {
    ++permissions;
    // Answers at once, before returning, so the caller's completion runs synchronously.
    completion("granted");
  }
};
