#include "game/online/CloudTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/IniFile.h"
#include "Platform/Log.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/GameRequests.h"
#include "game/online/Players.h"

namespace {

// The token is appended verbatim to every URL; the log checks look for its "sig=" part to prove it
// never reaches the log.
const std::string kToken =
    "st=2026-01-01T00%3A00%3A00Z&se=2027-01-01T00%3A00%3A00Z&sp=raud&sv=2015-12-11&tn=PQRequests&sig=Zm9v%2Bbar%3D";
// The account "pqtest" and the domain ".table.example.net" set in SetUp, joined after https.
const std::string kEndpoint = "https://pqtest.table.example.net/";

class CloudTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCloudTables();
    ClearPlayers();
    vocab::CloudTableAccountName() = "pqtest";
    CloudTableDomain() = ".table.example.net";
    vocab::CloudTableAccessToken() = kToken;
    SetCloudTableTransport([this](const CloudTableMessage& m) { sent.push_back(m); });
    SetClockSource([] { return TimeOfDay{1700000000, 0}; });
    SetLogCapture([this](const std::string& line) { log += line; });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    SetClockSource(nullptr);
    ResetCloudTables();
    vocab::CloudTableAccountName().clear();
    vocab::CloudTableAccessToken().clear();
    ClearPlayers();
  }
  // BeLocal registers a player as LocalPlayer; ComposeInboxQuery uses that id as the To value of
  // its filter, which is where fb42 in the expected query URL comes from.
  static void BeLocal(const std::string& id) {
    auto p = std::make_unique<Player>();
    p->Id = id;
    LocalPlayer = AddPlayer(std::move(p), true);
  }
  std::vector<CloudTableMessage> sent;
  std::string log;
};

TEST_F(CloudTables, WorkedExampleByteForByte) {
  BeLocal("fb42");
  ComposeInboxQuery();
  ComposeInsertRequest("fb42", "fb7", "sendlife");
  ComposeDeleteRequest(GameRequest{"", "fb7", "fb42", "sendlife"});  // made on the fly: empty key
  ASSERT_EQ(sent.size(), 3u);

  const CloudTableHeaders common = {{"Accept", "application/json;odata=nometadata"},
                                    {"Accept-Charset", "UTF-8"},
                                    {"Content-Type", "application/json"},
                                    {"x-ms-version", "2015-12-11"}};
  // The query already has "?": the token follows "&".
  EXPECT_EQ(sent[0].Method, "GET");
  EXPECT_EQ(sent[0].Url, kEndpoint + "PQRequests()?$filter=To%20eq%20'fb42'&$select=PartitionKey,From,To,Data&" + kToken);
  EXPECT_EQ(sent[0].Headers, common);
  EXPECT_EQ(sent[0].Body, "");

  // An entity URL has none: "?".
  EXPECT_EQ(sent[1].Method, "PUT");
  // The PartitionKey is From_To_seconds from the fixed clock: "fb42" + "_" + "fb7" + "_" +
  // "1700000000". The RowKey stays empty.
  EXPECT_EQ(sent[1].Url, kEndpoint + "PQRequests(PartitionKey='fb42_fb7_1700000000',RowKey='')?" + kToken);
  EXPECT_EQ(sent[1].Headers, common);
  EXPECT_EQ(sent[1].Body, R"({ "From":"fb42", "To":"fb7", "Data":"sendlife" })");

  CloudTableHeaders withMatch = common;
  withMatch["If-Match"] = "*";
  EXPECT_EQ(sent[2].Method, "DELETE");
  EXPECT_EQ(sent[2].Url, kEndpoint + "PQRequests(PartitionKey='',RowKey='')?" + kToken);
  EXPECT_EQ(sent[2].Headers, withMatch);
  EXPECT_EQ(sent[2].Headers.size(), 5u);
  std::vector<std::string> names;
  for (const auto& [name, value] : sent[2].Headers) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Accept-Charset", "Content-Type", "If-Match", "x-ms-version"}));
}

TEST_F(CloudTables, AppendTokenJoinsByQuestionMarkOrAmpersand) {
  EXPECT_EQ(AppendToken("t=1", "https://h/T(PartitionKey='a',RowKey='')"), "https://h/T(PartitionKey='a',RowKey='')?t=1");
  EXPECT_EQ(AppendToken("t=1", "https://h/T()?$filter=x"), "https://h/T()?$filter=x&t=1");
  CloudTableHeaders h = {{"Accept", "text/plain"}, {"If-Match", "*"}};
  // Accept is overwritten and If-Match is kept, so the 2 names given plus Accept-Charset,
  // Content-Type and x-ms-version make 5.
  SetCommonHeaders(h);  // replaces its own names, keeps others
  EXPECT_EQ(h.size(), 5u);
  EXPECT_EQ(h["Accept"], "application/json;odata=nometadata");
}

