// The settings file's parts and the money ledger as the game's start-up installs them, for the
// tests that read or write the whole settings file or move money.
#include <gtest/gtest.h>

#include "game/app/SettingsRegistry.h"

namespace {
class GameSettingsParts : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterSettingsBlocks();
    InstallMoneyLedger();
  }
};
::testing::Environment* const kParts = ::testing::AddGlobalTestEnvironment(new GameSettingsParts);
}  // namespace
