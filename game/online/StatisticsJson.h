#pragma once
// Typed reads of the statistics document: a number is taken only after its type is checked.
#include <cstdint>

#include <json/value.h>

// True for a JSON integer (signed or unsigned); the value saturates to the 32-bit range.
// Anything else (real, text, bool, null, array, object) is false with `out` untouched.
bool JsonInt32(const Json::Value& value, int32_t& out);
