// The social connect pop-up and the notification permission pop-up on a small layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/RecordingNotifications.h"
#include "Engine/Store/LocalizedStrings.h"
#include "ShopFixture.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/online/GameFacebook.h"
#include "game/online/GameNotifications.h"
#include "game/online/Players.h"
#include "game/scenes/map/MapScene.h"
#include "game/scenes/popups/FacebookConnectScene.h"
#include "game/scenes/popups/LocalNotificationScene.h"

namespace {

// A bare scene with id 77 that the pop-ups are shown over, so closing either one should make it
// the pending scene.
class Covered : public BaseScene {
 public:
  Covered() : BaseScene(77) { name = "covered"; }
};

// A social back end that only counts Login calls; it always reports no login and no session, so
// nothing downstream sees a signed-in player.
struct LoginCounter : SocialBackend {
  int logins = 0;
  void Init(Facebook*) override {}
  void Release() override {}
  void Login() override { ++logins; }
  bool IsLoggedIn() override { return false; }
  bool HasSession() override { return false; }
  void RequestUserData() override {}
  void RequestFriendsData() override {}
  void RequestPicture(const std::string&, int) override {}
  void PostAction(const std::string&, const std::string&) override {}
  void InviteFriends() override {}
};

// Both pop-ups are shared objects that outlive a test, so SetUp and TearDown reset their network
// check, the notification back end, the enabled flag and the settings before and after each test.
class SocialPopups : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    // Both pop-ups read the same two layout groups.
    WriteLayout("common2.desc", {"rect_scene_border 0 0 1536 1536", "cmn_button_close 1232 176 1344 288",
                                 "cmn_button_close_hl 1224 168 1352 296"});
    // The connect pop-up's own buttons, each with a normal, a highlighted and a text rectangle.
    WriteLayout("fbconnect.desc",
                {"rect_button_facebook 498 1150 1038 1290", "rect_button_facebook_hl 488 1140 1048 1300",
                 "rect_button_facebook_text 628 1175 1008 1265", "rect_button_yes 548 1150 988 1290",
                 "rect_button_yes_hl 538 1140 998 1300", "rect_button_yes_text 598 1175 938 1265"});
    GetStore().Init();
    SettingsStore::SetDefaults();
    // The fixture keeps this pointer to read what was registered, asked, scheduled and cancelled;
    // TearDown releases it through DeleteBackend.
    backend = new RecordingNotificationBackend;
    gameNotifications->backend = backend;
    gameNotifications->enabled = false;
  }
  void TearDown() override {
    socialBackend = nullptr;
    connect.networkCheck = nullptr;
    // A test can end with a pop-up still current; it is left here, but the covered scene is
    // skipped because it was never shown.
    if (currentScene && currentScene != &under) currentScene->Leave(false);
    gameNotifications->DeleteBackend();
    gameNotifications->enabled = false;
    SettingsStore::SetDefaults();
    ShopFixture::TearDown();
  }

  Covered under;
  FacebookConnectScene& connect = GetFacebookConnectScene();
  LocalNotificationScene& permission = GetLocalNotificationScene();
  RecordingNotificationBackend* backend = nullptr;
};

TEST_F(SocialPopups, ConnectStaysOpenWithoutANetworkAndClosesWithOne) {
  EXPECT_EQ(SceneInSlot(SceneSlot::kSocialConnect), &connect);
  LoginCounter social;
  struct Case {
    const char* name;
    bool network;
    SocialBackend* attached;
    bool closes;
    int logins;
  };
  // The network decides whether the pop-up closes; the back end only decides whether a login is
  // counted, so with a network but no back end it still closes, with zero logins.
  const Case cases[] = {
      {"no network", false, &social, false, 0},
      {"network, no back end", true, nullptr, true, 0},
      {"network and a back end", true, &social, true, 1},
  };
  for (const Case& c : cases) {
    social.logins = 0;
    boxes.clear();
    socialBackend = c.attached;
    // The check is set again on each pass, so it always reads the current case.
    connect.networkCheck = [&] {
      if (!c.network) boxes.push_back("nonetwork_title");  // as the real check: it tells the player
      return c.network;
    };
    Show(connect, under);
    ASSERT_NE(connect.connectButton, nullptr) << c.name;
    Tap(connect, connect.connectButton);
    EXPECT_EQ(pendingScene, c.closes ? &under : nullptr) << c.name;
    EXPECT_EQ(social.logins, c.logins) << c.name;
    // Only the failing check pushes a box, so exactly one box means the pop-up was told "no
    // network".
    EXPECT_EQ(boxes.size(), c.network ? 0u : 1u) << c.name;
    pendingScene = nullptr;
    connect.Leave(false);
  }
  // The shipped check: no network in this game, one box, still open.
  connect.networkCheck = nullptr;
  Show(connect, under);
  Tap(connect, connect.connectButton);
  EXPECT_EQ(pendingScene, nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"nonetwork_title"});
}

