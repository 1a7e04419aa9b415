/*
 * Tests the game-request flow: building send-life and ask-life requests for installed friends,
 * sending and accepting requests, and refusing requests that are not from a known friend. Players,
 * requests, cloud tables, settings, statistics and the event bus are all global, so the fixture
 * resets each of them before and after every test. It also registers a listener for analytics
 * callbacks. It captures each outgoing table message and the log as text the tests search. In the
 * transport, a send appears as a PUT row and an accepted or answered request as a DELETE row.
 */
#include "game/online/GameRequests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/CloudTables.h"
#include "game/online/Players.h"
#include "game/online/Statistics.h"

namespace {

// Each analytics callback becomes one text line, kept in call order, so a test can check the whole
// sequence with one vector comparison.
struct Listener : AnalyticsSystem {
  std::vector<std::string> events;
  // The fields appear in the order kind, amount, source, so "added 2 1 11" means kind 2, amount 1,
  // source 11.
  void OnResourceAdded(int32_t kind, int32_t amount, int32_t source, const LevelWithType&) override {
    events.push_back("added " + std::to_string(kind) + " " + std::to_string(amount) + " " + std::to_string(source));
  }
  void OnGameRequestSent(int32_t kind) override { events.push_back("sent " + std::to_string(kind)); }
  void OnGameRequestAccepted(int32_t kind) override { events.push_back("accepted " + std::to_string(kind)); }
};

class GameRequests : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    // These lists are process-wide, so a test that left players or requests behind would change
    // the counts the next test expects.
    ClearPlayers();
    ClearGameRequests();
    ResetCloudTables();
    gameplayParams = GameplayParams{};
    SettingsStore::SetDefaults();
    statistics = Statistics{};
    GameEventBus::ResetState();
    // Analytics callbacks raised by the code under test land in listener.events through this
    // registration.
    StatListeners::Get()->push_back(&listener);
    vocab::CloudTableAccountName() = "pqtest";
    CloudTableDomain() = ".table.example.net";
    vocab::CloudTableAccessToken() = "sv=2015-12-11&tn=PQRequests&sig=secret%3D";
    // Nothing reaches the network: each message is flattened to "METHOD URL BODY" so a test can
    // find the verb, row address or JSON body with a substring search.
    SetCloudTableTransport([this](const CloudTableMessage& m) { sent.push_back(m.Method + " " + m.Url + " " + m.Body); });
    // Lines are appended with no separator, so tests search the whole text with find rather than
    // compare lines.
    SetLogCapture([this](const std::string& line) { log += line; });
  }
  void TearDown() override {
    // The capture is unhooked first so the teardown steps below cannot add to the text being
    // checked.
    SetLogCapture(nullptr);
    EXPECT_EQ(log.find("secret"), std::string::npos);  // the token never reaches the log
    ResetCloudTables();
    vocab::CloudTableAccountName().clear();
    vocab::CloudTableAccessToken().clear();
    GameEventBus::ResetState();
    ClearGameRequests();
    ClearPlayers();
    SettingsStore::SetDefaults();
    statistics = Statistics{};
    ResetGameplayParams();
    SaveFolderFixture::TearDown();
  }
  // Only the id is set; installed=false adds an invitable friend, which the tests show gets no
  // requests and whose requests are refused.
  static Player* Add(const std::string& id, bool installed = true) {
    auto p = std::make_unique<Player>();
    p->Id = id;
    return AddPlayer(std::move(p), installed);
  }
  // Local "fbme" with the friends "fbamy" and "fbbob".
  void TwoFriends() {
    // Every queued request is "from" the local player, which is why all generated keys start with
    // "fbme_".
    LocalPlayer = Add("fbme");
    Add("fbamy");
    Add("fbbob");
  }
  // The list owns the request through its unique_ptr; the returned pointer stays valid only until
  // RemoveIncomingRequest frees the entry.
  GameRequest* Incoming(const std::string& key, const std::string& from, const std::string& to,
                        const std::string& type) {
    IncomingRequests.push_back(std::make_unique<GameRequest>(GameRequest{key, from, to, type}));
    return IncomingRequests.back().get();
  }
  // Deleting these files first lets a later Saved() check prove the step under test wrote them
  // again.
  void ForgetSaves() {
    for (const char* name : {"settings.txt", "statistics.txt", "players.txt"}) std::filesystem::remove(SavePath(name));
  }
  // Saved only checks that the file exists, not what it holds.
  bool Saved(const std::string& name) const { return std::filesystem::exists(SavePath(name)); }

  Listener listener;
  std::vector<std::string> sent;
  std::string log;
};

// With no friends loaded, queueing creates neither kind of outgoing request and adds nothing to
// the incoming list.
TEST_F(GameRequests, NoFriendsNoRequests) {
  LoadPlayers("players.txt");  // the offline player alone
  QueueFriendRequestEntities();
  EXPECT_TRUE(SendLifeRequests.empty());
  EXPECT_TRUE(AskLifeRequests.empty());
  EXPECT_TRUE(IncomingRequests.empty());
}

