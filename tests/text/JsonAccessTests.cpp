/*
 * Checks the JsonAccess helpers against values parsed with JsonCpp. Member and index lookups that
 * miss return a null value and log one line, and JsonValueAsString turns each value type into
 * text. LogCapture routes log lines into a vector for as long as it lives, so each test counts
 * lines to see which misses were reported.
 */
#include <gtest/gtest.h>
#include <json/reader.h>

#include "Engine/Text/JsonAccess.h"
#include "Platform/Log.h"

namespace {
// The destructor clears the capture, because the lambda holds this and must not be called after
// the object is gone.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    SetLogCapture([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { SetLogCapture(nullptr); }
};

Json::Value ParseJson(const std::string& text) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // A parse failure prints the reader's messages, and the possibly empty root is still returned to
  // the caller.
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
  return root;
}
}  // namespace

TEST(JsonAccess, MemberAndIndexMissesLogAndReturnNull) {
  const Json::Value root = ParseJson(R"({"name":"x","list":[1,2],"n":5})");
  LogCapture log;

  EXPECT_EQ(JsonValueAsString(JsonValueMemberConst(root, "name")), "x");
  EXPECT_TRUE(log.lines.empty());

  EXPECT_TRUE(JsonValueMemberConst(root, "missing").isNull());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Member 'missing' not found"), std::string::npos);

  EXPECT_TRUE(JsonValueMemberConst(JsonNull(), "x").isNull());  // null: silent
  EXPECT_EQ(log.lines.size(), 1u);

  // Chained misses log only the first one.
  EXPECT_TRUE(JsonValueMemberConst(JsonValueMemberConst(root, "a"), "b").isNull());
  // The miss on "a" logs, and the lookup of "b" on the resulting null is silent, so the count goes
  // from 1 to 2.
  EXPECT_EQ(log.lines.size(), 2u);

  const Json::Value& list = JsonValueMemberConst(root, "list");
  EXPECT_EQ(JsonValueIndexConst(list, 1).asInt(), 2);
  EXPECT_TRUE(JsonValueIndexConst(list, 2).isNull());
  EXPECT_TRUE(JsonValueIndexConst(list, -1).isNull());
  // Index 2 past the end and index -1 each log once, taking the count from 2 to 4.
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_NE(log.lines[2].find("Index 2 not found"), std::string::npos);
  EXPECT_TRUE(JsonValueIndexConst(JsonNull(), 0).isNull());
  EXPECT_EQ(log.lines.size(), 4u);

  // Wrong shapes never assert: a scalar or an object has no elements, an array no members.
  EXPECT_TRUE(JsonValueIndexConst(root, 0).isNull());
  EXPECT_TRUE(JsonValueMemberConst(list, "x").isNull());
  EXPECT_TRUE(JsonValueMemberConst(JsonValueMemberConst(root, "n"), "x").isNull());
  // Each of the three wrong-shape lookups logs one line, so the count goes from 4 to 7.
  EXPECT_EQ(log.lines.size(), 7u);
}

TEST(JsonAccess, AsStringOfEveryType) {
  struct Case {
    Json::Value value;
    std::string text;
  } cases[] = {
      {Json::Value(), ""},
      {Json::Value(-5), "-5"},
      {Json::Value(7u), "7"},
      {Json::Value((Json::Int64)-9000000000LL), "-9000000000"},
      {Json::Value(0.25), "0.250000"},
      {Json::Value(1.5), "1.500000"},
      {Json::Value(true), "true"},
      {Json::Value(false), "false"},
      {Json::Value("text"), "text"},
      {Json::Value(Json::arrayValue), ""},
      {Json::Value(Json::objectValue), ""},
  };
  // Doubles print with six decimals, and null, arrays and objects give empty text.
  for (const Case& c : cases) EXPECT_EQ(JsonValueAsString(c.value), c.text);
  // 1e300 in fixed notation would run past 300 digits, so the check demands a short form with an
  // exponent.
  std::string huge = JsonValueAsString(Json::Value(1e300));
  EXPECT_LT(huge.size(), 256u);
  EXPECT_NE(huge.find('e'), std::string::npos);
}
