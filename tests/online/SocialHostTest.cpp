// The social host against a recording back end: the login road, the one broadcast, ids without
// the "fb" prefix, peer data that must not get in, and the level-result URL.
#include "game/online/GameFacebook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/model/TileSize.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/CloudTables.h"
#include "game/online/Players.h"
#include "game/online/SocialData.h"

namespace {

// Each call is recorded as text in call order. session and loggedIn set what the checks answer,
// and Init keeps the listener so tests can see what the host passed.
struct FakeSocialBackend : SocialBackend {
  std::vector<std::string> calls;
  Facebook* listener = nullptr;
  bool session = false, loggedIn = false;
  void Init(Facebook* l) override {
    listener = l;
    calls.push_back("init");
  }
  void Release() override { calls.push_back("release"); }
  void Login() override { calls.push_back("login"); }
  bool IsLoggedIn() override { return loggedIn; }
  // This check is recorded too, so call order shows the session check coming before any login.
  bool HasSession() override {
    calls.push_back("session?");
    return session;
  }
  void RequestUserData() override { calls.push_back("user"); }
  void RequestFriendsData() override { calls.push_back("friends"); }
  void RequestPicture(const std::string& id, int size) override {
    calls.push_back("picture " + id + " " + std::to_string(size));
  }
  void PostAction(const std::string& id, const std::string& url) override { calls.push_back("post " + id + " " + url); }
  void InviteFriends() override { calls.push_back("invite"); }
};

// Each analytics callback becomes one line, letting a test compare the whole sequence at once.
struct SocialEvents : AnalyticsSystem {
  std::vector<std::string> lines;
  void OnFacebookUserId(const std::string& id, const LevelWithType& level) override {
    lines.push_back("user " + id + " " + level.ToString());
  }
  void OnFriendsReceived(const std::string& id, int32_t count) override {
    lines.push_back("friends " + id + " " + std::to_string(count));
  }
};

class SocialHost : public SaveFolderFixture {
 protected:
  // The pieces set here are process-wide, so each is restored in TearDown.
  void SetUp() override {
    SaveFolderFixture::SetUp();
    ClearPlayers();
    InitTextureHost();
    ClearLocalizedStrings();
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&events);
    SetLogCapture([this](const std::string& line) { log += line; });
    savedTileSize = TileSize;
    // A tile size of 97.2 yields the size 97 seen in every picture request below.
    TileSize = 97.2f;
    OpenGraphBaseSetting() = "https://og.example.org/fb/og";
    // TearDown clears this global before the fixture's backend is destroyed.
    socialBackend = &backend;
  }
  void TearDown() override {
    // Only one test configures the cloud tables, but resetting here keeps it from leaking into
    // later tests.
    ResetCloudTables();
    vocab::CloudTableAccountName().clear();
    vocab::CloudTableAccessToken().clear();
    socialBackend = nullptr;
    OpenGraphBaseSetting().clear();
    TileSize = savedTileSize;
    SetLogCapture(nullptr);
    GameEventBus::ResetState();
    ClearLocalizedStrings();
    DestroyTextures();
    ClearPlayers();
    SaveFolderFixture::TearDown();
  }
  // A fresh install: the offline player on level 6.
  void FreshInstall() {
    LoadPlayers("players.txt");
    LocalPlayer->CurrentLevel = "level006.lvl";
  }

  // host refers to the global gameFacebook object, which the fake backend sees as its listener.
  GameFacebook& host = *gameFacebook;
  FakeSocialBackend backend;
  SocialEvents events;
  std::string log;
  float savedTileSize = 0;
};

// With no backend, every entry point is a no-op: no call is recorded, nobody is logged in and the
// local id stays offline.
TEST_F(SocialHost, WithoutABackEndNothingIsCalledAndNobodyIsLoggedIn) {
  socialBackend = nullptr;
  FreshInstall();
  EXPECT_FALSE(IsFacebookLoggedIn());
  host.StartSession();
  host.OnLogin();
  GameFacebook::Login();
  GameFacebook::InviteFriends();
  GameFacebook::RequestPicture("fb1");
  GameFacebook::ShareLevelResult(3, 100);
  host.Release();
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_EQ(GetLocalPlayerId(), "OfflinePlayerId");
}