TEST_F(SocialPopups, TheConnectButtonOutlivesHideSocialButtonAndCloseGoesBack) {
  Show(connect, under);
  // Two updates give any frame-driven hiding time to run; the connect button must still be the
  // scene's social button and still be visible.
  for (int frame = 0; frame < 2; ++frame) connect.Update();
  EXPECT_EQ(connect.socialButton, static_cast<GUIElement*>(connect.connectButton));
  EXPECT_TRUE(connect.connectButton->visible);
  EXPECT_EQ(connect.connectButton->slots[0].text, u"fol_facebook");
  Tap(connect, connect.closeButton);
  EXPECT_EQ(pendingScene, &under);
  // The reward text is "+" followed by gameplayParams.FacebookConnectReward: 10 by default, so
  // "+10", then "+25" once it is set to 25.
  EXPECT_EQ(FacebookConnectScene::RewardText(), u"+10");
  gameplayParams.FacebookConnectReward = 25;
  EXPECT_EQ(FacebookConnectScene::RewardText(), u"+25");
}

TEST_F(SocialPopups, BothDrawWithoutCharactersOrLayoutAnimation) {
  for (BaseScene* scene : {static_cast<BaseScene*>(&connect), static_cast<BaseScene*>(&permission)}) {
    Show(*scene, under);
    scene->Update();
    scene->Draw(Color(1, 1, 1, 1));
    EXPECT_EQ(scene->layoutAnimation, nullptr);
    scene->Leave(false);
  }
  EXPECT_EQ(connect.airCharacter, nullptr);
  // Only the connect pop-up's character is checked directly; the log must hold at least two "no
  // character" lines across the two shows.
  EXPECT_GE(LogLinesWith("fbconnect: no character"), 2);
}

TEST_F(SocialPopups, ALoginRebuildsTheMapAvatarsAwayFromTheFreedOfflinePlayer) {
  ClearPlayers();
  LoadPlayers("players.txt");
  class MapScene& map = *MapScene();
  map.BuildAvatars();
  ASSERT_EQ(map.localAvatar.player, FindPlayer("OfflinePlayerId"));
  // A login with id "123" frees the offline player and creates "fb123"; the map's local avatar
  // must point at the new player, and no friend avatars are left.
  gameFacebook->OnUserId(R"({"id": "123"})");
  EXPECT_EQ(FindPlayer("OfflinePlayerId"), nullptr);
  EXPECT_EQ(map.localAvatar.player, FindPlayer("fb123"));
  EXPECT_TRUE(map.friendAvatars.empty());
  map.StopAvatars();
  ClearPlayers();
}

TEST(JoinLines, TheLinesOfAParagraphJoinedByBlanksEmptyOnesLeftOut) {
  struct Case {
    std::vector<WString> lines;
    WString text;
  };
  const Case cases[] = {
      {{u"Connect", u"to see", u"friends."}, u"Connect to see friends."},
      {{u"", u"to see", u""}, u"to see"},
      {{u"", u""}, u""},
      {{}, u""},
  };
  // Empty lines are dropped before joining, so {"", "to see", ""} gives "to see" and an empty list
  // gives "".
  for (const Case& c : cases) EXPECT_TRUE(JoinLines(c.lines) == c.text);
}

TEST_F(SocialPopups, PermissionYesTogglesRegistersAndSavesCloseAndEscapeChangeNothing) {
  // On: registered, permission asked, the pings scheduled, saved, closed.
  Show(permission, under);
  ASSERT_NE(permission.yesButton, nullptr);
  EXPECT_EQ(permission.yesButton->slots[0].text, u"notification_request_ok");
  Tap(permission, permission.yesButton);
  EXPECT_TRUE(SettingsStore::PushNotifications);
  EXPECT_EQ(backend->registered, 1);
  EXPECT_EQ(backend->permissions, 1);
  // Turning notifications on schedules two pings, the first named "ping1", and writes
  // PushNotifications=1 to the settings file.
  ASSERT_EQ(backend->scheduled.size(), 2u);
  EXPECT_EQ(backend->scheduled[0].name, "ping1");
  EXPECT_NE(ReadPlain("settings.txt").find("PushNotifications=1"), std::string::npos);
  EXPECT_EQ(pendingScene, &under);
  pendingScene = nullptr;
  permission.Leave(false);

  // Off: all twelve cancelled.
  Show(permission, under);
  Tap(permission, permission.yesButton);
  EXPECT_FALSE(SettingsStore::PushNotifications);
  // Turning them off again cancels twelve notifications, not just the two that were scheduled.
  EXPECT_EQ(backend->cancelled.size(), 12u);
  EXPECT_NE(ReadPlain("settings.txt").find("PushNotifications=0"), std::string::npos);
  pendingScene = nullptr;
  permission.Leave(false);

  // Close and Escape: nothing changes, nothing is saved.
  const int savesBefore = writes;
  for (int way = 0; way < 2; ++way) {
    Show(permission, under);
    if (way == 0)
      Tap(permission, permission.closeButton);
    else
      DispatchBack();
    EXPECT_EQ(pendingScene, &under) << way;
    EXPECT_FALSE(SettingsStore::PushNotifications) << way;
    pendingScene = nullptr;
    permission.Leave(false);
  }
  EXPECT_EQ(writes, savesBefore);
  EXPECT_EQ(backend->registered, 1);
  EXPECT_EQ(backend->cancelled.size(), 12u);
}

}  // namespace
