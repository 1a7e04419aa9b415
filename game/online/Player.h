#pragma once
// One person of the address book: the local player or a friend, with the furthest level reached
// and, per recipient and request kind, when the local player last sent that request.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Types.h"

class ScriptWReader;
class ScriptWWriter;
struct Texture;

struct GameRequestTimer {
  std::string PlayerId;  // the recipient
  int32_t Type = 0;      // request kind: 0 send life, 1 ask life, 2 send booster
  int64_t Time = 0;      // seconds since 1970 of the last such request

  void Load(const ScriptWReader& reader);
  void Save(ScriptWWriter& writer) const;
};

class Player {
 public:
  std::string Id;
  WString FirstName;
  WString LastName;
  bool Installed = false;    // has the game; not stored
  std::string CurrentLevel;  // file name of the furthest level entered ("level007.lvl")
  Texture* Avatar = nullptr;  // looked up by the scenes that draw the player; never saved
  std::vector<std::unique_ptr<GameRequestTimer>> RequestTimers;

  // Absent keys leave the fields empty.
  void Load(const ScriptWReader& reader);
  void Save(ScriptWWriter& writer) const;

  // The first timer of a recipient and kind wins; a later one is discarded.
  void AddRequestTimer(std::unique_ptr<GameRequestTimer> timer);
  // Stamps the matching timer with now, or appends one.
  GameRequestTimer* TouchRequestTimer(const std::string& recipientId, int32_t kind);
  // Allowed without a timer, else only once strictly more than the cooldown has passed.
  bool IsRequestAllowed(const Player& recipient, int32_t kind, int64_t cooldownSeconds) const;
  // Seconds until the cooldown is over (0 or less once it is); 0 without a timer.
  int32_t GetRequestTimeLeft(const Player& recipient, int32_t kind, int64_t cooldownSeconds) const;
  // Stores the key when it lies beyond CurrentLevel (a larger number, or the same number and a
  // larger type); true when it moved.
  bool AdvanceCurrentLevel(const std::string& levelKey);

 private:
  const GameRequestTimer* FindTimer(const std::string& recipientId, int32_t kind) const;
};

// An id the address book and the score table can store: printable, without blanks, commas,
// braces or "//".
bool IsUsablePlayerId(const std::string& id);
// A name as written to the file: control characters dropped, braces and comment marks defused,
// blanks around it trimmed.
WString SanitizeName(const WString& name);
