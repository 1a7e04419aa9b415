// The boards' seams as the game's start-up installs them (statistics and funnel, booster stock,
// level tutorials), for the tests that check what a board reaches above it.
#include <gtest/gtest.h>

#include "game/app/BoardSeams.h"

namespace {
class GameBoardSeams : public ::testing::Environment {
 public:
  void SetUp() override { InstallBoardSeams(); }
  void TearDown() override { RemoveBoardSeams(); }
};
::testing::Environment* const kSeams = ::testing::AddGlobalTestEnvironment(new GameBoardSeams);
}  // namespace
