/*
 * Loads and stores the timer's "Time" entry through the script reader and writer and refreshes
 * `now` from the clock; the id variant chains to the base first, so "Time" precedes "Id".
 */
#include "game/core/settings/GameTimer.h"

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Clock.h"

void GameTimer::Read(const ScriptReader& reader) { reader.GetInt64("Time", time); }

void GameTimer::Write(ScriptWriter& writer) const { writer.WriteEntry("Time", time); }

void GameTimer::Update() { now = GetTimeNow(); }

void GameTimerAndId::Read(const ScriptReader& reader) {
  GameTimer::Read(reader);
  reader.GetString("Id", id);
}

void GameTimerAndId::Write(ScriptWriter& writer) const {
  GameTimer::Write(writer);
  writer.WriteEntry("Id", id);
}
