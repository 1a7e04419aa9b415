/*
 * Reads and writes player records and their request timers in the script format of "players.txt",
 * keeping every written value readable back as it stood. Each timer stamps when the player last
 * sent one kind of request to one recipient. TouchRequestTimer sets that stamp, and
 * IsRequestAllowed and GetRequestTimeLeft compare it with a cooldown. At most one timer exists per
 * recipient and kind, and AdvanceCurrentLevel only ever moves the player's level key forward.
 */
#include "game/online/Player.h"

#include <algorithm>
#include <climits>

#include "Engine/Text/ScriptReader.h"
#include "game/core/settings/SavedRange.h"
#include "Engine/Text/ScriptWriter.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "game/core/model/LevelWithType.h"

namespace {

std::string NarrowValue(const ScriptWReader& reader, const char* key) {
  WString wide;
  // A missing key gives an empty string.
  if (!reader.GetString(key, wide)) return std::string();
  return Narrow(wide);
}

WString WideValue(const ScriptWReader& reader, const char* key) {
  WString wide;
  reader.GetString(key, wide);
  return wide;
}

// One word the file writes back as read: no blank, control character, brace, comma or comment.
bool IsStorableWord(const std::string& text) {
  // Rejects blanks, control characters and every byte outside printable ASCII.
  for (unsigned char c : text)
    if (c <= ' ' || c >= 0x7F || c == ',' || c == '{' || c == '}') return false;
  return text.find("//") == std::string::npos;
}

}  // namespace

bool IsUsablePlayerId(const std::string& id) { return !id.empty() && IsStorableWord(id); }

WString SanitizeName(const WString& name) {
  WString out;
  out.reserve(name.size());
  for (WChar c : name) {
    // Control characters and delete are dropped rather than replaced.
    if (c < 0x20 || c == 0x7F) continue;
    if (c == u'{') c = u'(';
    if (c == u'}') c = u')';
    // A second slash would start a comment: the division slash looks the same.
    if (c == u'/' && !out.empty() && out.back() == u'/') c = u'\u2215';
    out.push_back(c);
  }
  // The reader drops blanks around a value: the saved name reads back as written.
  const size_t first = out.find_first_not_of(u' ');
  // A name made only of blanks is saved empty; for example, "  Ann " becomes "Ann".
  if (first == WString::npos) return WString();
  return out.substr(first, out.find_last_not_of(u' ') - first + 1);
}

void GameRequestTimer::Load(const ScriptWReader& reader) {
  reader.GetInt("Type", Type);
  reader.GetInt64("Time", Time);
  PlayerId = NarrowValue(reader, "PlayerId");
  saved::CheckTime("players.txt", "<GameRequestTimer> Time", Time);
}

void GameRequestTimer::Save(ScriptWWriter& writer) const {
  writer.WriteEntry("Type", Type);
  writer.WriteEntry("Time", Time);
  writer.WriteEntry("PlayerId", Widen(PlayerId));
}

void Player::Load(const ScriptWReader& reader) {
  Id = NarrowValue(reader, "Id");
  FirstName = WideValue(reader, "FirstName");
  LastName = WideValue(reader, "LastName");
  CurrentLevel = NarrowValue(reader, "CurrentLevel");
  // Written back as it stands, a brace or line break in it would break the whole file.
  if (!IsStorableWord(CurrentLevel)) {
    LogDebug("players: player %s has a damaged CurrentLevel; level 1 used\n", IsUsablePlayerId(Id) ? Id.c_str() : "?");
    // Falls back to the key of level 1, type 0, with ".lvl" appended.
    CurrentLevel = LevelWithType(1, 0).ToString() + ".lvl";
  }
  ScriptWReader block;
  for (const ScriptWReader::Var& b : reader.blocks) {
    if (b.name != "<GameRequestTimer>") continue;
    // One reader is reused and refilled with the text of each timer block.
    block.SetText(b.value);
    auto timer = std::make_unique<GameRequestTimer>();
    timer->Load(block);
    // A timer without a storable recipient id is dropped, and AddRequestTimer drops a second timer
    // for the same recipient and kind.
    if (IsUsablePlayerId(timer->PlayerId)) AddRequestTimer(std::move(timer));
  }
}

void Player::Save(ScriptWWriter& writer) const {
  writer.WriteEntry("Id", Widen(Id));
  // Names are sanitized only when written; the record in memory keeps them as they are.
  writer.WriteEntry("FirstName", SanitizeName(FirstName));
  writer.WriteEntry("LastName", SanitizeName(LastName));
  writer.WriteEntry("CurrentLevel", Widen(CurrentLevel));
  for (const auto& timer : RequestTimers) {
    ScriptWWriter block = writer.BeginBlock("<GameRequestTimer>");
    timer->Save(block);
    writer.EndBlock(block);
  }
}

const GameRequestTimer* Player::FindTimer(const std::string& recipientId, int32_t kind) const {
  for (const auto& t : RequestTimers)
    if (t->PlayerId == recipientId && t->Type == kind) return t.get();
  return nullptr;
}

void Player::AddRequestTimer(std::unique_ptr<GameRequestTimer> timer) {
  // The first timer for a given recipient and kind is kept.
  if (!timer || FindTimer(timer->PlayerId, timer->Type)) return;
  RequestTimers.push_back(std::move(timer));
}

GameRequestTimer* Player::TouchRequestTimer(const std::string& recipientId, int32_t kind) {
  // Reuses the const lookup; a timer that is not found is created for the recipient and kind, and
  // either way it is stamped with the current time.
  GameRequestTimer* timer = const_cast<GameRequestTimer*>(FindTimer(recipientId, kind));
  if (!timer) {
    RequestTimers.push_back(std::make_unique<GameRequestTimer>());
    timer = RequestTimers.back().get();
    timer->PlayerId = recipientId;
    timer->Type = kind;
  }
  timer->Time = GetTimeNow();
  return timer;
}

bool Player::IsRequestAllowed(const Player& recipient, int32_t kind, int64_t cooldownSeconds) const {
  const GameRequestTimer* timer = FindTimer(recipient.Id, kind);
  if (!timer) return true;
  // 64-bit throughout: a damaged stamp must not wrap into "allowed".
  return GetTimeNow() - timer->Time > cooldownSeconds;
}

int32_t Player::GetRequestTimeLeft(const Player& recipient, int32_t kind, int64_t cooldownSeconds) const {
  const GameRequestTimer* timer = FindTimer(recipient.Id, kind);
  if (!timer) return 0;
  const int64_t left = timer->Time + cooldownSeconds - GetTimeNow();
  // Example: Time 1000, a cooldown of 3600 and a current time of 2000 give 2600. Once the cooldown
  // is over the result is 0 or negative, and it is clamped into the int32 range.
  return (int32_t)std::clamp<int64_t>(left, INT32_MIN, INT32_MAX);
}

bool Player::AdvanceCurrentLevel(const std::string& levelKey) {
  const LevelWithType current = LevelWithType::Parse(CurrentLevel);
  const LevelWithType next = LevelWithType::Parse(levelKey);
  // Compares the level first, then the type within the same level, so an equal key does not
  // advance; for example, level 5 type 0 advances to level 5 type 1.
  const bool beyond = next.level > current.level || (next.level == current.level && next.type > current.type);
  if (!beyond) return false;
  CurrentLevel = levelKey;
  return true;
}
