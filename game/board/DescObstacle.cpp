/*
 * Reads obstacle descriptions from parsed script blocks into a process-wide list of heap objects.
 * It also finds them by name and frees them all.
 */
#include "game/board/DescObstacle.h"

#include "Engine/Text/ScriptReader.h"

// A function-local static list, built on first use.
std::vector<DescObstacle*>& ObstacleDescs() {
  static std::vector<DescObstacle*> descs;
  return descs;
}

// Each matching block's value is parsed as a script of its own. Loading twice appends a second
// copy, and the name look-up then finds the first one.
void LoadObstacleDescs(const ScriptReader& reader) {
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<DescObstacle>") continue;
    ScriptReader body(block.value);
    auto* desc = new DescObstacle;
    body.GetString("Name", desc->name);
    body.GetInt("Type", desc->type);
    body.GetString("Child", desc->child);
    body.GetInt("ChildHP", desc->childHP);
    body.GetInt("MoveTime", desc->moveTime);
    body.GetString("HitSound", desc->hitSound);
    body.GetString("DieSound", desc->dieSound);
    body.GetString("MoveSound", desc->moveSound);
    ObstacleDescs().push_back(desc);
  }
}

// A linear search in list order.
const DescObstacle* FindObstacleDesc(const std::vector<DescObstacle*>& descs, const std::string& name) {
  for (const DescObstacle* desc : descs)
    if (desc->name == name) return desc;
  return nullptr;
}

const DescObstacle* FindObstacleDesc(const std::string& name) { return FindObstacleDesc(ObstacleDescs(), name); }

// The list is cleared after the deletes, so it holds no freed pointers, though copies held
// elsewhere no longer point to live objects.
void FreeObstacleDescs() {
  for (DescObstacle* desc : ObstacleDescs()) delete desc;
  ObstacleDescs().clear();
}