// Ids come from other players: none may end a literal, add a query parameter or break the body.
TEST_F(CloudTables, HostileIdsStayInsideTheirLiterals) {
  struct Case {
    std::string id, literal, jsonText;
  };
  const Case cases[] = {
      {"fb_7-x.y~", "fb_7-x.y~", "fb_7-x.y~"},
      {"o'brien", "o%27%27brien", "o'brien"},
      {"x')&sig=evil#", "x%27%27%29%26sig%3devil%23", "x')&sig=evil#"},
      {"a b/c?d", "a%20b%2fc%3fd", "a b/c?d"},
      {"q\"u\\o\nte", "q%22u%5co%0ate", "q\\\"u\\\\o\\nte"},
      {std::string("nul\0x\x7f", 6), "nul%00x%7f", "nul\\u0000x\\u007f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(EncodeTableLiteral(c.id), c.literal);
    EXPECT_EQ(FilterQuery("To", c.id), "()?$filter=To%20eq%20'" + c.literal + "'");
    EXPECT_EQ(EntityUrl("PQRequests", c.id, c.id),
              kEndpoint + "PQRequests(PartitionKey='" + c.literal + "',RowKey='" + c.literal + "')");
    EXPECT_EQ(BuildInsertRequest("k", c.id, "fb7", "asklife").Body,
              "{ \"From\":\"" + c.jsonText + "\", \"To\":\"fb7\", \"Data\":\"asklife\" }");
    // The delete URL uses the request key as the PartitionKey with an empty RowKey, and the token
    // follows "?".
    EXPECT_EQ(BuildDeleteRequest(c.id).Url, EntityUrl("PQRequests", c.id, "") + "?" + kToken);
  }
}

TEST_F(CloudTables, SettingsFromTheIniFile) {
  ResetCloudTables();
  vocab::CloudTableAccountName().clear();
  vocab::CloudTableAccessToken().clear();
  IniFile ini;
  ini.Parse("[Services]\nTableAccount=pqstore\nTableDomain=table.core.example.net\nRequestsToken=" + kToken + "\n");
  ReadCloudTableSettings(ini);
  EXPECT_TRUE(CloudTableConfigured());
  // A domain without a leading dot gets one, so pqstore and the domain join into a single host
  // name.
  EXPECT_EQ(TableUrl("PQRequests"), "https://pqstore.table.core.example.net/PQRequests");  // "." added
  EXPECT_EQ(vocab::CloudTableAccessToken(), kToken);

  // Values that would move the token elsewhere are refused without being quoted.
  IniFile bad;
  bad.Parse("[Services]\nTableAccount=evil.example/x@\nTableDomain=.net/steal?\nRequestsToken=sig=a b#c\n");
  // The rejected file changes none of the three earlier values; the log names the key but contains
  // none of the rejected text.
  ReadCloudTableSettings(bad);
  EXPECT_EQ(vocab::CloudTableAccountName(), "pqstore");
  EXPECT_EQ(CloudTableDomain(), ".table.core.example.net");
  EXPECT_EQ(vocab::CloudTableAccessToken(), kToken);
  EXPECT_NE(log.find("TableAccount"), std::string::npos);
  EXPECT_EQ(log.find("evil"), std::string::npos);
  EXPECT_EQ(log.find("steal"), std::string::npos);
  EXPECT_EQ(log.find("a b#c"), std::string::npos);
}

TEST_F(CloudTables, NothingComposedUnconfiguredAndNothingSecretLogged) {
  BeLocal("fb42");
  // No transport: each message is dropped with a line naming the operation only.
  SetCloudTableTransport(nullptr);
  ComposeInboxQuery();
  ComposeInsertRequest("fb42", "fb7", "sendlife");
  ComposeDeleteRequest(GameRequest{"fb7_fb42_1", "fb7", "fb42", "sendlife"});
  EXPECT_NE(log.find("GET inbox query dropped"), std::string::npos);
  EXPECT_NE(log.find("DELETE request deletion dropped"), std::string::npos);
  // The drop lines carry neither the token's signature nor the account name.
  EXPECT_EQ(log.find("sig="), std::string::npos);
  EXPECT_EQ(log.find("pqtest"), std::string::npos);

  // Without a token nothing reaches the transport; one line says why, once.
  SetCloudTableTransport([this](const CloudTableMessage& m) { sent.push_back(m); });
  vocab::CloudTableAccessToken().clear();
  log.clear();
  ComposeInboxQuery();
  ComposeInboxQuery();
  EXPECT_TRUE(sent.empty());
  EXPECT_NE(log.find("RequestsToken"), std::string::npos);
  // find equal to rfind proves the RequestsToken line appears exactly once across the two queries.
  EXPECT_EQ(log.find("RequestsToken"), log.rfind("RequestsToken"));
}

// The clock keeps millisecond resolution.
TEST(WallClock, MicrosecondsAreWholeMilliseconds) {
  struct Case {
    int64_t seconds, nanoseconds, wantSeconds, wantMicroseconds;
  };
  const Case cases[] = {
      {0, 250000000, 0, 250000},  // a quarter second past 1970
      {0, 250999999, 0, 250000},
      {1700000000, 999999999, 1700000000, 999000},
      {12, 999999, 12, 0},
  };
  for (const Case& c : cases) {
    const TimeOfDay t = TimeOfDayFromSystem(c.seconds, c.nanoseconds);
    EXPECT_EQ(t.seconds, c.wantSeconds);
    EXPECT_EQ(t.microseconds, c.wantMicroseconds);
  }
  // The real clock follows the same rule, so its microseconds are always a multiple of 1000.
  EXPECT_EQ(GetTimeOfDay().microseconds % 1000, 0);
}

}  // namespace
