/*
 * Reads the fixture atlas and skeleton, renders the data with DumpSkeleton and checks that the
 * text holds known lines for bones, slot colours, constraints, linked meshes, clipping and
 * animation timeline counts. Matching is by substring, so the order of lines and any extra lines
 * do not matter; on a miss the whole dump is printed.
 */
#include "Fixtures.h"
#include "SkelDump.h"
#include "skeletal/SkeletonJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SkelDump, ListsTheTestSkeleton) {
    std::string atlasText = ReadFixture("skeltest.atlas");
    skAtlas* atlas = skAtlas_create(atlasText.data(), (int)atlasText.size());
    skSkeletonJson* json = skSkeletonJson_create(atlas);
    // The temporary string from ReadFixture lives until the end of the full expression, which
    // covers the read call.
    skSkeletonData* data = skSkeletonJson_readSkeletonData(json, ReadFixture("skeltest.json").c_str());
    ASSERT_NE(data, nullptr) << json->error;
    const std::string dump = DumpSkeleton(data);
    const char* const expected[] = {
        "bones (14):",
        "  2 torso parent hip length 0 at (0, 0) rotation 0 scale 1.5, 1 shear 3, 4 onlyTranslation",
        "  0 body bone torso attachment body color 1 0.501961 0 1 dark 0.0627451 0.12549 0.188235 normal",
        "  leg_ik order 0 bones leg_upper leg_lower target foot_target bend -1 mix 0.75",
        "  tail_path order 2 bones tail1 tail2 target tailpath position fixed 12 spacing fixed 8 rotate chain 15",
        "      fin: linked mesh \"fin\" path tail parent finbase deform own",
        "      clip: clipping \"clip\" vertices 6 end wing",
        "  walk duration 1.5 timelines 16",
        "    deform fin/finbase keys 1",
        "    drawOrder keys 2",
    };
    for (const char* line : expected) EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    skSkeletonData_dispose(data);
    skSkeletonJson_dispose(json);
    skAtlas_dispose(atlas);
}

}  // namespace
