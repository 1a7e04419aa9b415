#include "game/online/Online.h"

#include "game/online/Backends.h"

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

void LoadPlayers(const std::string&) {}
void QueueFriendRequestEntities() {}
void LoadCrossPromoDesc(const ScriptReader&) {}
std::string GetUserCurrentLevel() { return "level001.lvl"; }
