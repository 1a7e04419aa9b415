#pragma once
// Base classes of the achievements: one object per definition of "ad.desc", counting play events
// it receives from the achievement event lists, its progress kept in "ap.txt".
//   Achievement         - Id; reads its definition, reads and writes its progress
//   StepsAchievement    - a counter capped by the last entry of Steps
//   TriggerAchievement  - a one-shot flag
#include <cstdint>
#include <string>
#include <vector>

class ScriptReader;
class ScriptWriter;

class Achievement {
 public:
  std::string Id;

  virtual ~Achievement() = default;
  virtual void ReadDefinition(const ScriptReader& reader);
  virtual void ReadProgress(const ScriptReader& reader) = 0;
  virtual void WriteProgress(ScriptWriter& writer) const = 0;
  // Attaches the achievement to its event lists. Called once it is registered, so a dropped
  // definition never leaves a callback behind.
  virtual void Subscribe() = 0;
  // False for a definition that cannot count (logged by the caller).
  virtual bool IsUsable() const { return true; }
};

class StepsAchievement : public Achievement {
 public:
  int32_t Value = 0;
  std::vector<int32_t> Steps;

  void ReadDefinition(const ScriptReader& reader) override;
  // "Value" as stored, above the last step and below 0 included; a value that is not a whole
  // 32-bit number reads 0 (logged).
  void ReadProgress(const ScriptReader& reader) override;
  void WriteProgress(ScriptWriter& writer) const override;
  bool IsUsable() const override { return !Steps.empty(); }

  // The one setter: the proposed value clamped to 0 .. last step.
  void SetValue(int64_t proposed);
  void Add(int64_t amount) { SetValue((int64_t)Value + amount); }
  bool IsComplete() const { return !Steps.empty() && Value >= Steps.back(); }
};

class TriggerAchievement : public Achievement {
 public:
  bool Triggered = false;

  void ReadProgress(const ScriptReader& reader) override;
  void WriteProgress(ScriptWriter& writer) const override;
};