// The login road, step by step: start a session, log in, receive the user, then receive the
// friends.
TEST_F(SocialHost, LoginRoadBroadcastsTheFirstUserIdOnceAndAsksPicturesWithoutThePrefix) {
  FreshInstall();
  int rebuilds = 0;
  // The check inside runs during the rebuild and shows the offline player is already freed by
  // then. The returned handle is used to remove the listener at the end.
  const int listener = OnPlayersReplaced([&] {
    ++rebuilds;
    EXPECT_EQ(FindPlayer("OfflinePlayerId"), nullptr);  // already freed when the rebuild runs
  });

  host.StartSession();  // no stored session: no login
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"init", "session?"}));
  EXPECT_EQ(backend.listener, gameFacebook);
  backend.calls.clear();
  backend.session = true;
  // Each StartSession calls Init again; with a stored session, a login follows the check.
  host.StartSession();
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"init", "session?", "login"}));

  backend.calls.clear();
  // After login the host asks for the user first, then the friends.
  host.OnLogin();
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"user", "friends"}));

  host.OnUserId(R"({"id": "123", "first_name": "Ada", "last_name": "Stone"})");
  // The same user arriving twice rebuilds the players only once; the local id becomes "fb" plus
  // the backend id.
  host.OnUserId(R"({"id": "123", "first_name": "Ada", "last_name": "Stone"})");
  EXPECT_EQ(GetLocalPlayerId(), "fb123");
  EXPECT_EQ(rebuilds, 1);

  backend.calls.clear();
  // The tables are configured only now, so the one captured query comes from handling the friends
  // list.
  ResetCloudTables();
  vocab::CloudTableAccountName() = "pqtest";
  CloudTableDomain() = ".table.example.net";
  vocab::CloudTableAccessToken() = "sig=x";
  std::vector<std::string> queries;
  SetCloudTableTransport([&](const CloudTableMessage& m) { queries.push_back(m.Method + " " + m.Url); });
  // Friend "7" is installed; "8" has no installed member and becomes invitable, so the friend
  // count is 1.
  host.OnFriends(R"({"data": [{"id": "7", "installed": true}, {"id": "8"}]})");
  // Then the inbox of the new local id.
  ASSERT_EQ(queries.size(), 1u);
  // The inbox query filters on To equal to the new local id, with the spaces percent-encoded.
  EXPECT_EQ(queries[0].rfind("GET https://pqtest.table.example.net/PQRequests()?$filter=To%20eq%20'fb123'", 0), 0u)
      << queries[0];
  // Every known player, the local one included, in list order; invitable friends are not asked.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"picture 123 97", "picture 7 97"}));
  // The user event carries the level from CurrentLevel; the friends event counts installed friends
  // only.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"user fb123 level006", "friends fb123 1"}));

  // IsFacebookLoggedIn follows whatever the backend reports.
  backend.loggedIn = true;
  EXPECT_TRUE(IsFacebookLoggedIn());
  backend.calls.clear();
  host.Release();
  EXPECT_EQ(backend.calls, std::vector<std::string>{"release"});
  RemovePlayersReplaced(listener);
}

TEST_F(SocialHost, HostileProfileAndFriendValuesStayOut) {
  ParseSocialUser(R"({"id": "123", "first_name": "A\u0007da\n", "last_name": "St\u001bone"})");
  ASSERT_NE(LocalPlayer, nullptr);
  EXPECT_EQ(LocalPlayer->FirstName, u"Ada");
  EXPECT_EQ(LocalPlayer->LastName, u"Stone");

  // The cases show a 64-character id is accepted and a 65-character one refused.
  const std::string longest(64, 'a');
  struct Case {
    std::string json;  // the "id" member as written
    std::string id;    // the game id it becomes; empty: refused
  };
  // Ids that are empty, non-string, or hold a path separator, space, control character or
  // non-ASCII letter add no player. Accepted ids gain the "fb" prefix.
  const Case cases[] = {
      {"\"ok_id-9\"", "fbok_id-9"},       {"\"" + longest + "\"", "fb" + longest},
      {"\"" + longest + "b\"", ""},       {"\"\"", ""},
      {"\"../../settings\"", ""},         {"\"a b\"", ""},
      {"\"x\\ny\"", ""},                  {"\"caf\\u00e9\"", ""},
      {"\"a/b\"", ""},                    {"42", ""},
      {"[\"1\"]", ""},                    {"null", ""},
  };
  for (const Case& c : cases) {
    const size_t before = KnownPlayers.size();
    // Each case parses one installed friend; a refusal is seen as an unchanged player count.
    ParseSocialFriends(R"({"data": [{"installed": true, "id": )" + c.json + "}]}");
    if (c.id.empty())
      EXPECT_EQ(KnownPlayers.size(), before) << c.json;
    else
      EXPECT_NE(FindPlayer(c.id), nullptr) << c.json;
  }
}

// Only the first 5000 friends (ids 0 to 4999) are taken. The log names the full count of 5003.
TEST_F(SocialHost, AtMostFiveThousandFriendsAreTaken) {
  std::string json = R"({"data": [)";
  for (int i = 0; i < 5003; ++i) json += (i ? "," : "") + std::string(R"({"installed": true, "id": ")") + std::to_string(i) + "\"}";
  json += "]}";
  ParseSocialFriends(json);
  // "fb5000" would be the 5001st friend, so it must be absent.
  EXPECT_EQ(KnownPlayers.size(), 5000u);
  EXPECT_EQ(FindPlayer("fb5000"), nullptr);
  EXPECT_NE(log.find("5003 friends"), std::string::npos);
}

