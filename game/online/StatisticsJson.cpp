/*
 * Reads a JSON value as int32 only when its type is a signed or unsigned integer, saturating it to
 * the 32-bit range.
 */
#include "game/online/StatisticsJson.h"

#include <climits>

bool JsonInt32(const Json::Value& value, int32_t& out) {
  if (value.type() == Json::intValue) {
    const Json::Int64 v = value.asInt64();
    out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
    return true;
  }
  if (value.type() == Json::uintValue) {
    const Json::UInt64 v = value.asUInt64();
    out = v > (Json::UInt64)INT32_MAX ? INT32_MAX : (int32_t)v;
    return true;
  }
  return false;
}
