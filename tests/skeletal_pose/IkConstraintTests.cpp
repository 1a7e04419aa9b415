/*
 * Exercises IK constraints end to end: each test fills a DataBuilder, creates a skeleton from its
 * data, runs skSkeleton_updateWorldTransform once and checks the resulting world transforms. Bones
 * are read back by index, which is the order they were added to the builder. Each skeleton is
 * disposed inside its test, before the builder that owns the data goes away. Besides placing the
 * chain, several tests check that solved bones keep finite matrices and that their applied
 * transforms rebuild the same world matrix.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletalFixture.h"

using namespace skeltest;

namespace {

// Checks the four world matrix entries and the world position; a NaN or infinity is how a singular
// matrix or a failed solve would show.
bool finiteBone(const skBone* b) {
    for (float v : {b->a, b->b, b->c, b->d, b->worldX, b->worldY})
        if (!std::isfinite(v)) return false;
    return true;
}

// Direction in degrees from the first point to the second; skAtan2Deg takes y before x, so from
// (0, 0) to (0, 10) gives 90.
float angleTo(float fromX, float fromY, float toX, float toY) { return skAtan2Deg(toY - fromY, toX - fromX); }

// World -> applied -> world gives the same matrix after the constraint moved the bone.
void expectRoundTrip(skBone* bone) {
    float before[6] = {bone->a, bone->b, bone->c, bone->d, bone->worldX, bone->worldY};
    // Derives applied values from the current world matrix and rebuilds the matrix from them; any
    // mismatch with the pose the constraint left shows up below.
    skBone_updateAppliedTransform(bone);
    skBone_updateWorldTransformWith(bone, bone->ax, bone->ay, bone->arotation, bone->ascaleX, bone->ascaleY,
                                    bone->ashearX, bone->ashearY);
    float after[6] = {bone->a, bone->b, bone->c, bone->d, bone->worldX, bone->worldY};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(after[k], before[k], kTol) << bone->data->name << " " << k;
}

} // namespace

TEST(IkOneBone, PointsAtTargetUnderNonUniformParent) {
    DataBuilder b;
    b.bone("root", nullptr);
    // Rotation plus unequal scale on the parent skews the arm's space, so a local rotation equal
    // to the world angle would not point at the target.
    b.bone("parent", "root", {.x = 2, .y = 1, .rotation = 30, .scaleX = 2, .scaleY = 0.5f});
    b.bone("arm", "parent", {.length = 10, .x = 3, .rotation = -20});
    b.bone("target", "root", {.x = 5, .y = 20});
    b.ik("aim", {"arm"}, "target");
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    const skBone* arm = skeleton->bones[2];
    EXPECT_NEAR(skBone_getWorldRotationX(arm), angleTo(arm->worldX, arm->worldY, 5, 20), 0.01f);
    expectRoundTrip(skeleton->bones[2]);
    skSkeleton_dispose(skeleton);
}

TEST(IkOneBone, MixBlendsTheRotation) {
    DataBuilder b;
    b.bone("root", nullptr);
    b.bone("arm", "root", {.length = 10});
    b.bone("target", "root", {.y = 10});
    b.ik("aim", {"arm"}, "target")->mix = 0.5f;
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    // The arm starts along +x and the target at (0, 10) lies at 90 degrees; a mix of 0.5 gives 45.
    EXPECT_NEAR(skBone_getWorldRotationX(skeleton->bones[1]), 45, kTol);
    skSkeleton_dispose(skeleton);
}

// One two-bone case: the scale is set on the upper bone, the lower bone's parent, and the target
// is in root space. With scale 1 the chain reaches 20 units, so (10, 12), about 15.6 away, is
// reachable and (30, 10), about 31.6 away, is not.
struct TwoBoneCase {
    const char* what;
    float parentScaleX, parentScaleY;
    float targetX, targetY;
    bool reachable;
};

TEST(IkTwoBones, ReachableAndUnreachableChains) {
    const TwoBoneCase cases[] = {
        {"uniform reachable", 1, 1, 10, 12, true},
        {"uniform scaled reachable", 1.5f, 1.5f, -8, 20, true},
        {"uniform unreachable", 1, 1, 30, 10, false},
        {"non-uniform reachable", 1.5f, 1, 12, 10, true},
        {"non-uniform reachable behind", 1, 2, -6, 9, true},
        {"non-uniform unreachable", 1.5f, 1, 60, -40, false},
    };
    for (const TwoBoneCase& c : cases) {
        for (int bend : {1, -1}) {
            SCOPED_TRACE(testing::Message() << c.what << " bend " << bend);
            DataBuilder b;
            b.bone("root", nullptr);
            b.bone("upper", "root", {.length = 10, .rotation = 10, .scaleX = c.parentScaleX, .scaleY = c.parentScaleY});
            b.bone("lower", "upper", {.length = 10, .x = 10, .rotation = 20});
            b.bone("hand", "lower", {.x = 10});
            b.bone("target", "root", {.x = c.targetX, .y = c.targetY});
            b.ik("limb", {"upper", "lower"}, "target")->bendDirection = bend;
            skSkeleton* skeleton = skSkeleton_create(b.data);
            skSkeleton_updateWorldTransform(skeleton);
            skBone* upper = skeleton->bones[1];
            skBone* lower = skeleton->bones[2];
            const skBone* hand = skeleton->bones[3];
            // ASSERT returns from the whole test on failure, so later cases and bends are not run.
            ASSERT_TRUE(finiteBone(upper) && finiteBone(lower) && finiteBone(hand));
            if (c.reachable) {
                EXPECT_NEAR(tipX(lower), c.targetX, 0.01f);
                EXPECT_NEAR(tipY(lower), c.targetY, 0.01f);
                // The bend direction picks the side of the elbow.
                float side = (tipX(lower) - upper->worldX) * (lower->worldY - upper->worldY) -
                             (tipY(lower) - upper->worldY) * (lower->worldX - upper->worldX);
                // side is the 2D cross product of shoulder-to-tip and shoulder-to-elbow; its sign
                // tells which side of that line the elbow is on, and a positive bend must give the
                // negative side.
                EXPECT_EQ(side < 0, bend > 0);
            } else {
                // Out of reach the chain's tip lies on the line toward the target.
                EXPECT_NEAR(angleTo(0, 0, tipX(lower), tipY(lower)), angleTo(0, 0, c.targetX, c.targetY), 0.05f);
            }
            // A child of the moved child follows it.
            EXPECT_NEAR(hand->worldX, tipX(lower), 0.01f);
            EXPECT_NEAR(hand->worldY, tipY(lower), 0.01f);
            expectRoundTrip(upper);
            expectRoundTrip(lower);
            skSkeleton_dispose(skeleton);
        }
    }
}

TEST(IkTwoBones, ZeroMixKeepsThePose) {
    DataBuilder b;
    b.bone("root", nullptr);
    b.bone("upper", "root", {.length = 10, .rotation = 10});
    b.bone("lower", "upper", {.length = 10, .x = 10, .rotation = 20});
    b.bone("target", "root", {.x = 5, .y = 5});
    b.ik("limb", {"upper", "lower"}, "target")->mix = 0;
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    // With mix 0 the setup rotations stand: 10 for upper and 10 + 20 = 30 for lower, which
    // inherits upper's rotation.
    EXPECT_NEAR(skBone_getWorldRotationX(skeleton->bones[1]), 10, kTol);
    EXPECT_NEAR(skBone_getWorldRotationX(skeleton->bones[2]), 30, kTol);
    skSkeleton_dispose(skeleton);
}

TEST(IkDegenerate, BadBoneCountsAndSingularMatricesDoNotCrash) {
    DataBuilder b;
    b.bone("root", nullptr);
    b.bone("flat", "root", {.scaleX = 0, .scaleY = 0});
    b.bone("a", "flat", {.length = 5, .x = 1});
    b.bone("b", "a", {.length = 5, .x = 5});
    b.bone("c", "b", {.length = 5, .x = 5});
    b.bone("free", "root", {.length = 5, .x = 1, .rotation = 45});
    b.bone("target", "root", {.x = 3, .y = 4});
    // The last argument sets the order. The constraints cover an empty bone list, three bones,
    // chains under the zero-scaled and so singular flat bone, and one whose target is cleared
    // below.
    b.ik("none", {}, "target", 0);
    b.ik("three", {"a", "b", "c"}, "target", 1);
    b.ik("singularOne", {"a"}, "target", 2);
    b.ik("singularTwo", {"b", "c"}, "target", 3);
    skIkConstraintData* noTarget = b.ik("noTarget", {"free"}, "target", 4);
    noTarget->target = nullptr;
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    for (int i = 0; i < skeleton->bonesCount; ++i) EXPECT_TRUE(finiteBone(skeleton->bones[i])) << i;
    // A constraint that cannot act leaves its bones posed by their parents.
    EXPECT_NEAR(skBone_getWorldRotationX(skeleton->bones[5]), 45, kTol);
    skSkeleton_dispose(skeleton);
}
