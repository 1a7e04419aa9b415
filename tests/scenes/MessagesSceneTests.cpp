// The messages pop-up, headless: a small layout, a recording renderer, a fixed font, the
// settable clock, the local player "fbme" with two friends and their requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureBinding.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/gui/StateButton.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/online/Backends.h"
#include "game/online/GameFacebook.h"
#include "game/online/GameRequests.h"
#include "game/online/Players.h"
#include "game/online/Statistics.h"
#include "game/scenes/DeveloperPopups.h"
#include "game/scenes/popups/MessagesScene.h"

namespace {

// Glyphs "A" to "J" and "a", 10 x 10 each, no spacing: a text of n letters is 10n wide.
std::string FixedFont() {
  std::string text =
      "info spacing=0,0\ncommon lineHeight=10 base=8 scaleW=128 scaleH=128\npage id=0 file=fixed_0.png\n";
  for (int c : {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 97})
    text += "char id=" + std::to_string(c) + " x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n";
  return text;
}

std::string Control(const std::string& name, const std::string& rect, const std::string& texture = {}) {
  return "<GUIControl>\n{\n   Name = {" + name + "}\n" + (texture.empty() ? "" : "   Texture = {" + texture + "}\n") +
         "   Rect = {" + rect + "}\n}\n";
}

// Remembers every clip switched on.
struct ClipRenderer : RecordingRenderer {
  std::vector<FloatRect> clips;
  void EnableScissor(const FloatRect* rect) override {
    clips.push_back(*rect);
    RecordingRenderer::EnableScissor(rect);
  }
};

class Beneath : public BaseScene {
 public:
  Beneath() : BaseScene(99) { name = "beneath"; }
};

struct FakeSocial : SocialBackend {
  std::vector<std::string> pictures;
  int invitations = 0;
  void Init(Facebook*) override {}
  void Release() override {}
  void Login() override {}
  bool IsLoggedIn() override { return true; }
  bool HasSession() override { return true; }
  void RequestUserData() override {}
  void RequestFriendsData() override {}
  void RequestPicture(const std::string& id, int) override { pictures.push_back(id); }
  void PostAction(const std::string&, const std::string&) override {}
  void InviteFriends() override { ++invitations; }
};

class MessagesSceneTest : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    now = 1'700'000'000;
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    BoundTexture = nullptr;
    SetTextureLoader([](Texture* t) { t->glName = 7; });
    InitTextureHost();
    DestroyFonts();
    RegisterTexture("fixed_0.png");
    Font* font = new Font();
    font->loadFontText(FixedFont(), "fixed.fnt");
    Fonts.push_back(font);
    CurrentFont = 0;
    ScreenWidth = ScreenHeight = 1536;  // layouts at scale 1
    frameStep = 16;
    currentScene = pendingScene = nullptr;
    GUIElementRegistry::DestroyAll();
    ResetGameplayParams();
    SettingsStore::SetDefaults();
    statistics = Statistics{};
    GameEventBus::ResetState();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    boxOn = RegisterTexture("t_on.png");
    boxOff = RegisterTexture("t_off.png");
    boxDisabled = RegisterTexture("t_disabled.png");
    WriteData("common2.desc", Control("rect_scene_border", "0, 0, 1536, 1536") +
                                  Control("cmn_button_close", "1300, 0, 1400, 100") +
                                  Control("cmn_checkbox_on", "0, 0, 60, 60", "t_on.png") +
                                  Control("cmn_checkbox_off", "0, 0, 60, 60", "t_off.png"));
    // Four tabs of 200 across the top; a list of 4 rows of 100; the bottom bar.
    WriteData("messages.desc",
              Control("tab", "100, 100, 300, 200") + Control("rect_tab1", "100, 100, 300, 200") +
                  Control("rect_tab2", "300, 100, 500, 200") + Control("rect_tab3", "500, 100, 700, 200") +
                  Control("rect_tab4", "700, 100, 900, 200") + Control("rect_clip", "100, 300, 1100, 700") +
                  Control("rect_row", "100, 300, 1100, 400") + Control("rect_checkbox_tap", "100, 300, 200, 400") +
                  Control("rect_checkbox_on", "120, 320, 180, 380") +
                  Control("rect_checkbox_off", "120, 320, 180, 380") +
                  Control("rect_checkbox_disabled", "120, 320, 180, 380") +
                  Control("cmn_checkbox_disabled", "0, 0, 60, 60", "t_disabled.png") +
                  Control("rect_avatar", "200, 300, 300, 400") + Control("rect_name", "300, 300, 700, 350") + Control("rect_timer", "300, 350, 700, 400") +
                  Control("rect_checkbox_all_off", "100, 800, 200, 900") +
                  Control("rect_checkbox_all_on", "100, 800, 200, 900") +
                  Control("rect_button_all", "400, 800, 800, 900") +
                  Control("rect_button_invite", "400, 800, 800, 900"));
    ClearPlayers();
    ClearGameRequests();
    LocalPlayer = AddFriend("fbme", u"Me", u"");
    AddFriend("fbamy", u"Abba", u"Baab");
    AddFriend("fbbob", u"Bab", u"Ab");
  }
  void TearDown() override {
    socialBackend = nullptr;
    SetLogCapture(nullptr);
    GameEventBus::ResetState();
    GUIElementRegistry::DestroyAll();
    scene.Suspend();
    currentScene = pendingScene = nullptr;
    ClearGameRequests();
    ClearPlayers();
    DestroyFonts();
    DestroyTextures();
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = savedRenderer;
    ScreenWidth = ScreenHeight = 0;
    SaveFolderFixture::TearDown();
  }

  static Player* AddFriend(const std::string& id, const std::u16string& first, const std::u16string& last) {
    auto p = std::make_unique<Player>();
    p->Id = id;
    p->FirstName = first;
    p->LastName = last;
    return AddPlayer(std::move(p), true);
  }
  static GameRequest* Queue(GameRequestList& list, const std::string& from, const std::string& to, const char* type) {
    list.push_back(std::make_unique<GameRequest>(GameRequest{from + "_" + to + type, from, to, type}));
    return list.back().get();
  }
  // One outgoing request of each kind to each friend.
  void QueueOutgoing() {
    for (const char* id : {"fbamy", "fbbob"}) {
      Queue(SendLifeRequests, "fbme", id, "sendlife");
      Queue(AskLifeRequests, "fbme", id, "asklife");
    }
  }
  void WriteData(const std::string& name, const std::string& text) {
    std::string bytes = text;
    XorScramble(bytes);
    std::ofstream(root / "data" / name, std::ios::binary) << bytes;
    GetStore().Init();
  }
  void Open(int mode) {
    scene.layoutControls.clear();
    scene.layoutScreenSize = {-1, -1};
    currentScene = pendingScene = nullptr;
    scene.OpenOver(&beneath, mode);
    ASSERT_EQ(currentScene, &scene);
    scene.Update();
    ASSERT_NE(scene.control, nullptr);
  }
  void Tap(Vec2 p) {
    scene.OnTouchDown(p.x, p.y);
    scene.OnTouchUp(p.x, p.y);
  }
  void TapTab(int tab) { Tap(scene.tabButtons[tab]->HitRect().Center()); }
  std::vector<bool> Checked() const {
    std::vector<bool> out;
    for (const auto& row : scene.control->Rows) out.push_back(row.Checked);
    return out;
  }
  std::vector<std::string> RowIds() const {
    std::vector<std::string> out;
    for (const auto& row : scene.control->Rows) out.push_back(scene.control->RowPlayerId(row));
    return out;
  }
  bool Logged(const std::string& part) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  // Which check-box pieces a draw binds, in order.
  std::vector<std::string> DrawnBoxes() {
    renderer.boundTextures.clear();
    BoundTexture = nullptr;
    scene.Draw(Color(1, 1, 1, 1));
    FlushDrawing();
    std::vector<std::string> out;
    for (Texture* t : renderer.boundTextures)
      if (t == boxOn || t == boxOff || t == boxDisabled) out.push_back(t == boxOn ? "on" : t == boxOff ? "off" : "disabled");
    return out;
  }

  MessagesScene& scene = GetMessagesScene();
  ClipRenderer renderer;
  Renderer* savedRenderer = nullptr;
  Beneath beneath;
  Texture *boxOn = nullptr, *boxOff = nullptr, *boxDisabled = nullptr;
  std::vector<std::string> log;
};

