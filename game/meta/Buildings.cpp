/*
 * Owns two global registries of heap-allocated building records, writes the player ones as
 * settings blocks and looks them up by name.
 */
#include "game/meta/Buildings.h"

#include "Engine/Text/ScriptWriter.h"

std::vector<DescBuilding*> DescBuildings;
std::vector<Building*> Buildings;

void ClearDescBuildings() {
  for (DescBuilding* d : DescBuildings) delete d;
  // Swapping with an empty vector releases the capacity too; the pointers were deleted first.
  std::vector<DescBuilding*>().swap(DescBuildings);
}

void ClearBuildings() {
  for (Building* b : Buildings) delete b;
  std::vector<Building*>().swap(Buildings);
}

void SaveBuildings(ScriptWriter& writer) {
  for (const Building* building : Buildings) {
    ScriptWriter block = writer.BeginBlock("<Building>");
    block.WriteEntry("Name", building->name);
    building->Write(block);
    writer.EndBlock(block);
  }
}

Building* LoadBuildings(const std::string& name) {
  // A linear search: with duplicate names, the earliest registered wins.
  for (Building* building : Buildings)
    if (building->name == name) return building;
  return nullptr;
}
