/*
 * Keeps the registered settings parts in one static list, in registration order, which the
 * settings store walks to save and load the file.
 */
#include "game/core/settings/SettingsBlocks.h"

namespace {
std::vector<SettingsBlock>& Blocks() {
  static std::vector<SettingsBlock> blocks;
  return blocks;
}
}  // namespace

void RegisterSettingsBlock(SettingsBlock block) { Blocks().push_back(std::move(block)); }

const std::vector<SettingsBlock>& SettingsBlocks() { return Blocks(); }

void ClearSettingsBlocks() { Blocks().clear(); }
