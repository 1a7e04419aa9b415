// Reads the input as a skeleton document over a fixed two-page atlas and, when accepted, poses,
// animates and clips it.
#include "SkeletonExercise.h"
#include "skeletal/Atlas.h"
#include "skeletal/SkeletonJson.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// One fixed atlas for every input, with regions head, arm (rotated), panel, body and tail on two
// pages, so documents that name these paths can get past region lookup.
const char kAtlas[] =
    "p1.png\nsize: 256,128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "head\n rotate: false\n xy: 2, 2\n size: 64, 64\n orig: 64, 64\n offset: 0, 0\n index: -1\n"
    "arm\n rotate: true\n xy: 70, 2\n size: 32, 16\n orig: 34, 18\n offset: 1, 1\n index: -1\n"
    "panel\n rotate: false\n xy: 2, 70\n size: 40, 40\n orig: 40, 40\n offset: 0, 0\n index: -1\n"
    "\np2.png\nsize: 128,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: xy\n"
    "body\n rotate: false\n xy: 0, 0\n size: 64, 48\n orig: 64, 48\n offset: 0, 0\n index: -1\n"
    "tail\n rotate: false\n xy: 66, 0\n size: 20, 40\n orig: 20, 40\n offset: 0, 0\n index: 1\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 1 MiB are skipped to bound each run.
    if (size > (1u << 20)) return 0;
    // Function-local static: built once on the first call and reused across all inputs without
    // being disposed.
    static skAtlas* atlas = skAtlas_create(kAtlas, (int)std::strlen(kAtlas));
    // Copied into a std::string because readSkeletonData takes a NUL-terminated string and fuzz
    // input has no terminator.
    std::string text(reinterpret_cast<const char*>(data), size);
    skSkeletonJson* json = skSkeletonJson_create(atlas);
    skSkeletonData* skeletonData = skSkeletonJson_readSkeletonData(json, text.c_str());
    // The reader is disposed before the data is used, so the data is exercised on its own;
    // rejected input gives null and is not exercised.
    skSkeletonJson_dispose(json);
    if (skeletonData) {
        ExerciseSkeleton(skeletonData);
        skSkeletonData_dispose(skeletonData);
    }
    return 0;
}
