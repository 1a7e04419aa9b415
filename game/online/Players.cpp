#include "game/online/Players.h"

#include <algorithm>

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/settings/SaveFile.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/vocab/Vocabulary.h"

PlayerList KnownPlayers;
PlayerList InvitableFriends;
Player* LocalPlayer = nullptr;

namespace {
// Every save of the book, and a failed one made again, is made from the players as they stand.
const bool g_playersSaveMade = RegisterSaveMakerW("players.txt", [] { return PlayersText(); });

PlayerList::iterator LowerBound(PlayerList& list, const std::string& id) {
  return std::lower_bound(list.begin(), list.end(), id,
                          [](const std::unique_ptr<Player>& p, const std::string& key) { return p->Id < key; });
}

Player* Find(PlayerList& list, const std::string& id) {
  auto it = LowerBound(list, id);
  return it != list.end() && (*it)->Id == id ? it->get() : nullptr;
}

void Insert(PlayerList& list, std::unique_ptr<Player> player) {
  auto it = LowerBound(list, player->Id);
  list.insert(it, std::move(player));
}

// Reads one player block; null (logged) when it has no id the book can keep.
std::unique_ptr<Player> ReadPlayer(const ScriptWReader::Var& block, const std::string& fileName) {
  auto player = std::make_unique<Player>();
  ScriptWReader body(block.value);
  player->Load(body);
  if (!IsUsablePlayerId(player->Id)) {
    LogDebug("%s: %s block without a usable id skipped\n", fileName.c_str(), block.name.c_str());
    return nullptr;
  }
  return player;
}

}  // namespace

Player* AddPlayer(std::unique_ptr<Player> player, bool installed) {
  if (!player) return nullptr;
  if (Player* known = Find(KnownPlayers, player->Id)) return known;  // the new record is freed
  if (installed) {
    Player* kept = player.get();
    Insert(KnownPlayers, std::move(player));
    return kept;
  }
  if (Player* invitable = Find(InvitableFriends, player->Id)) return invitable;  // the new record is freed
  Player* kept = player.get();
  Insert(InvitableFriends, std::move(player));
  return kept;
}

Player* FindPlayer(const std::string& id) { return Find(KnownPlayers, id); }

Player* FindInvitableFriend(const std::string& id) { return Find(InvitableFriends, id); }

void ClearPlayers() {
  LocalPlayer = nullptr;
  PlayerList().swap(KnownPlayers);
  PlayerList().swap(InvitableFriends);
}

namespace {

// A text that is there but holds no player file: not blank, and no block at all.
bool PlayersTextIsDamaged(const WString& text) {
  if (text.find_first_not_of(u" \t\n") == WString::npos) return false;
  return ScriptWReader(text).blocks.empty();
}

// The local player's level comes from the same level end as the packs' progress in
// "settings.txt"; a save cut between the two may leave it beyond the furthest open level.
// True when it was brought back.
bool ReconcileLocalPlayerLevel(const std::string& fileName) {
  if (!LocalPlayer) return false;
  LevelWithType open;
  GetLastOpenLevelKey(open);
  if (open.level < 1) return false;
  const std::string back = open.ToString() + ".lvl";
  const LevelWithType current = LevelWithType::Parse(LocalPlayer->CurrentLevel);
  const bool named = current.IsValid() && current.ToString() + ".lvl" == LocalPlayer->CurrentLevel;
  const bool beyond = current.level > open.level || (current.level == open.level && current.type > open.type);
  // A name that is no level of the list (a path, a removed level) would leave the avatar nowhere.
  if (!(named && beyond) && !IsListedLevelFile(LocalPlayer->CurrentLevel)) {
    LogDebug("%s: player's level %s is no level of the level list; set to %s\n", fileName.c_str(),
             LocalPlayer->CurrentLevel.c_str(), back.c_str());
    LocalPlayer->CurrentLevel = back;
    return true;
  }
  if (!beyond) return false;
  LogDebug("%s: player's level %s is beyond the furthest open level; set to %s\n", fileName.c_str(),
           LocalPlayer->CurrentLevel.c_str(), back.c_str());
  LocalPlayer->CurrentLevel = back;
  return true;
}

}  // namespace