// A picture is kept only if its bytes start like the jpeg vector, it is at most kMaxPictureBytes
// long (the limit itself included) and its id is usable. A kept picture is saved as "fb" + id +
// ".jpg" and registered as a texture of that name.
TEST_F(SocialHost, OnlyWellNamedJpegPicturesOfAtMostOneMegabyteAreKept) {
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
  std::vector<uint8_t> large = jpeg;
  large.resize(GameFacebook::kMaxPictureBytes + 1, 0);
  std::vector<uint8_t> largest = jpeg;
  largest.resize(GameFacebook::kMaxPictureBytes, 0);
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  struct Case {
    const char* id;
    std::vector<uint8_t> bytes;
    bool kept;
  };
  const Case cases[] = {
      {"7", jpeg, true},          {"8", largest, true},   {"9", large, false},  {"10", png, false},
      {"11", {0xFF, 0xD8}, false}, {"12", {}, false},     {"../x", jpeg, false}, {"", jpeg, false},
      {"a\\b", jpeg, false},
  };
  for (const Case& c : cases) {
    // An empty vector is passed as a null pointer with size 0.
    host.OnPicture(c.id, c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size());
    // The expected file and texture name is built the same way for every case, refused ones
    // included.
    const std::string name = "fb" + std::string(c.id) + ".jpg";
    EXPECT_EQ(std::filesystem::exists(SavePath(name)), c.kept) << c.id;
    EXPECT_EQ(FindRegisteredTexture(name) != nullptr, c.kept) << c.id;
  }
  // The "../x" id must not write outside the save folder.
  EXPECT_FALSE(std::filesystem::exists(root / "x.jpg"));
  EXPECT_NE(log.find("picture of 10 is not a JPEG"), std::string::npos);
  EXPECT_NE(log.find("over 1048576"), std::string::npos);
  EXPECT_NE(log.find("picture with an unusable id"), std::string::npos);

  // A save that fails registers no texture.
  Store::SetSaveFaultHook([](Store::SaveStep) { return false; });
  host.OnPicture("13", jpeg.data(), jpeg.size());
  EXPECT_EQ(FindRegisteredTexture("fb13.jpg"), nullptr);
}

// Within one visit, a player without a texture is asked for once however many frames pass. A
// player with a texture is never asked, and BeginVisit lets a player be asked again.
TEST_F(SocialHost, PicturesAreAskedOncePerPlayerPerVisit) {
  ParseSocialFriends(R"({"data": [{"id": "7", "installed": true}, {"id": "8", "installed": true}]})");
  Player& a = *FindPlayer("fb7");
  Player& b = *FindPlayer("fb8");
  // Registering "fb8.jpg" up front means b already has its picture and never causes a request.
  RegisterTexture("fb8.jpg");
  PlayerPictures pictures;
  pictures.BeginVisit();
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(pictures.Picture(a), nullptr);
    EXPECT_EQ(pictures.Picture(b), FindRegisteredTexture("fb8.jpg"));
  }
  // Three frames give one request, for a alone.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"picture 7 97"}));
  // The new visit allows one more request for a, raising the count to 2.
  pictures.BeginVisit();
  pictures.Picture(a);
  EXPECT_EQ(backend.calls.size(), 2u);
}

// The title is the localized "fb_level" text followed by the level number, percent-encoded as
// UTF-8 with lowercase hex. The action is posted under the local id without its "fb" prefix.
TEST_F(SocialHost, ShareLevelResultPostsTheEncodedTitleAsTheLocalIdWithoutPrefix) {
  AddLocalizedStrings(u"fb_level = Niveau \u00e9\n");
  ParseSocialUser(R"({"id": "123"})");
  GameFacebook::ShareLevelResult(7, 1500);
  ASSERT_EQ(backend.calls.size(), 1u);
  // "Niveau é 7" encodes as Niveau%20%c3%a9%207.
  EXPECT_EQ(backend.calls[0],
            "post 123 https://og.example.org/fb/og/complete_level.php?title=Niveau%20%c3%a9%207&score=1500");

  // The base comes from the player's ini file: only an https address without query is used.
  for (const char* base : {"", "http://og.example.org/fb/og", "https://og.example.org/og?x=1", "https://a b/og",
                           "https://user@og.example.org/og", "https:///og"}) {
    // Each base is refused: empty, http, with a query, with a space, with user info, or with no
    // host. A refused base gives an empty URL.
    OpenGraphBaseSetting() = base;
    EXPECT_EQ(OpenGraphObjectUrl("t", 1), "") << base;
  }
  backend.calls.clear();
  GameFacebook::ShareLevelResult(7, 1500);
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_NE(log.find("no usable OpenGraphBase"), std::string::npos);
  // A port and a trailing slash are accepted, and the slash is not doubled before
  // complete_level.php.
  OpenGraphBaseSetting() = "https://og.example.org:8443/fb/og/";
  EXPECT_EQ(OpenGraphObjectUrl("t", 1), "https://og.example.org:8443/fb/og/complete_level.php?title=t&score=1");
}

// Only one leading "fb" is removed; ids without it, or with it elsewhere, are returned unchanged.
TEST(SocialIds, BackendIdDropsOnlyALeadingPrefix) {
  EXPECT_EQ(BackendSocialId("fb123"), "123");
  EXPECT_EQ(BackendSocialId("OfflinePlayerId"), "OfflinePlayerId");
  EXPECT_EQ(BackendSocialId("xfb1"), "xfb1");
  EXPECT_EQ(BackendSocialId("fbfb1"), "fb1");
}

}  // namespace
