#pragma once
// A persisted wall-clock reading: the stored time (seconds since 1970) saved as "Time", and the
// current time refreshed by Update. Owners compare the two to run countdowns across restarts.
// Held by value by its owners and never deleted through a base pointer.
#include <cstdint>
#include <string>

class ScriptReader;
class ScriptWriter;

class GameTimer {
 public:
  int64_t time = 0;  // the stored clock
  int64_t now = 0;   // the clock at the last Update

  // "Time" into `time`; a missing or empty value leaves it as it was.
  virtual void Read(const ScriptReader& reader);
  // The line "Time=<time>" at the writer's indent.
  virtual void Write(ScriptWriter& writer) const;
  virtual void Update();
};

// A timer that a list can match by id.
class GameTimerAndId : public GameTimer {
 public:
  std::string id;

  void Read(const ScriptReader& reader) override;   // "Time", then "Id"
  void Write(ScriptWriter& writer) const override;  // "Time", then "Id"
};
