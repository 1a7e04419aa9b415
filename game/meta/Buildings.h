#pragma once
// Building records: named player state kept as "<Building>" blocks of "settings.txt". The game
// registers no kind yet, so both registries stay empty; the block format lets one be added
// without touching the settings store.
#include <string>
#include <vector>

class ScriptReader;
class ScriptWriter;

struct DescBuilding {
  std::string name;
  virtual ~DescBuilding() = default;
};

class Building {
 public:
  std::string name;
  virtual ~Building() = default;
  // The building's own fields, into the open block ("Name" is already written).
  virtual void Write(ScriptWriter& writer) const { (void)writer; }
  virtual void Read(const ScriptReader& reader) { (void)reader; }
};

// Both own their elements.
extern std::vector<DescBuilding*> DescBuildings;
extern std::vector<Building*> Buildings;
// Each deletes its registry's elements and frees the storage.
void ClearDescBuildings();
void ClearBuildings();

// One "<Building>" block per registered building: "Name", then its fields.
void SaveBuildings(ScriptWriter& writer);
// The registered building of that name, or null.
Building* LoadBuildings(const std::string& name);
