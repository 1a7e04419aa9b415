#pragma once
// Platform components behind the social and notification hosts. None is attached in this game:
// the hosts hold null pointers and skip every call.
#include <cstdint>
#include <functional>
#include <string>

class Facebook;  // the listener interface of the social host
class GameNotifications;

class SocialBackend {
 public:
  virtual ~SocialBackend() = default;
  virtual void Init(Facebook* listener) = 0;
  virtual void Release() = 0;
  virtual void Login() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool HasSession() = 0;
  virtual void RequestUserData() = 0;
  virtual void RequestFriendsData() = 0;
  virtual void RequestPicture(const std::string& socialUserId, int sizePixels) = 0;
  virtual void PostAction(const std::string& localPlayerId, const std::string& objectUrl) = 0;
  virtual void InviteFriends() = 0;
};

class NotificationBackend {
 public:
  virtual ~NotificationBackend() = default;
  virtual void Register(GameNotifications* host) = 0;
  virtual void Release() = 0;
  virtual void Schedule(const std::string& name, const std::string& textUtf8, const std::string& actionUtf8,
                        const std::string& soundName, int flag, int64_t dueTime) = 0;
  virtual void Cancel(const std::string& name) = 0;
  virtual void RequestPermission(std::function<void(const std::string&)> completion) = 0;
};

// The attached social back end: none in this game. (The notification back end belongs to its
// host, GameNotifications.)
extern SocialBackend* socialBackend;
