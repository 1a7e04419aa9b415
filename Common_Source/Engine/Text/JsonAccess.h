#pragma once
// Read-only access to JSON documents that never fails: every JSON reader walks its document with
// these instead of Json::Value's own const operator[] (which asserts on the wrong type) and
// asString (which throws for arrays and objects).
#include <json/value.h>

#include <string>

// The member `key` of an object. On the null value: null, silently. A missing member, or a
// value that is not an object: null and the log line "Member '<key>' not found".
const Json::Value& JsonValueMemberConst(const Json::Value& value, const char* key);
inline const Json::Value& JsonValueMemberConst(const Json::Value& value, const std::string& key) {
  return JsonValueMemberConst(value, key.c_str());
}
// The element `index` of an array. On the null value: null, silently. Out of range, or not an
// array: null and the log line "Index <index> not found".
const Json::Value& JsonValueIndexConst(const Json::Value& value, int index);
// Text of any scalar: integers in decimal, reals as "%lf" (1.5 -> "1.500000"), booleans as
// "true"/"false", strings as they are; null, arrays and objects give "".
std::string JsonValueAsString(const Json::Value& value);

// Parses a whole document. Never throws: the reader's own exceptions (nesting past its stack
// limit, for one) come back as false, with the reason in `errors` when given.
bool JsonParse(const std::string& text, Json::Value& root, std::string* errors = nullptr);

// The shared null value returned for every miss.
const Json::Value& JsonNull();
