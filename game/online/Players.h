#pragma once
// The address book: the local player and every friend the social network reported, kept in
// "players.txt" in the save folder. Without a social login it holds the offline local player.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/online/Player.h"

using PlayerList = std::vector<std::unique_ptr<Player>>;  // sorted by Id, byte order

extern PlayerList KnownPlayers;       // the local player and installed friends
extern PlayerList InvitableFriends;   // friends without the game; never saved
extern Player* LocalPlayer;           // entry of KnownPlayers; null until loaded

// Reads the file (wide, scrambled); makes the offline local player when none results. Writes
// nothing. Blocks without a usable id are skipped with a log line.
void LoadPlayers(const std::string& fileName);
// Saves "players.txt" (the file this book registered, made from it as it stands): the local
// player first, then every other known player in list order.
void SavePlayers(const std::string& fileName);
// The book's text as SavePlayers writes it.
WString PlayersText();
// Frees both lists (start-up state again).
void ClearPlayers();

// Takes ownership. A known id keeps the existing record (the new one is freed) and returns it.
// Installed players join KnownPlayers; others join InvitableFriends unless already there (the
// record kept there is returned).
Player* AddPlayer(std::unique_ptr<Player> player, bool installed);
Player* FindPlayer(const std::string& id);
Player* FindInvitableFriend(const std::string& id);

// The local id: LocalPlayer's, or "OfflinePlayerId" without one.
std::string GetLocalPlayerId();
// LocalPlayer's CurrentLevel, or "-1" without a local player.
std::string GetUserCurrentLevel();
// Advances the local player's level and saves "players.txt" when it moved.
void UpdateUserCurrentLevel(const std::string& levelKey);
// The same without the save: true when the level moved (the caller saves "players.txt").
bool AdvanceUserCurrentLevel(const std::string& levelKey);

// The request cooldown of a kind in whole seconds (ask-life depends on whether lives are full).
int64_t RequestCooldownSeconds(int32_t kind);
bool CanSendRequest(const std::string& fromId, const std::string& toId, int32_t kind);
int32_t GetRequestCooldownLeft(const std::string& fromId, const Player& recipient, int32_t kind);
