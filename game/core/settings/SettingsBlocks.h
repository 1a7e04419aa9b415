#pragma once
// The parts of "settings.txt" that other subsystems own (level progress, lives, boosters, daily
// bonuses, buildings, tutorials, offers, the wheel). The settings store keeps the mechanism: the
// file, its own options, reading and atomic saving. Each part is registered once at start-up and
// written in registration order, so the file keeps one layout.
#include <functional>
#include <string>
#include <vector>

class ScriptReader;
class ScriptWriter;

struct SettingsBlock {
  // The tag of the blocks `loadBlock` reads ("<Offers>"); empty for a part kept as top-level entries.
  std::string tag;
  std::function<void(ScriptWriter& file)> save;
  // Before anything of the file is read.
  std::function<void()> beforeLoad;
  // Once for every block with `tag`, in file order.
  std::function<void(ScriptReader& body)> loadBlock;
  // Once per load, after the blocks, with the whole file.
  std::function<void(ScriptReader& file)> loadFile;
  // Once the whole text is read; true when it changed something worth saving.
  std::function<bool()> afterLoad;
  // Once the settings file is read (not a text given to the store); true: save it at once.
  std::function<bool()> afterFileLoad;
  // The blocks' presence means something (a prize not given yet, an offer's state): a save that
  // lacks them removed them on purpose, and they are never brought back from the last good save.
  bool settledOnce = false;
};

void RegisterSettingsBlock(SettingsBlock block);
const std::vector<SettingsBlock>& SettingsBlocks();
void ClearSettingsBlocks();