// One send-life and one ask-life request are made per installed friend. Each key is From + "_" +
// To + Type + "_1700000000", e.g. "fbme_" + "fbamy" + "sendlife" + "_1700000000".
TEST_F(GameRequests, TwoFriendsGiveFourKeyedRequests) {
  TwoFriends();
  Add("fbinv", false);  // invitable friends get none
  QueueFriendRequestEntities();
  ASSERT_EQ(SendLifeRequests.size(), 2u);
  ASSERT_EQ(AskLifeRequests.size(), 2u);
  // The lists follow the order friends were added, so index 0 is "fbamy" and index 1 is "fbbob".
  const GameRequest& amySend = *SendLifeRequests[0];
  EXPECT_EQ(amySend.Key, "fbme_fbamysendlife_1700000000");
  EXPECT_EQ(amySend.From, "fbme");
  EXPECT_EQ(amySend.To, "fbamy");
  EXPECT_EQ(amySend.Type, "sendlife");
  EXPECT_EQ(AskLifeRequests[1]->Key, "fbme_fbbobasklife_1700000000");
  EXPECT_EQ(AskLifeRequests[1]->Type, "asklife");
  // The lookup returns the very object held in the list, not a copy.
  EXPECT_EQ(FindRequestByKey("fbme_fbbobasklife_1700000000"), AskLifeRequests[1].get());

  // Queueing again builds the same keys and must not duplicate them: the total stays at four.
  QueueFriendRequestEntities();  // same keys: nothing added twice
  EXPECT_EQ(SendLifeRequests.size() + AskLifeRequests.size(), 4u);
}

// Kind 0 is sendlife, 1 asklife and 2 sendbooster. The sent-requests statistic is indexed by kind,
// and a life sent adds to neither index checked here.
TEST_F(GameRequests, SendingCountsByKindAndStartsTheCooldown) {
  TwoFriends();
  QueueFriendRequestEntities();
  struct Case {
    const GameRequest* request;
    int32_t kind;
    int32_t asked, boosters;
  };
  // A booster request is built by hand with an empty key because queueing never creates
  // sendbooster rows.
  const GameRequest booster{"", "fbme", "fbbob", "sendbooster"};
  // Expected counts accumulate across cases: after the booster, index 1 still holds the 1 from the
  // ask-life case.
  const Case cases[] = {
      {SendLifeRequests[0].get(), 0, 0, 0},  // a life counts nothing
      {AskLifeRequests[0].get(), 1, 1, 0},
      {&booster, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request->Type);
    // Each case starts with no save files and no captured messages, so the checks see only what
    // that case did.
    ForgetSaves();
    sent.clear();
    ASSERT_TRUE(CanSendGameRequest(*c.request));
    if (c.kind == 2)
      SendGameRequest(*c.request, c.kind);  // no action row sends boosters
    else
      EXPECT_TRUE(PerformGameRequest(*c.request));
    // statistics.Get(stat, kind) reads the count kept for one request kind.
    EXPECT_EQ(statistics.Get(kStatSentRequests, 1), c.asked);
    EXPECT_EQ(statistics.Get(kStatSentRequests, 2), c.boosters);
    EXPECT_EQ(listener.events.back(), "sent " + std::to_string(c.kind));
    ASSERT_EQ(sent.size(), 1u);
    // The row's partition key drops the request type: for the booster to "fbbob" it is
    // "fbme_fbbob_1700000000", not the request's own key.
    EXPECT_NE(sent[0].find("PUT https://pqtest.table.example.net/PQRequests(PartitionKey='fbme_" + c.request->To +
                           "_1700000000',RowKey='')?"),
              std::string::npos);
    // The request type travels in the JSON body as the Data member.
    EXPECT_NE(sent[0].find("\"Data\":\"" + c.request->Type + "\""), std::string::npos);
    // One send starts a cooldown for that request, so it cannot be sent again until
    // GameRequestCooldownLeft reaches zero.
    EXPECT_FALSE(CanSendGameRequest(*c.request));  // cooling down now
    EXPECT_GT(GameRequestCooldownLeft(*c.request), 0);
    EXPECT_TRUE(Saved("players.txt"));
  }
  // Outgoing requests stay listed after sending.
  EXPECT_EQ(SendLifeRequests.size(), 2u);
}