TEST_F(MessagesSceneTest, TabsShowTheirListsAndTheSelectedTabAgainChangesNothing) {
  QueueOutgoing();
  EXPECT_EQ(MessagesScene::MapOpeningMode(), MessagesScene::kSend);  // an empty inbox
  GameRequest* incoming = Queue(IncomingRequests, "fbamy", "fbme", "sendlife");
  EXPECT_EQ(MessagesScene::MapOpeningMode(), MessagesScene::kInbox);

  Open(MessagesScene::kSend);
  EXPECT_EQ(scene.control->Mode, GameRequestControl::kSendLife);
  EXPECT_EQ(RowIds(), (std::vector<std::string>{"fbamy", "fbbob"}));
  EXPECT_EQ(Checked(), (std::vector<bool>{true, true}));  // opened with every row ticked
  auto selected = [&] {
    std::vector<bool> out;
    for (StateButton* b : scene.tabButtons) out.push_back(b->IsOn());
    return out;
  };
  EXPECT_EQ(selected(), (std::vector<bool>{false, true, false, false}));

  // The selected tab again: the rows (and their ticks) stay as they are.
  scene.control->Rows[0].Checked = false;
  TapTab(1);
  EXPECT_EQ(selected(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Checked(), (std::vector<bool>{false, true}));

  struct Case {
    int tab;
    int mode;
    std::vector<const GameRequest*> requests;
  };
  const Case cases[] = {
      {2, GameRequestControl::kAskLife, {AskLifeRequests[0].get(), AskLifeRequests[1].get()}},
      {0, GameRequestControl::kIncoming, {incoming}},
      {3, GameRequestControl::kInvite, {}},
      {1, GameRequestControl::kSendLife, {SendLifeRequests[0].get(), SendLifeRequests[1].get()}},
  };
  for (const Case& c : cases) {
    TapTab(c.tab);
    std::vector<bool> only(4, false);
    only[c.tab] = true;
    EXPECT_EQ(selected(), only) << c.tab;
    EXPECT_EQ(scene.mode, c.mode);
    EXPECT_EQ(scene.control->Mode, c.mode);
    std::vector<const GameRequest*> shown;
    for (const auto& row : scene.control->Rows) shown.push_back(row.Request);
    EXPECT_EQ(shown, c.requests) << c.tab;
    EXPECT_EQ(Checked(), std::vector<bool>(c.requests.size(), true)) << c.tab;  // the check-all box is on
    // The invite tab trades the check-all box and the action button for the invite button.
    const bool invite = c.mode == GameRequestControl::kInvite;
    EXPECT_EQ(scene.checkAllButton->visible, !invite);
    EXPECT_EQ(scene.actionButton->visible, !invite);
    EXPECT_EQ(scene.inviteButton->visible, invite);
  }
  EXPECT_TRUE(Logged("scene_messages: send tab, 2 rows"));

  // The first login frees the offline player: the open rows are made again (ticked anew).
  scene.control->Rows[0].Checked = false;
  NotifyPlayersReplaced();
  EXPECT_EQ(Checked(), (std::vector<bool>{true, true}));

  Tap(scene.closeButton->HitRect().Center());
  EXPECT_EQ(pendingScene, &beneath);

  // The test tool's tab argument: a known tab name, or nothing for "send".
  for (const auto& [request, opens, mode] : {std::tuple{"messages:ask", true, MessagesScene::kAsk},
                                             std::tuple{"messages", true, MessagesScene::kSend},
                                             std::tuple{"messages:mail", false, MessagesScene::kSend}}) {
    scene.mode = -1;
    EXPECT_EQ(OpenDeveloperPopup(request, beneath), opens) << request;
    EXPECT_EQ(scene.mode, opens ? mode : -1) << request;
  }
}

TEST_F(MessagesSceneTest, ARowOnItsCooldownIsDisabledShowsItsCountdownAndIgnoresCheckAll) {
  QueueOutgoing();
  gameplayParams.SendLifeRequestCooldown = 1.0f;
  now -= 600;
  LocalPlayer->TouchRequestTimer("fbamy", kRequestSendLife);  // sent ten minutes ago
  now += 600;
  Open(MessagesScene::kSend);
  EXPECT_FALSE(scene.control->CanActOnRow(0));
  EXPECT_TRUE(scene.control->CanActOnRow(1));
  EXPECT_TRUE(scene.control->CanActOnRow(2));  // past the end
  EXPECT_EQ(Checked(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(Logged("scene_messages: row 0 fbamy disabled 50:00, box at 100,300,200,400"));
  EXPECT_TRUE(Logged("scene_messages: row 1 fbbob on, box at 100,400,200,500"));
  renderer.clips.clear();
  EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"disabled", "on", "on"}));  // the rows, then the check-all box
  EXPECT_EQ(renderer.clips, (std::vector<FloatRect>{FloatRect(100, 300, 1100, 700)}));  // rows clipped to the list
  EXPECT_FALSE(renderer.scissorOn);

  // Check-all off and on again leaves the disabled row alone.
  const Vec2 all = scene.checkAllButton->HitRect().Center();
  Tap(all);
  EXPECT_FALSE(scene.checkAllButton->IsOn());
  EXPECT_EQ(Checked(), (std::vector<bool>{false, false}));
  EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"disabled", "off", "off"}));
  Tap(all);
  EXPECT_EQ(Checked(), (std::vector<bool>{false, true}));

  // A tap on the disabled row's box is taken (no drag starts) and changes nothing; on the
  // other row's box it toggles.
  const Vec2 firstBox(150, 350), secondBox(150, 450);
  EXPECT_TRUE(scene.OnRowCheckboxTap(firstBox));
  EXPECT_EQ(Checked(), (std::vector<bool>{false, true}));
  scene.OnTouchDown(firstBox.x, firstBox.y);
  EXPECT_FALSE(scene.control->pressed);
  Tap(secondBox);
  EXPECT_EQ(Checked(), (std::vector<bool>{false, false}));
  EXPECT_FALSE(scene.OnRowCheckboxTap({150, 650}));  // below the last row

  // Once the hour is over the row may be ticked again.
  now += 3001;
  EXPECT_TRUE(scene.control->CanActOnRow(0));
}

