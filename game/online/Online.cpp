#include "game/online/Online.h"

#include "Platform/Clock.h"
#include "game/online/Backends.h"

Statistics statistics;
RFMHost rfmHost;
SocialBackend* socialBackend = nullptr;
NotificationBackend* notificationBackend = nullptr;
static GameNotifications g_notifications;
GameNotifications* gameNotifications = &g_notifications;

void GameNotifications::SetEnabled(bool on) {
  enabled = on;
  if (!notificationBackend) return;  // no back end attached: nothing to register or cancel
  if (on) {
    notificationBackend->Register(this);
    notificationBackend->RequestPermission([](const std::string&) {});
  }
}

void GameNotifications::Release() {
  if (notificationBackend) notificationBackend->Release();
}
GameFacebook* gameFacebook = nullptr;

void Statistics::OnSessionStart() {
  sessionStartTime = GetTimeNow();
  ++sessionCount;
}

std::string Statistics::Save() const {
  return "{\n   \"SessionCount\" : " + std::to_string(sessionCount) + "\n}\n";
}

void RFMHost::UpdatePlayingDays() {}
void RFMHost::Save() {}

void Statistics::OnGameLoaded() { ++gameLoadCount; }
void RFMHost::Load() {}
void LoadStatistics() {}
void LoadPlayers(const std::string&) {}
void QueueFriendRequestEntities() {}
void LoadCrossPromoDesc(const ScriptReader&) {}
std::string GetUserCurrentLevel() { return "level001.lvl"; }