// A life that is accepted is granted even at the cap, so lives end one above LivesMaxValue.
TEST_F(GameRequests, AcceptedLifeMayPassTheMaximum) {
  TwoFriends();
  // Lives start exactly at the maximum so the result shows the cap is passed, not just reached.
  SettingsStore::Money[kMoneyLives] = gameplayParams.LivesMaxValue;
  const GameRequest* life = Incoming("fbamy_fbme_1", "fbamy", "fbme", "sendlife");
  EXPECT_TRUE(PerformGameRequest(*life));
  EXPECT_EQ(SettingsStore::Money[kMoneyLives], gameplayParams.LivesMaxValue + 1);
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, kResourceLives), 1);
  // The resource line comes before the accepted line, so the grant is reported before the
  // acceptance.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"added 2 1 11", "accepted 0"}));
  ASSERT_EQ(sent.size(), 1u);
  // rfind(prefix, 0) == 0 checks that the message starts with the prefix. Accepting deletes the
  // row whose partition key is the request key.
  EXPECT_EQ(sent[0].rfind("DELETE https://pqtest.table.example.net/PQRequests(PartitionKey='fbamy_fbme_1',RowKey='')?", 0), 0u);

  // After this call the life pointer is dangling and must not be used.
  RemoveIncomingRequest(life);  // freed with its entry
  EXPECT_TRUE(IncomingRequests.empty());
}

// Answering an ask sends a send-life back to the asker, then deletes the ask, in that order.
TEST_F(GameRequests, AskedLifeIsAnsweredThenDeleted) {
  TwoFriends();
  const GameRequest* ask = Incoming("fbbob_fbme_1", "fbbob", "fbme", "asklife");
  EXPECT_TRUE(PerformGameRequest(*ask));
  // The first message is the PUT of the answer and the second the DELETE of the ask.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find(R"({ "From":"fbme", "To":"fbbob", "Data":"sendlife" })"), std::string::npos);
  EXPECT_EQ(sent[1].rfind("DELETE ", 0), 0u);
  EXPECT_NE(sent[1].find("'fbbob_fbme_1'"), std::string::npos);
  // The answer is reported as a send-life (kind 0); no accepted event is raised for an ask.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"sent 0"}));
  // Because the answer is a send-life, it also blocks a new send-life to the asker until the
  // cooldown ends.
  EXPECT_FALSE(CanSendRequest("fbme", "fbbob", 0));  // the answer starts the send-life cooldown
  EXPECT_EQ(statistics.Get(kStatSentRequests, 1), 0);
}

// Requests from strangers, from invitable friends, or addressed between two other players are
// refused. A refused request changes no lives, sends nothing and raises no event, yet settings and
// statistics are still saved.
TEST_F(GameRequests, OnlyKnownFriendsToUsAreHonoured) {
  TwoFriends();
  Add("fbinv", false);
  const int32_t lives = SettingsStore::Money[kMoneyLives];
  // Each key is distinct so the log note for each case can be found and counted on its own.
  const GameRequest refused[] = {
      {"k1", "fbstranger", "fbme", "sendlife"},  // not in the address book
      {"k2", "fbinv", "fbme", "sendlife"},       // invitable friends do not play
      {"k3", "fbamy", "fbbob", "sendlife"},      // between two others
      {"k4", "fbstranger", "fbme", "asklife"},   // no life sent back either
      {"k5", "fbamy", "fbbob", "asklife"},
  };
  for (const GameRequest& r : refused) {
    SCOPED_TRACE(r.Key);
    ForgetSaves();
    EXPECT_FALSE(PerformGameRequest(r));
    // Each request is performed twice to show that the refusal note is logged once per key, not
    // once per attempt.
    EXPECT_FALSE(PerformGameRequest(r));
    EXPECT_TRUE(Saved("settings.txt"));  // saved all the same
    EXPECT_TRUE(Saved("statistics.txt"));
    const std::string note = "request \"" + r.Key + "\" is not from a known friend";
    EXPECT_NE(log.find(note), std::string::npos);
    // find and rfind meet only when the note occurs exactly once in the log.
    EXPECT_EQ(log.find(note), log.rfind(note));  // logged once
  }
  EXPECT_EQ(SettingsStore::Money[kMoneyLives], lives);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(listener.events.empty());
  // No refused case started a send-life cooldown toward "fbamy".
  EXPECT_TRUE(CanSendRequest("fbme", "fbamy", 0));
}

// Settings and statistics are written whatever the request type. Of the three cases, only the
// ask-life to a friend reaches the transport.
TEST_F(GameRequests, EveryCaseSavesSettingsAndStatistics) {
  TwoFriends();
  // Empty keys are enough here: none of these paths needs to find the request by key.
  const GameRequest cases[] = {
      {"", "fbme", "fbamy", "hello"},            // unknown kind
      {"", "fbamy", "fbme", "sendbooster"},      // kind 2 has no action
      {"", "fbme", "fbamy", "asklife"},          // a real send
  };
  for (const GameRequest& r : cases) {
    SCOPED_TRACE(r.Type);
    ForgetSaves();
    PerformGameRequest(r);
    EXPECT_TRUE(Saved("settings.txt"));
    EXPECT_NE(ReadPlain("statistics.txt").find("\"SentRequests\""), std::string::npos);  // scrambled JSON
  }
  // The unknown type and the booster produce no message; only the ask-life send does.
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
