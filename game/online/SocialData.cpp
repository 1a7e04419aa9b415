/*
 * Brings the social back end's JSON about the user and friends into the address book through
 * AddPlayer, which keeps any record already held for an id. The user path makes the resulting
 * record the local player. When the local id moves away from the offline id, the offline player's
 * level is folded into the new local player and its record is dropped. Friends join the known or
 * the invitable list by their installed flag.
 */
#include "game/online/SocialData.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <memory>

#include "Engine/Text/JsonAccess.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/GameFacebook.h"
#include "game/online/Players.h"

namespace {

bool ParseJson(const std::string& text, Json::Value& root) { return JsonParse(text, root); }

// A string member, or empty text when it is missing or of another type.
std::string StringMember(const Json::Value& object, const char* key) {
  const Json::Value& v = JsonValueMemberConst(object, key);
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

Player* ParsePlayerJson(const Json::Value& object, bool forceInstalled) {
  if (!object.isObject()) return nullptr;
  // Peer data: the id names save files, so it is checked before the prefix goes on.
  const std::string id = StringMember(object, "id");
  if (!IsValidSocialId(id)) {
    LogDebug("social: player without a usable id skipped\n");
    return nullptr;
  }
  auto player = std::make_unique<Player>();
  // Lookups elsewhere must use this prefixed form of the id.
  player->Id = vocab::kSocialIdPrefix + id;
  player->FirstName = SanitizeName(FromUtf8(StringMember(object, "first_name")));
  player->LastName = SanitizeName(FromUtf8(StringMember(object, "last_name")));
  const Json::Value& installed = JsonValueMemberConst(object, "installed");
  const bool isInstalled = installed.isBool() && installed.asBool();
  // For an id the book already holds, the existing record comes back, and this object's names are
  // dropped.
  return AddPlayer(std::move(player), isInstalled || forceInstalled);
}

void ParseSocialUser(const std::string& jsonText) {
  Json::Value root;
  if (!ParseJson(jsonText, root)) return;
  // Taken before the switch, since GetLocalPlayerId reads LocalPlayer.
  const bool wasOffline = GetLocalPlayerId() == vocab::kOfflinePlayerId;
  Player* user = ParsePlayerJson(root, true);
  if (!user) return;
  LocalPlayer = user;
  // A record loaded from file carries Installed false because the flag is not stored, so it is set
  // here.
  user->Installed = true;
  if (wasOffline && GetLocalPlayerId() != vocab::kOfflinePlayerId) MergeOfflinePlayer();
}

void ParseSocialFriends(const std::string& jsonText) {
  Json::Value root;
  if (!ParseJson(jsonText, root) || !root.isObject()) return;
  const Json::Value& data = JsonValueMemberConst(root, "data");
  if (!data.isArray()) return;
  Json::ArrayIndex count = data.size();
  // For example, 6000 reported friends yield one log line and the first 5000 parsed.
  if (count > kMaxSocialFriends) {
    LogDebug("social: %u friends reported, the first %u taken\n", (unsigned)count, (unsigned)kMaxSocialFriends);
    count = kMaxSocialFriends;
  }
  for (Json::ArrayIndex i = 0; i < count; ++i) ParsePlayerJson(data[i], false);
}

void MergeOfflinePlayer() {
  Player* offline = FindPlayer(vocab::kOfflinePlayerId);
  if (!offline) return;
  // The offline level is carried over before the record goes. AdvanceCurrentLevel only moves
  // forward, so the file is saved only when the level moved.
  if (LocalPlayer && LocalPlayer != offline && LocalPlayer->AdvanceCurrentLevel(offline->CurrentLevel))
    SavePlayers("players.txt");
  // Cleared so that LocalPlayer never points at the freed record.
  if (LocalPlayer == offline) LocalPlayer = nullptr;
  auto it = std::find_if(KnownPlayers.begin(), KnownPlayers.end(),
                         [offline](const std::unique_ptr<Player>& p) { return p.get() == offline; });
  KnownPlayers.erase(it);
  // Saved again so that the file no longer holds the offline block.
  SavePlayers("players.txt");
}
