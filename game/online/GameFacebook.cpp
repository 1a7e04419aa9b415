/*
 * Connects the game to the optional social back end held in socialBackend, for login, user and
 * friend data, pictures and sharing a level result. Back-end answers arrive as callbacks. OnLogin
 * asks for user and friends data. OnUserId and OnFriends parse those into the player book, then
 * request pictures and the inbox query. OnPicture checks a picture, saves it and registers it as a
 * texture. Listeners registered with OnPlayersReplaced are told when the offline player record is
 * replaced, so they can rebuild what pointed at it. The share base address is read once from the
 * ini file and checked before any share address is built.
 */
#include "game/online/GameFacebook.h"

#include <utility>
#include <vector>

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "Platform/IniFile.h"
#include "Platform/Log.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileSize.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/CloudTables.h"
#include "game/online/Players.h"
#include "game/online/SocialData.h"

namespace {

// The single host instance; the exported gameFacebook pointer refers to it.
GameFacebook theHost;

// Makes the ini file be read only on the first call to OpenGraphBaseSetting.
bool openGraphRead = false;

// The id is returned to the registering caller, who passes it back to RemovePlayersReplaced.
struct ReplacedListener {
  int id;
  std::function<void()> rebuild;
};

std::vector<ReplacedListener>& ReplacedListeners() {
  static std::vector<ReplacedListener> list;
  return list;
}

bool IsIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// "https://host[:port][/path]" with nothing that could add a query, a fragment or user data.
bool IsUsableBase(const std::string& base) {
  const std::string scheme = "https://";
  // A base that is only the scheme is refused.
  if (base.compare(0, scheme.size(), scheme) != 0 || base.size() == scheme.size()) return false;
  bool inPath = false;
  for (size_t i = scheme.size(); i < base.size(); ++i) {
    const char c = base[i];
    if (c == '/') {
      // A '/' right after the scheme means there is no host.
      if (i == scheme.size()) return false;
      inPath = true;
      continue;
    }
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const bool ok = alnum || c == '.' || c == '-' || (!inPath && c == ':') || (inPath && (c == '_' || c == '~'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

GameFacebook* gameFacebook = &theHost;

// ---- Checks of what the back end hands over ----

bool IsValidSocialId(const std::string& id) {
  // 1 to 64 characters from letters, digits, '_' and '-', so the id cannot add a path separator to
  // the file name built from it.
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!IsIdChar(c)) return false;
  return true;
}

std::string BackendSocialId(const std::string& playerId) {
  const std::string prefix = vocab::kSocialIdPrefix;
  // The prefix is stripped when present; an id without it is returned unchanged.
  if (playerId.compare(0, prefix.size(), prefix) == 0) return playerId.substr(prefix.size());
  return playerId;
}

int SocialPictureSize() { return (int)TileSize; }

// ---- Callbacks ----

void GameFacebook::OnLogin() {
  if (socialBackend) socialBackend->RequestUserData();
  if (socialBackend) socialBackend->RequestFriendsData();
}

void GameFacebook::OnUserId(const std::string& userJson) {
  // Taken before parsing, because parsing can replace the local player.
  const bool wasOffline = GetLocalPlayerId() == vocab::kOfflinePlayerId;
  ParseSocialUser(userJson);
  // Continues only when this parse turned the offline player into a real one. A call that leaves
  // the player offline, or one made once already online, notifies nothing.
  if (!wasOffline || GetLocalPlayerId() == vocab::kOfflinePlayerId) return;
  // The offline record is gone: whatever pointed at it is rebuilt first.
  NotifyPlayersReplaced();
  GameEventBus::NotifyFacebookUserId(GetLocalPlayerId(), LevelWithType::Parse(GetUserCurrentLevel()));
}

void GameFacebook::OnFriends(const std::string& friendsJson) {
  ParseSocialFriends(friendsJson);
  // Ids first: a back end may answer (and change the book) from inside RequestPicture.
  const size_t count = KnownPlayers.size();
  std::vector<std::string> ids;
  ids.reserve(count);
  for (size_t i = 0; i < count; ++i) ids.push_back(KnownPlayers[i]->Id);
  for (const std::string& id : ids) RequestPicture(id);
  GameEventBus::BroadcastFriendsReceived(GetLocalPlayerId(), (int32_t)KnownPlayers.size() - 1);
  // The inbox query is sent after the friends are known, on each friends answer.
  SendInboxQuery();
}

void GameFacebook::OnPicture(const std::string& socialUserId, const uint8_t* bytes, size_t count) {
  if (!IsValidSocialId(socialUserId)) {
    LogDebug("social: picture with an unusable id dropped\n");
    return;
  }
  // A JPEG starts with the bytes FF D8 FF; a shorter or different buffer is dropped before
  // anything is written.
  if (!bytes || count < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
    LogDebug("social: picture of %s is not a JPEG; dropped\n", socialUserId.c_str());
    return;
  }
  if (count > kMaxPictureBytes) {
    LogDebug("social: picture of %s is %zu bytes, over %zu; dropped\n", socialUserId.c_str(), count,
             kMaxPictureBytes);
    return;
  }
  // The prefix is added back, so when player ids carry it the saved name matches the one
  // PlayerPictures::Picture looks up.
  const std::string name = vocab::kSocialIdPrefix + socialUserId + ".jpg";
  Store& store = GetStore();
  if (!store.WriteData(store.SaveRoot(), name, bytes, (int)count)) {
    LogDebug("social: picture %s could not be saved\n", name.c_str());
    return;
  }
  // The texture is registered only after a successful save.
  RegisterTexture(name);
}

// ---- Loading and exit ----

void GameFacebook::StartSession() {
  if (!socialBackend) return;
  socialBackend->Init(this);
  // Logs in at once only when a session already exists; otherwise login waits for an explicit
  // Login call.
  if (socialBackend->HasSession()) socialBackend->Login();
}

void GameFacebook::Release() {
  if (socialBackend) socialBackend->Release();
}

void GameFacebook::SendInboxQuery() { ComposeInboxQuery(); }

// ---- Scenes ----

bool IsFacebookLoggedIn() { return socialBackend && socialBackend->IsLoggedIn(); }

std::string GetSocialLocalId() { return GetLocalPlayerId(); }

WString PlayerDisplayName(const Player* player) {
  if (!player) return WString();
  // A missing first or last name gives the other one alone, with no stray blank.
  if (player->FirstName.empty()) return player->LastName;
  if (player->LastName.empty()) return player->FirstName;
  return player->FirstName + u" " + player->LastName;
}

void GameFacebook::ShareLevelResult(int32_t levelNumber, int32_t score) {
  if (!socialBackend) return;
  const WString title = GetLocalizedString("fb_level") + Widen(" " + std::to_string(levelNumber));
  // The title is UTF-8 and percent-encoded before it goes into the query; the score is appended as
  // decimal digits.
  const std::string url = OpenGraphObjectUrl(UrlEncode(ToUtf8(title)), score);
  if (url.empty()) {
    LogDebug("social: no usable OpenGraphBase in the [Services] section of Pebblequest.ini; result not posted\n");
    return;
  }
  socialBackend->PostAction(BackendSocialId(GetLocalPlayerId()), url);
}

void GameFacebook::Login() {
  if (socialBackend) socialBackend->Login();
}

void GameFacebook::InviteFriends() {
  if (socialBackend) socialBackend->InviteFriends();
}

void GameFacebook::RequestPicture(const std::string& playerId) {
  // Pictures are requested at the tile size, the size the map draws them.
  if (socialBackend) socialBackend->RequestPicture(BackendSocialId(playerId), SocialPictureSize());
}

std::string& OpenGraphBaseSetting() {
  static std::string base;
  if (!openGraphRead) {
    openGraphRead = true;
    const std::string folder = GetExecutableFolder();
    IniFile ini;
    if (!folder.empty() && ini.Load(folder + "Pebblequest.ini")) base = ini.GetString("Services", "OpenGraphBase");
  }
  return base;
}

std::string OpenGraphObjectUrl(const std::string& title, int32_t score) {
  std::string base = OpenGraphBaseSetting();
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (!IsUsableBase(base)) return std::string();
  return base + "/complete_level.php?title=" + title + "&score=" + std::to_string(score);
}

// ---- Pictures per visit ----

Texture* PlayerPictures::Picture(const Player& player) {
  const std::string name = player.Id + ".jpg";
  if (Texture* t = FindRegisteredTexture(name)) return t;
  // Each player is requested once per PlayerPictures object; later calls return null until the
  // picture is registered.
  if (asked.insert(player.Id).second) GameFacebook::RequestPicture(player.Id);
  return nullptr;
}

// ---- Freed players ----

int OnPlayersReplaced(std::function<void()> rebuild) {
  // Ids start at 1 and increase with each registration, so an id is never handed out twice.
  static int lastId = 0;
  ReplacedListeners().push_back({++lastId, std::move(rebuild)});
  return lastId;
}

void RemovePlayersReplaced(int id) {
  auto& list = ReplacedListeners();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->id == id) {
      // Only the first matching entry is removed; an unknown id changes nothing.
      list.erase(it);
      return;
    }
}

void NotifyPlayersReplaced() {
  // A copy: a rebuild may register or remove listeners.
  const std::vector<ReplacedListener> list = ReplacedListeners();
  for (const ReplacedListener& l : list) l.rebuild();
}