TEST_F(MessagesSceneTest, ActingOnOutgoingRowsSendsThemAndLeavesThemDisabled) {
  QueueOutgoing();
  Open(MessagesScene::kAsk);
  scene.control->Rows[1].Checked = false;
  // No network check on the way: the game has no network, the request still goes out.
  Tap(scene.actionButton->HitRect().Center());
  ASSERT_EQ(scene.control->Rows.size(), 2u);
  EXPECT_FALSE(scene.control->CanActOnRow(0));
  EXPECT_TRUE(scene.control->CanActOnRow(1));
  EXPECT_EQ(Checked(), (std::vector<bool>{false, false}));
  EXPECT_EQ(statistics.Get(kStatSentRequests, kRequestAskLife), 1);
  EXPECT_TRUE(Logged("scene_messages: acted on 1 rows"));
  EXPECT_TRUE(Logged("scene_messages: row 0 fbamy disabled 0"));
  // The other row goes too; acting again finds nothing left to do.
  Tap(Vec2(150, 450));
  Tap(scene.actionButton->HitRect().Center());
  Tap(scene.actionButton->HitRect().Center());
  EXPECT_EQ(statistics.Get(kStatSentRequests, kRequestAskLife), 2);
  EXPECT_TRUE(Logged("scene_messages: acted on 0 rows"));
  EXPECT_EQ(LocalPlayer->RequestTimers.size(), 2u);
  EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"disabled", "disabled", "on"}));
}

