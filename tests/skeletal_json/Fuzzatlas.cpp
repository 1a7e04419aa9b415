/*
 * Fuzzes the atlas reader with up to 1 MiB of input, then looks up the first region by its own
 * name when any region was read.
 */
#include "skeletal/Atlas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    skAtlas* atlas = skAtlas_create(reinterpret_cast<const char*>(data), (int)size);
    if (atlas && atlas->regions) skAtlas_findRegion(atlas, atlas->regions->name);
    skAtlas_dispose(atlas);
    return 0;
}
