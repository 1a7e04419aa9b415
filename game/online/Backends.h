#pragma once
// Platform components behind the social and notification hosts. None is attached in this game:
// the hosts hold null pointers and skip every call.
//
// What crosses the social boundary and where it is checked:
// - to the back end: social ids without the game's "fb" prefix (BackendSocialId); the local id
//   and an Open Graph URL built from our own text (PostAction); the picture size in pixels.
// - from the back end (untrusted peer data, checked in GameFacebook / SocialData):
//   - profile and friends JSON: values are read only after their type is checked; an id must be
//     1-64 letters, digits, "_" or "-" before "fb" is added (IsValidSocialId), else the entry is
//     skipped; names lose control characters; at most 5,000 friends are taken.
//   - pictures: the id passes the same rule (it names a save file), the bytes must be a JPEG of
//     at most 1 MB; anything else is dropped with a log line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class GameNotifications;

// The listener the social back end reports to, on the game thread, in this slot order. All
// empty here; the game's host overrides the first four.
class Facebook {
 public:
  virtual ~Facebook() = default;
  virtual void OnLogin() {}
  virtual void OnUserId(const std::string& /*userJson*/) {}
  virtual void OnFriends(const std::string& /*friendsJson*/) {}
  virtual void OnPicture(const std::string& /*socialUserId*/, const uint8_t* /*bytes*/, size_t /*count*/) {}
};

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
