#pragma once
// What the social back end reports about the user and the friends (JSON text) enters the
// address book here.
#include <string>

namespace Json {
class Value;
}
class Player;

// The user object: becomes the local player; the offline player is merged away on the first
// login. Text that does not parse changes nothing.
void ParseSocialUser(const std::string& jsonText);
// {"data": [friend, ...]}: each friend joins the book, the first kMaxSocialFriends only.
constexpr unsigned kMaxSocialFriends = 5000;
void ParseSocialFriends(const std::string& jsonText);
// One person object ("id", "first_name", "last_name", "installed"); the record the book keeps.
// Null for an id that is not a string passing IsValidSocialId. Names lose control characters.
Player* ParsePlayerJson(const Json::Value& object, bool forceInstalled);
// Moves the offline player's progress to the local player and drops the offline record.
void MergeOfflinePlayer();
