#pragma once
// The social-network host: the listener the social back end reports to, and the one place the
// scenes go through for logins, pictures, posts and invitations. No back end is attached in this
// game, so every call into one is skipped and no callback arrives; tests attach a fake.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

#include "Platform/Types.h"
#include "game/online/Backends.h"

class Player;
struct Texture;

class GameFacebook : public Facebook {
 public:
  // ---- Back-end callbacks (peer data: checked here, see Backends.h) ----
  // Asks for the user's profile, then for the friends list.
  void OnLogin() override;
  // The profile becomes the local player. The first id that replaces "OfflinePlayerId" is
  // broadcast with the player's level; later ones are not.
  void OnUserId(const std::string& userJson) override;
  // The friends join the address book; every known player's picture is asked for.
  void OnFriends(const std::string& friendsJson) override;
  // A player's picture: kept as "fb<id>.jpg" in the save folder and registered as the texture
  // the scenes draw. Dropped (with a log line) unless the id is well formed and the bytes are a
  // JPEG of at most kMaxPictureBytes.
  void OnPicture(const std::string& socialUserId, const uint8_t* bytes, size_t count) override;

  // ---- Loading and exit ----
  // Loader: registers this host with the back end and logs in when it keeps a session.
  void StartSession();
  // Shut-down: releases the back end.
  void Release();

  // ---- Scenes ----
  // Posts a level result as an action of the local player; nothing without a back end.
  static void ShareLevelResult(int32_t levelNumber, int32_t score);
  // Starts the back end's log-in; nothing without a back end.
  static void Login();
  // Opens the back end's friend invitation; nothing without a back end.
  static void InviteFriends();
  // Asks the back end for a player's picture (game id, "fb" dropped) at the board cell size.
  static void RequestPicture(const std::string& playerId);

  static constexpr size_t kMaxPictureBytes = 1024 * 1024;

 private:
  // The local player's inbox is asked for once the friends are known.
  void SendInboxQuery();
};

extern GameFacebook* gameFacebook;

// False without a back end, else whether the back end has a logged-in player.
bool IsFacebookLoggedIn();
// The local player's id ("OfflinePlayerId" before a login).
std::string GetSocialLocalId();
// "First Last" of a known player (either part may be empty); empty for null.
WString PlayerDisplayName(const Player* player);

// The id the back end knows: the game id without its leading "fb" (unchanged without one).
std::string BackendSocialId(const std::string& playerId);
// A social id as the back end gives it: 1 to 64 letters, digits, "_" or "-".
bool IsValidSocialId(const std::string& id);
// The picture size asked for: the board cell size, truncated.
int SocialPictureSize();

// The object URL of a level result: OpenGraphBase, "/complete_level.php?title=" TITLE "&score="
// SCORE; empty when no usable base is set. The title is used as given (already encoded).
std::string OpenGraphObjectUrl(const std::string& title, int32_t score);
// "OpenGraphBase" of the "[Services]" section of "Pebblequest.ini" beside the executable: an
// https address; empty when unset. Tests set it directly.
std::string& OpenGraphBaseSetting();

// Pictures of the players a scene shows, asked for once per player per visit: the scene calls
// BeginVisit when it is entered and Picture while drawing a row.
class PlayerPictures {
 public:
  void BeginVisit() { asked.clear(); }
  // The player's registered picture, or null while there is none (the back end is asked for it
  // the first time this visit).
  Texture* Picture(const Player& player);

 private:
  std::unordered_set<std::string> asked;
};

// The offline player's record is freed when the first login merges it away. Scenes that keep
// Player pointers (map avatars, message rows) register a rebuild here; it runs right after.
// A scene that may be destroyed removes its rebuild with the returned number.
int OnPlayersReplaced(std::function<void()> rebuild);
void RemovePlayersReplaced(int id);
void NotifyPlayersReplaced();