TEST_F(MessagesSceneTest, ActingInTheInboxRemovesTheActedRowsAndTheListStaysInView) {
  for (int i = 0; i < 6; ++i) Queue(IncomingRequests, i % 2 ? "fbamy" : "fbbob", "fbme", i % 3 ? "sendlife" : "asklife");
  Open(MessagesScene::kInbox);
  GameRequestControl& list = *scene.control;
  ASSERT_EQ(list.Rows.size(), 6u);
  const float top = list.Top;  // 0: the first row starts at the top of the view
  EXPECT_EQ(top, 0.0f);

  // Six rows of 100 in a view of 400: dragging stops at the top and at view - content.
  struct Drag {
    float dy;
    float offset;
  };
  for (const Drag& d : {Drag{+150, 0}, Drag{-120, -120}, Drag{-500, -200}, Drag{+60, -140}}) {
    list.OnTouchDown(600, 500);
    list.OnTouchMove(600, 500 + d.dy);
    list.OnTouchUp(600, 500 + d.dy);
    list.inertia.velocity = 0;
    EXPECT_EQ(list.Offset, d.offset) << d.dy;
  }
  list.Offset = -200;
  list.ClampOffset();
  EXPECT_FLOAT_EQ(list.ScrollFraction, 1.0f);

  // Untick the first two rows and act: the other four are answered and leave at once, their
  // records with them; the list is short now and goes back to the top.
  const GameRequest* keep0 = list.Rows[0].Request;
  const GameRequest* keep1 = list.Rows[1].Request;
  list.Rows[0].Checked = list.Rows[1].Checked = false;
  Tap(scene.actionButton->HitRect().Center());
  ASSERT_EQ(list.Rows.size(), 2u);
  EXPECT_EQ(list.Rows[0].Request, keep0);
  EXPECT_EQ(list.Rows[1].Request, keep1);
  ASSERT_EQ(IncomingRequests.size(), 2u);
  EXPECT_EQ(IncomingRequests[0].get(), keep0);
  EXPECT_EQ(list.Offset, top);
  EXPECT_EQ(list.ScrollFraction, 0.0f);
  EXPECT_TRUE(Logged("scene_messages: acted on 4 rows"));

  // A list shorter than the view does not scroll.
  list.OnTouchDown(600, 350);
  list.OnTouchMove(600, 250);
  EXPECT_EQ(list.Offset, top);
}

