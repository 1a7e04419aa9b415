/*
 * Tests path constraints that place bones b0 and b1 along straight paths built from knot data.
 * PathFixture puts a path attachment in the default skin on a slot of pathBone, points the
 * constraint at that slot and starts it in fixed position and spacing modes. Tests edit the
 * constraint data, then call run, which builds a fresh skeleton and returns b0. Most cases run
 * twice, with stored curve lengths and with constantSpeed set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletalFixture.h"

using namespace skeltest;

namespace {

// A straight open path from (0, 0) to (100, 0); its handles at thirds make it even in speed.
skPathAttachment* straightPath(bool constantSpeed) {
    // Two knots, so one curve; the stored length 100 is its true length, and with the handles at
    // thirds x(t) = 100 t, so parameter and distance agree.
    return makePath("path", {-10, 0, 0, 0, 100.0f / 3, 0, 200.0f / 3, 0, 100, 0, 110, 0}, false, constantSpeed,
                    {100});
}

// The same line with both handles on the start: x(t) = 100 t^3, so t is far from arc length.
skPathAttachment* unevenPath(bool constantSpeed) {
    return makePath("path", {0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0}, false, constantSpeed, {100});
}

// A closed path running from (0, 0) to (100, 0) and back.
skPathAttachment* closedPath(bool constantSpeed) {
    // The stored lengths read as running totals: the outbound curve ends at 100 and the whole loop
    // at 200.
    return makePath("path",
                    {100.0f / 3, 0, 0, 0, 100.0f / 3, 0, 200.0f / 3, 0, 100, 0, 200.0f / 3, 0}, true,
                    constantSpeed, {100, 200});
}

// The destructor body disposes the skeleton before the builder member is destroyed, as DataBuilder
// requires.
struct PathFixture {
    DataBuilder b;
    skPathConstraintData* data;
    skSkeleton* skeleton = nullptr;

    explicit PathFixture(skAttachment* attachment, int boneCount = 1) {
        b.bone("root", nullptr);
        b.bone("pathBone", "root");
        // b0's setup pose, (7, 3) at 33 degrees, is what the tests expect back when the constraint
        // has no effect.
        b.bone("b0", "root", {.length = 10, .x = 7, .y = 3, .rotation = 33});
        b.bone("b1", "b0", {.length = 10, .x = 10});
        b.slot("pathSlot", "pathBone", attachment->name);
        skSkin_addAttachment(b.skin("default"), 0, attachment->name, attachment);
        data = boneCount == 1 ? b.path("along", {"b0"}, "pathSlot") : b.path("along", {"b0", "b1"}, "pathSlot");
        data->positionMode = SP_POSITION_MODE_FIXED;
        data->spacingMode = SP_SPACING_MODE_FIXED;
    }
    ~PathFixture() { skSkeleton_dispose(skeleton); }

    // Disposes any earlier skeleton and builds a new one, so data edits made since take effect;
    // bones[2] is b0.
    const skBone* run() {
        skSkeleton_dispose(skeleton);
        skeleton = skSkeleton_create(b.data);
        skSkeleton_updateWorldTransform(skeleton);
        return skeleton->bones[2];
    }
};

void expectAt(const skBone* bone, float x, float y, float rotation) {
    EXPECT_NEAR(bone->worldX, x, 0.01f);
    EXPECT_NEAR(bone->worldY, y, 0.01f);
    EXPECT_NEAR(skBone_getWorldRotationX(bone), rotation, 0.01f);
}

} // namespace

TEST(PathConstraint, PercentPositionHalfwayOnOpenPath) {
    for (bool constantSpeed : {false, true}) {
        SCOPED_TRACE(constantSpeed ? "constant speed" : "stored lengths");
        PathFixture f(&straightPath(constantSpeed)->super.super);
        f.data->positionMode = SP_POSITION_MODE_PERCENT;
        f.data->position = 0.5f;
        // Percent 0.5 of the length 100 puts the bone at x 50, heading along +x.
        expectAt(f.run(), 50, 0, 0);
    }
}

TEST(PathConstraint, BeyondTheEndsFollowsTheStraightExtension) {
    struct Case {
        float position, x;
    } cases[] = {{-20, -20}, {130, 130}, {100, 100},
                 {0, 0.01f}}; // the very start is evaluated at t = 0.0001
    for (bool constantSpeed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "position " << c.position << " constant " << constantSpeed);
            PathFixture f(&straightPath(constantSpeed)->super.super);
            f.data->position = c.position;
            expectAt(f.run(), c.x, 0, 0);
        }
    }
}

TEST(PathConstraint, ConstantSpeedPlacesByArcLength) {
    PathFixture stored(&unevenPath(false)->super.super);
    stored.data->positionMode = SP_POSITION_MODE_PERCENT;
    stored.data->position = 0.5f;
    EXPECT_NEAR(stored.run()->worldX, 12.5f, 0.01f); // t = 0.5 on the curve
    PathFixture constant(&unevenPath(true)->super.super);
    constant.data->positionMode = SP_POSITION_MODE_PERCENT;
    constant.data->position = 0.5f;
    EXPECT_NEAR(constant.run()->worldX, 50, 0.5f); // half the measured length
}

// Positions wrap over the loop length 200: 150 is x 50 on the way back heading 180, -25 wraps to
// 175 and gives x 25 heading back, and 225 wraps to 25 on the outbound half heading 0.
TEST(PathConstraint, ClosedPathWrapsAround) {
    struct Case {
        float position, x, rotation;
    } cases[] = {{150, 50, 180}, {-25, 25, 180}, {225, 25, 0}};
    for (bool constantSpeed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "position " << c.position << " constant " << constantSpeed);
            PathFixture f(&closedPath(constantSpeed)->super.super);
            f.data->position = c.position;
            const skBone* bone = f.run();
            EXPECT_NEAR(bone->worldX, c.x, 0.05f);
            // fabs accepts a backward heading reported as either 180 or -180.
            EXPECT_NEAR(std::fabs(skBone_getWorldRotationX(bone)), c.rotation, 0.05f);
        }
    }
}

TEST(PathConstraint, OffsetRotationAppliedOnce) {
    PathFixture f(&straightPath(true)->super.super);
    f.data->position = 40;
    f.data->offsetRotation = 90;
    // The tangent is 0, so 90 shows the offset was added once; twice would give 180.
    expectAt(f.run(), 40, 0, 90);
}

TEST(PathConstraint, SpacingPlacesEachBone) {
    PathFixture f(&straightPath(true)->super.super, 2);
    f.data->position = 20;
    f.data->spacingMode = SP_SPACING_MODE_LENGTH;
    f.data->spacing = 5; // each bone's length plus 5
    f.run();
    expectAt(f.skeleton->bones[2], 20, 0, 0);
    // b1 sits 35 along: b0's position 20, plus b0's length 10, plus the spacing 5.
    expectAt(f.skeleton->bones[3], 35, 0, 0);
}

TEST(PathConstraint, MixesBlend) {
    PathFixture f(&straightPath(true)->super.super);
    f.data->position = 40;
    f.data->translateMix = 0.5f;
    f.data->rotateMix = 0;
    const skBone* bone = f.run();
    // Translate mix 0.5 lands halfway between the setup (7, 3) and the path point (40, 0); rotate
    // mix 0 keeps 33 degrees.
    EXPECT_NEAR(bone->worldX, (7 + 40) / 2.0f, 0.01f);
    EXPECT_NEAR(bone->worldY, 1.5f, 0.01f);
    EXPECT_NEAR(skBone_getWorldRotationX(bone), 33, 0.01f);
}

TEST(PathConstraint, NothingWithoutAPathOrMix) {
    {
        // A region attachment is not a path, so the constraint leaves b0 at its setup pose.
        PathFixture f(&skRegionAttachment_create("region")->super);
        f.data->position = 40;
        expectAt(f.run(), 7, 3, 33);
    }
    {
        PathFixture f(&straightPath(true)->super.super);
        f.data->position = 40;
        f.data->rotateMix = 0;
        f.data->translateMix = 0;
        expectAt(f.run(), 7, 3, 33);
    }
}
