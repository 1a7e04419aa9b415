/*
 * Parses JSON text into a tree without letting any reader exception escape, and walks that tree
 * read-only. Every lookup that misses hands back the one shared null value, so chained lookups
 * stay harmless. Scalars are turned into text by type.
 */
#include "Engine/Text/JsonAccess.h"

#include <json/reader.h>

#include <cinttypes>
#include <exception>
#include <memory>
#include <cstdio>

#include "Platform/Log.h"

const Json::Value& JsonNull() { return Json::Value::nullSingleton(); }

bool JsonParse(const std::string& text, Json::Value& root, std::string* errors) {
  std::string why;
  bool ok = false;
  try {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ok = reader->parse(text.data(), text.data() + text.size(), &root, &why);
  } catch (const std::exception& e) {
    why = e.what();
    ok = false;
  }
  // A failed parse resets `root` to null, so the caller never sees a half-built tree.
  if (!ok) root = Json::Value();
  if (errors) *errors = why;
  return ok;
}

const Json::Value& JsonValueMemberConst(const Json::Value& value, const char* key) {
  if (value.isNull()) return JsonNull();
  if (key && value.isObject()) {
    // `find` with an explicit end only looks the member up; it never inserts one. A missing member
    // yields a null pointer and falls through to the log line.
    if (const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key))) return *found;
  }
  LogDebug("Member '%s' not found\n", key ? key : "");
  return JsonNull();
}

const Json::Value& JsonValueIndexConst(const Json::Value& value, int index) {
  if (value.isNull()) return JsonNull();
  // The sign is tested before the unsigned cast; otherwise -1 would wrap to a huge index and only
  // the size test would stop it.
  if (value.isArray() && index >= 0 && (Json::ArrayIndex)index < value.size()) return value[(Json::ArrayIndex)index];
  LogDebug("Index %i not found\n", index);
  return JsonNull();
}

std::string JsonValueAsString(const Json::Value& value) {
  char buf[256];
  switch (value.type()) {
    case Json::intValue:
      std::snprintf(buf, sizeof buf, "%" PRId64, (int64_t)value.asInt64());
      return buf;
    case Json::uintValue:
      std::snprintf(buf, sizeof buf, "%" PRIu64, (uint64_t)value.asUInt64());
      return buf;
    case Json::realValue: {
      // Fixed notation as the servers' numbers have always read; values too large for the
      // buffer (1e250 and up) fall back to exponent form instead of being cut.
      int n = std::snprintf(buf, sizeof buf, "%lf", value.asDouble());
      if (n < 0 || n >= (int)sizeof buf) std::snprintf(buf, sizeof buf, "%.17g", value.asDouble());
      return buf;
    }
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      // A string value with no bytes to point at reads as "".
      if (!value.getString(&begin, &end) || !begin) return {};
      return std::string(begin, end);
    }
    case Json::booleanValue:
      return value.asBool() ? "true" : "false";
    default:
      return {};
  }
}