TEST_F(MessagesSceneTest, RowsShareTheSmallestNameScaleAndPicturesAreAskedOncePerVisit) {
  FakeSocial social;
  socialBackend = &social;
  AddFriend("fbcy", u"ABCDEFGHIJABCDEFGHIJ", u"");  // too long for the name rectangle
  for (const char* id : {"fbamy", "fbbob", "fbcy"}) Queue(SendLifeRequests, "fbme", id, "sendlife");
  Open(MessagesScene::kSend);
  const auto& rows = scene.control->Rows;
  ASSERT_EQ(rows.size(), 3u);
  // The probe "ABCDEFGHIJ" fills "rect_name" (400 x 50) at scale 4; the long name is cut where
  // it would need a smaller one, and that scale is the one every row shares.
  EXPECT_EQ(rows[0].Name, u"Abba");
  EXPECT_EQ(rows[0].Detail, u"Baab");
  EXPECT_EQ(rows[2].Name, u"ABCDEFGHIJ...");
  EXPECT_EQ(rows[2].Detail, u"");  // an empty last name stays empty
  EXPECT_FLOAT_EQ(scene.nameScale, 4.0f);
  // In the inbox the whole name is the first line.
  Queue(IncomingRequests, "fbamy", "fbme", "sendlife");
  TapTab(0);
  EXPECT_EQ(rows[0].Name, u"Abba Baab");
  EXPECT_EQ(rows[0].Detail, u"");
  TapTab(1);

  // No picture is registered: the back end is asked once per player, however often rows draw.
  for (int i = 0; i < 3; ++i) scene.Draw(Color(1, 1, 1, 1));
  EXPECT_EQ(social.pictures, (std::vector<std::string>{"amy", "bob", "cy"}));
  scene.Leave(true);
  Open(MessagesScene::kSend);
  scene.Draw(Color(1, 1, 1, 1));
  EXPECT_EQ(social.pictures.size(), 6u);  // a new visit asks again

  // The invite tab lists nothing; its button starts the back end's invitation.
  TapTab(3);
  EXPECT_TRUE(scene.control->Rows.empty());
  Tap(scene.inviteButton->HitRect().Center());
  EXPECT_EQ(social.invitations, 1);
}

}  // namespace