void LoadPlayers(const std::string& fileName) {
  // No players yet on a first run; a file without a usable local player is damaged and comes
  // back from its last good save (SaveFile.h).
  SaveLoadOptions options;
  options.taggedText = true;
  options.save = [&] { SavePlayers(fileName); };
  LoadSaveW(fileName, [&](const WString& text, std::string& why) {
    ClearPlayers();
    if (PlayersTextIsDamaged(text)) {
      why = "is damaged";
      return TextRead::Damaged;
    }
    ScriptWReader reader(text);
    for (const ScriptWReader::Var& block : reader.blocks) {
      const bool user = block.name == "<UserPlayer>";
      if (!user && block.name != "<Player>") continue;
      std::unique_ptr<Player> player = ReadPlayer(block, fileName);
      if (!player) continue;
      Player* kept = AddPlayer(std::move(player), true);
      if (user) LocalPlayer = kept;
    }
    if (!LocalPlayer && text.find_first_not_of(u" \t\n") != WString::npos) {
      why = "holds no usable local player";
      return TextRead::Damaged;
    }
    return TextRead::Whole;
  }, options);
  // The files agree again on disk too.
  if (ReconcileLocalPlayerLevel(fileName)) SavePlayers(fileName);
  if (LocalPlayer) return;
  auto offline = std::make_unique<Player>();
  offline->Id = vocab::kOfflinePlayerId;
  offline->FirstName = GetLocalizedString("player");
  offline->Installed = true;
  offline->CurrentLevel = LevelWithType(1, 0).ToString() + ".lvl";
  LocalPlayer = AddPlayer(std::move(offline), true);
}

WString PlayersText() {
  ScriptWWriter w(0);
  if (LocalPlayer) {
    ScriptWWriter block = w.BeginBlock("<UserPlayer>");
    LocalPlayer->Save(block);
    w.EndBlock(block);
  }
  for (const auto& p : KnownPlayers) {
    if (p.get() == LocalPlayer) continue;
    ScriptWWriter block = w.BeginBlock("<Player>");
    p->Save(block);
    w.EndBlock(block);
  }
  return w.Text();
}

void SavePlayers(const std::string& fileName) { SaveOwnedFile(fileName); }

std::string GetLocalPlayerId() { return LocalPlayer ? LocalPlayer->Id : std::string(vocab::kOfflinePlayerId); }

std::string GetUserCurrentLevel() { return LocalPlayer ? LocalPlayer->CurrentLevel : std::string("-1"); }

void UpdateUserCurrentLevel(const std::string& levelKey) {
  if (AdvanceUserCurrentLevel(levelKey)) SavePlayers("players.txt");
}

bool AdvanceUserCurrentLevel(const std::string& levelKey) {
  Player* local = FindPlayer(GetLocalPlayerId());
  return local && local->AdvanceCurrentLevel(levelKey);
}

int64_t RequestCooldownSeconds(int32_t kind) {
  float hours = 0;
  switch (kind) {
    case 0: hours = gameplayParams.SendLifeRequestCooldown; break;
    case 1: {
      const bool livesMissing = SettingsStore::Money[kMoneyLives] < gameplayParams.LivesMaxValue;
      hours = livesMissing ? gameplayParams.AskLifeRequestCooldown : gameplayParams.AskLifeWhenFullRequestCooldown;
      break;
    }
    case 2: hours = gameplayParams.SendBoosterRequestCooldown; break;
    default: return 0;
  }
  const double seconds = (double)hours * 3600.0;
  // A damaged value must not overflow the conversion.
  if (!(seconds > 0)) return 0;
  return seconds >= 9.0e18 ? INT64_MAX : (int64_t)seconds;
}

bool CanSendRequest(const std::string& fromId, const std::string& toId, int32_t kind) {
  Player* from = FindPlayer(fromId);
  if (!from || from != LocalPlayer) return false;
  Player* to = FindPlayer(toId);
  if (!to) to = FindInvitableFriend(toId);
  if (!to) return false;  // a recipient the book does not know
  return from->IsRequestAllowed(*to, kind, RequestCooldownSeconds(kind));
}

int32_t GetRequestCooldownLeft(const std::string& fromId, const Player& recipient, int32_t kind) {
  if (fromId != GetLocalPlayerId()) return 0;
  Player* local = FindPlayer(fromId);
  if (!local) return 0;
  return local->GetRequestTimeLeft(recipient, kind, RequestCooldownSeconds(kind));
}
