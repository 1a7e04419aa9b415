/*
 * Tests the notification host against a recording back end, with a fixed clock and a lives refill
 * schedule whose seconds the tests set. Enabling registers, asks permission and schedules two
 * pings, plus a lives-full notice while lives are still refilling. Disabling cancels every
 * notification name. Schedule does nothing while the host is off and refuses kinds outside its
 * range with a log line.
 */
#include "game/online/GameNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/FixedLivesRefillSchedule.h"
#include "../common/RecordingNotifications.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/settings/SettingsStore.h"

namespace {

class Notify : public ::testing::Test {
 protected:
  // With the clock fixed at kNow, every due time can be checked as kNow plus an exact offset.
  void SetUp() override {
    SetClockSource([] { return TimeOfDay{kNow, 0}; });
    SettingsStore::SetDefaults();
    lives.seconds = -3600;  // full
    SetLivesRefillSchedule(&lives);
    ClearLocalizedStrings();
    AddLocalizedStrings(u"notify_ping1 = Come back \u2665\nnotify_action = Play\n");
    // The host takes ownership of the back end; the fixture keeps a raw pointer only to inspect
    // what was recorded.
    backend = new RecordingNotificationBackend;
    host.backend = backend;
  }
  void TearDown() override {
    ClearLocalizedStrings();
    SetClockSource(nullptr);
    SettingsStore::SetDefaults();
    SetLivesRefillSchedule(nullptr);
  }
  // Names come back in the order they were scheduled.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& s : backend->scheduled) names.push_back(s.name);
    return names;
  }

  static constexpr int64_t kNow = 1700000000;
  GameNotifications host;  // owns the back end
  FixedLivesRefillSchedule lives;
  RecordingNotificationBackend* backend = nullptr;
};

TEST_F(Notify, OnSchedulesThePingsAndLivesFull) {
  host.SetEnabled(true);  // lives full: the pings only
  EXPECT_EQ(backend->registered, 1);
  EXPECT_EQ(backend->permissions, 1);
  ASSERT_EQ(Names(), (std::vector<std::string>{"ping1", "ping2"}));
  const auto& ping = backend->scheduled[0];
  // The first ping is due one day (86400 s) after now and the second two days (172800 s) after.
  EXPECT_EQ(ping.due, kNow + 86400);
  EXPECT_EQ(ping.text, "Come back \xe2\x99\xa5");
  EXPECT_EQ(ping.action, "Play");
  EXPECT_EQ(ping.sound, "");
  EXPECT_EQ(ping.flag, 0);
  // 172800 is two days of 86400 seconds.
  EXPECT_EQ(backend->scheduled[1].due, kNow + 172800);
  EXPECT_EQ(backend->scheduled[1].text, "notify_ping2");  // a missing text shows its key

  backend->scheduled.clear();
  // With 4200 seconds of refill left, lives_full is added as a third notice, due at kNow + 4200.
  lives.seconds = 4200;
  host.SetEnabled(true);
  ASSERT_EQ(Names(), (std::vector<std::string>{"ping1", "ping2", "lives_full"}));
  EXPECT_EQ(backend->scheduled[2].due, kNow + 4200);

  backend->scheduled.clear();  // no lives refill to ask: the pings only
  // With no schedule installed, lives_full is left out even though the host is enabled.
  SetLivesRefillSchedule(nullptr);
  host.SetEnabled(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ping1", "ping2"}));
}

// The level end asks only; the map and the booster choice also schedule the pings. Nothing while
// the host is off, whatever the saved setting says.
TEST_F(Notify, AResumedSceneAsksPermissionOnlyWhileEnabled) {
  struct Case {
    bool enabled, withPings;
    int permissions;
    size_t scheduled;
  };
  // Each case resets the recorded state first. The saved setting is set to the opposite of
  // host.enabled to show that the host's flag, not the setting, decides.
  for (const Case c : {Case{true, false, 1, 0}, Case{true, true, 1, 2}, Case{false, true, 0, 0}}) {
    backend->permissions = 0;
    backend->scheduled.clear();
    host.enabled = c.enabled;
    // SettingsStore::PushNotifications is deliberately set against c.enabled here.
    SettingsStore::PushNotifications = !c.enabled;
    host.RequestPermissionOnResume(c.withPings);
    EXPECT_EQ(backend->permissions, c.permissions) << c.enabled << c.withPings;
    EXPECT_EQ(backend->scheduled.size(), c.scheduled) << c.enabled << c.withPings;
  }
}

// Disabling cancels all 12 names, from lives_full first to set_wildcard_ready last, even though
// nothing was scheduled.
TEST_F(Notify, OffCancelsEveryName) {
  host.SetEnabled(false);
  EXPECT_FALSE(host.enabled);
  ASSERT_EQ(backend->cancelled.size(), 12u);
  EXPECT_EQ(backend->cancelled.front(), "lives_full");
  EXPECT_EQ(backend->cancelled.back(), "set_wildcard_ready");
  EXPECT_TRUE(backend->scheduled.empty());
}

// Kinds 12 and -1 are refused, with a log line naming the bad kind; kind 11 is accepted and maps
// to set_wildcard_ready.
TEST_F(Notify, DisabledOrOutOfRangeHandsNothingOn) {
  host.enabled = false;
  host.Schedule(7, 60);
  EXPECT_TRUE(backend->scheduled.empty());

  std::string log;
  SetLogCapture([&](const std::string& line) { log += line; });
  host.enabled = true;
  host.Schedule(12, 60);
  host.Schedule(-1, 60);
  SetLogCapture(nullptr);
  EXPECT_TRUE(backend->scheduled.empty());
  EXPECT_NE(log.find("kind 12"), std::string::npos);
  host.Schedule(11, 60);
  ASSERT_EQ(Names(), std::vector<std::string>{"set_wildcard_ready"});

  // Without a back end only the switch is kept.
  host.DeleteBackend();
  // After DeleteBackend the fixture's backend pointer is freed and must not be read. The host must
  // still accept these calls without a back end.
  host.SetEnabled(true);
  host.Schedule(1, 5);
  EXPECT_TRUE(host.enabled);
}

}  // namespace
