/*
 * Checks how bones turn their local poses into world matrices and positions, and how
 * skBone_updateAppliedTransform recovers local values from those matrices. The world-transform
 * tests cover each transform mode under skeleton flips, parents that are reflected or have zero x
 * scale, and the skeleton's own position. The applied-transform tests read a, b, c, d, worldX and
 * worldY, derive applied values, rebuild the world through skBone_updateWorldTransformWith, and
 * expect the same six numbers back. Each test builds data with DataBuilder, creates a skeleton,
 * calls skSkeleton_updateWorldTransform before reading any bone, and disposes it. Bones are
 * indexed in the order they were added to the builder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletalFixture.h"

using namespace skeltest;

namespace {

// The test rebuilds the child's matrix from these as a = scaleX*cos, b = -scaleY*sin, c =
// scaleX*sin, d = scaleY*cos, then applies the flip signs.
struct Expected {
    float rotation, scaleX, scaleY; // of the world matrix, unflipped
};

// Pairs a child transform mode with the world rotation and scales that mode should leave on the
// child.
struct ModeCase {
    skTransformMode mode;
    Expected world;
};

// Parent turned 90 degrees and scaled by 2, at (3, 0); the child sits 10 along the parent's x and
// turns 30 degrees.
const ModeCase kModes[] = {
    {SP_TRANSFORMMODE_NORMAL, {120, 2, 2}},
    {SP_TRANSFORMMODE_ONLYTRANSLATION, {30, 1, 1}},
    {SP_TRANSFORMMODE_NOROTATIONORREFLECTION, {30, 2, 2}},
    {SP_TRANSFORMMODE_NOSCALE, {120, 1, 1}},
    {SP_TRANSFORMMODE_NOSCALEORREFLECTION, {120, 1, 1}},
};

} // namespace

TEST(BoneWorldTransform, ModesWithFlips) {
    for (const ModeCase& mode : kModes) {
        for (int flipX = 0; flipX < 2; ++flipX) {
            for (int flipY = 0; flipY < 2; ++flipY) {
                DataBuilder b;
                b.bone("root", nullptr);
                b.bone("parent", "root", {.x = 3, .rotation = 90, .scaleX = 2, .scaleY = 2});
                b.bone("child", "parent", {.x = 10, .rotation = 30, .mode = mode.mode});
                skSkeleton* skeleton = skSkeleton_create(b.data);
                // The flips are set before the update so the computed pose comes out mirrored.
                skeleton->flipX = flipX;
                skeleton->flipY = flipY;
                skSkeleton_updateWorldTransform(skeleton);
                // Index 2 is "child", after root and parent in builder order.
                const skBone* child = skeleton->bones[2];

                // Flipping mirrors the whole unflipped pose.
                float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
                const Expected& e = mode.world;
                float cosine = skCosDeg(e.rotation), sine = skSinDeg(e.rotation);
                SCOPED_TRACE(testing::Message() << "mode " << mode.mode << " flipX " << flipX << " flipY " << flipY);
                // A flip in x negates the first matrix row (a, b) and worldX, and a flip in y
                // negates the second row (c, d) and worldY.
                EXPECT_NEAR(child->a, fx * e.scaleX * cosine, kTol);
                EXPECT_NEAR(child->b, fx * -e.scaleY * sine, kTol);
                EXPECT_NEAR(child->c, fy * e.scaleX * sine, kTol);
                EXPECT_NEAR(child->d, fy * e.scaleY * cosine, kTol);
                // Every mode here inherits the parent's translation: (10, 0) turned 90 degrees and
                // scaled by 2 is (0, 20), plus the parent's (3, 0) gives (3, 20).
                EXPECT_NEAR(child->worldX, fx * 3, kTol);
                EXPECT_NEAR(child->worldY, fy * 20, kTol);
                skSkeleton_dispose(skeleton);
            }
        }
    }
}

TEST(BoneWorldTransform, ReflectedParentKeptOnlyByNoScale) {
    // The parent mirrors its y axis; "noScale" keeps that reflection, "noScaleOrReflection" drops it.
    for (skTransformMode mode : {SP_TRANSFORMMODE_NOSCALE, SP_TRANSFORMMODE_NOSCALEORREFLECTION}) {
        DataBuilder b;
        b.bone("root", nullptr);
        // A scaleY of -2 gives the parent a negative determinant.
        b.bone("parent", "root", {.scaleX = 2, .scaleY = -2});
        b.bone("child", "parent", {.rotation = 30, .mode = mode});
        skSkeleton* skeleton = skSkeleton_create(b.data);
        skSkeleton_updateWorldTransform(skeleton);
        const skBone* child = skeleton->bones[2];
        // A magnitude of 1 shows that scale was removed, and the sign shows whether the parent's
        // reflection survived.
        float det = child->a * child->d - child->b * child->c;
        EXPECT_NEAR(std::fabs(det), 1, kTol);
        EXPECT_EQ(det < 0, mode == SP_TRANSFORMMODE_NOSCALE) << mode;
        // Either way the mirror turns the child's 30 degrees into -30.
        EXPECT_NEAR(skBone_getWorldRotationX(child), -30, kTol);
        skSkeleton_dispose(skeleton);
    }
}

TEST(BoneWorldTransform, NoRotationFallbackForParentWithoutXScale) {
    DataBuilder b;
    b.bone("root", nullptr);
    // With scaleX 0 the parent's x axis collapses, so pa and pc are zero and no rotation can be
    // read from that axis.
    b.bone("parent", "root", {.scaleX = 0});
    b.bone("child", "parent", {.rotation = 30, .mode = SP_TRANSFORMMODE_NOROTATIONORREFLECTION});
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    const skBone* child = skeleton->bones[2];
    // prx = 90 - atan2(pd, pb) = 0 and pa = pc = 0: only the parent's y axis carries the child.
    EXPECT_NEAR(child->a, 0, kTol);
    EXPECT_NEAR(child->b, 0, kTol);
    EXPECT_NEAR(child->c, skSinDeg(30), kTol);
    // The expected c and d are sin 30 and cos 30 (written as sin 120), while a and b stay zero.
    EXPECT_NEAR(child->d, skSinDeg(120), kTol);
    skSkeleton_dispose(skeleton);
}

TEST(BoneWorldTransform, SkeletonPositionMovesTheRoot) {
    DataBuilder b;
    b.bone("root", nullptr, {.x = 1, .y = 2});
    b.bone("child", "root", {.x = 10});
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skeleton->x = 100;
    skeleton->y = 200;
    skSkeleton_updateWorldTransform(skeleton);
    // 1 + 10 from the bones plus the skeleton's 100 gives 111, and 2 + 200 gives 202.
    EXPECT_NEAR(skeleton->bones[1]->worldX, 111, kTol);
    EXPECT_NEAR(skeleton->bones[1]->worldY, 202, kTol);
    skSkeleton_dispose(skeleton);
}

TEST(BoneAppliedTransform, WorldAppliedWorldRoundTrip) {
    DataBuilder b;
    b.bone("root", nullptr, {.x = 5, .y = -3, .rotation = 20, .scaleX = 1.5f, .scaleY = 0.5f});
    b.bone("a", "root", {.x = 10, .y = 2, .rotation = -35, .scaleX = 2, .scaleY = 3, .shearX = 10, .shearY = -15});
    // A negative scaleX and shear on both axes make the inversion handle reflection and skew.
    b.bone("b", "a", {.x = 4, .rotation = 170, .scaleX = -1, .scaleY = 1.25f, .shearY = 30});
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skeleton->x = 7;
    skSkeleton_updateWorldTransform(skeleton);
    // Parents come before children, and each bone reproduces its own world values, so a parent's
    // world matrix is unchanged when its child is inverted.
    for (int i = 0; i < skeleton->bonesCount; ++i) {
        skBone* bone = skeleton->bones[i];
        float before[6] = {bone->a, bone->b, bone->c, bone->d, bone->worldX, bone->worldY};
        skBone_updateAppliedTransform(bone);
        skBone_updateWorldTransformWith(bone, bone->ax, bone->ay, bone->arotation, bone->ascaleX, bone->ascaleY,
                                        bone->ashearX, bone->ashearY);
        float after[6] = {bone->a, bone->b, bone->c, bone->d, bone->worldX, bone->worldY};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(after[k], before[k], kTol) << bone->data->name << " " << k;
    }
    // Without shear X the applied values are the local ones.
    skBone* root = skeleton->root;
    // This is 5 even though the root's worldX includes the skeleton's x of 7, so the skeleton
    // offset is taken back out.
    EXPECT_NEAR(root->ax, 5, kTol);
    EXPECT_NEAR(root->arotation, 20, kTol);
    EXPECT_NEAR(root->ascaleX, 1.5f, kTol);
    EXPECT_NEAR(root->ascaleY, 0.5f, kTol);
    EXPECT_NEAR(root->ashearY, 0, kTol);
    skSkeleton_dispose(skeleton);
}

TEST(BoneAppliedTransform, ParentWithoutXScaleRoundTrips) {
    DataBuilder b;
    b.bone("root", nullptr, {.rotation = 25, .scaleX = 0, .scaleY = 2});
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    skBone* root = skeleton->root;
    // With scaleX 0 the a and c entries are zero, so only the surviving y axis column (b, d) is
    // compared.
    float b0 = root->b, d0 = root->d;
    skBone_updateAppliedTransform(root);
    skBone_updateWorldTransformWith(root, root->ax, root->ay, root->arotation, root->ascaleX, root->ascaleY,
                                    root->ashearX, root->ashearY);
    EXPECT_NEAR(root->b, b0, kTol);
    EXPECT_NEAR(root->d, d0, kTol);
    skSkeleton_dispose(skeleton);
}

// For a root, the applied values must undo both the skeleton offset (100, 50) and every
// combination of flips.
TEST(BoneAppliedTransform, FlippedRootRoundTripsInPlace) {
    for (int flipX : {0, 1})
        for (int flipY : {0, 1}) {
            DataBuilder b;
            b.bone("root", nullptr, {.x = 12, .y = -7, .rotation = 30, .scaleX = 1.5f, .scaleY = 0.5f});
            skSkeleton* skeleton = skSkeleton_create(b.data);
            skeleton->flipX = flipX;
            skeleton->flipY = flipY;
            skeleton->x = 100;
            skeleton->y = 50;
            skSkeleton_updateWorldTransform(skeleton);
            skBone* root = skeleton->root;
            const float before[6] = {root->a, root->b, root->c, root->d, root->worldX, root->worldY};
            skBone_updateAppliedTransform(root);
            skBone_updateWorldTransformWith(root, root->ax, root->ay, root->arotation, root->ascaleX, root->ascaleY,
                                            root->ashearX, root->ashearY);
            const float after[6] = {root->a, root->b, root->c, root->d, root->worldX, root->worldY};
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(after[i], before[i], kTol) << flipX << flipY << " " << i;
            skSkeleton_dispose(skeleton);
        }
}

TEST(BoneAppliedTransform, SingularParentKeepsFiniteValues) {
    DataBuilder b;
    // Both scales zero make the root's matrix singular, with determinant 0, so any inversion
    // through it would divide by zero.
    b.bone("root", nullptr, {.scaleX = 0, .scaleY = 0});
    b.bone("child", "root", {.x = 3, .rotation = 40});
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    skBone* child = skeleton->bones[1];
    skBone_updateAppliedTransform(child);
    // The check is only for finiteness (no NaN or infinity), not for particular values.
    for (float v : {child->ax, child->ay, child->arotation, child->ascaleX, child->ascaleY, child->ashearY})
        EXPECT_TRUE(std::isfinite(v));
    skSkeleton_dispose(skeleton);
}
