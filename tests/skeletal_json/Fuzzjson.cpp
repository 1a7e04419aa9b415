/*
 * Fuzzes the length-bounded JSON parser with up to 1 MiB of input, then looks up a bones member on
 * any tree it builds.
 */
#include "skeletal/Json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Json* root = Json_createWithLength(reinterpret_cast<const char*>(data), (int)size);
    if (root) Json_getItem(root, "bones");
    Json_dispose(root);
    return 0;
}
