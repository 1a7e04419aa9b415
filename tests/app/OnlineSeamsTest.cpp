// Once the game has started up, what the online hosts ask reaches the meta-game's own parts: a
// finished level reaches the special offers, the notifications ask the lives refill timer.
#include "game/app/Globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/RecordingNotifications.h"
#include "../common/SaveFolderFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "game/board/level/Level.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/meta/Offers.h"
#include "game/online/GameNotifications.h"
#include "game/online/Statistics.h"

namespace {

class OnlineSeamsTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    ConstructGlobals();
  }
  void TearDown() override {
    livesRefillTimer = LivesRefillTimer{};
    DestroyGlobals();
    SaveFolderFixture::TearDown();
  }
};

TEST_F(OnlineSeamsTest, AFinishedLevelReachesTheSpecialOffers) {
  LoadOffers(ScriptReader("<Offer>\n{\n Name = after3\n StartType = 2\n TotalFailsNum = 3\n}\n"));
  ASSERT_EQ(Offers.size(), 1u);
  CurrentLevel.snapshot.levelKey = "level004";
  statistics.OnLevelEnd(false);
  statistics.OnLevelEnd(false);
  EXPECT_EQ(Offers[0]->currentFails, 2);
  statistics.OnLevelEnd(true);
  EXPECT_EQ(Offers[0]->currentFails, 0);
}

TEST_F(OnlineSeamsTest, TheNotificationsAskTheLivesRefillTimer) {
  GameNotifications host;  // owns the back end
  auto* backend = new RecordingNotificationBackend;
  host.backend = backend;
  SettingsStore::Money[kMoneyLives] = 3;  // two missing, 600 s left of the running period
  livesRefillTimer.time = now - 3000;
  livesRefillTimer.now = now;
  host.SetEnabled(true);
  ASSERT_EQ(backend->scheduled.size(), 3u);
  EXPECT_EQ(backend->scheduled[2].name, "lives_full");
  EXPECT_EQ(backend->scheduled[2].due, now + 4200);
}

}  // namespace
