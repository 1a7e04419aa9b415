// Update order and the transform constraint's four modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SkeletalFixture.h"

using namespace skeltest;

namespace {

// Flattens the update cache into names and prefixes constraints by kind, so a constraint and a
// bone with the same name stay distinct. An entry of any other type adds nothing.
std::vector<std::string> cacheNames(const skSkeleton* skeleton) {
    std::vector<std::string> names;
    for (int i = 0; i < skeleton->updateCacheCount; ++i) {
        const skUpdate& u = skeleton->updateCache[i];
        switch (u.type) {
        case SP_UPDATE_BONE: names.push_back(((skBone*)u.object)->data->name); break;
        case SP_UPDATE_IK_CONSTRAINT: names.push_back(std::string("ik:") + ((skIkConstraint*)u.object)->data->name); break;
        case SP_UPDATE_PATH_CONSTRAINT:
            names.push_back(std::string("path:") + ((skPathConstraint*)u.object)->data->name);
            break;
        case SP_UPDATE_TRANSFORM_CONSTRAINT:
            names.push_back(std::string("tc:") + ((skTransformConstraint*)u.object)->data->name);
            break;
        }
    }
    return names;
}

} // namespace

TEST(UpdateCache, ConstraintsInOrderAfterWhatTheyReadBeforeWhatTheyMove) {
    DataBuilder b;
    b.bone("root", nullptr);
    b.bone("a", "root");
    b.bone("b", "a");
    b.bone("c", "b");
    b.bone("t", "root");
    b.bone("free", "root");
    b.bone("d", "c");
    b.bone("pathBone", "root");
    b.bone("slotBone", "root");
    b.bone("trBone", "root");
    b.bone("trTarget", "root");
    b.slot("pathSlot", "slotBone");
    skSkin* skin = b.skin("default");
    // A path attachment in the skin for slot 0, pathSlot, gives the path constraint a curve to
    // follow.
    skSkin_addAttachment(skin, 0, "curve", &makePath("curve", {0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 3, 0}, false, true)->super.super);
    // The last arguments give the constraint orders: transform 0, IK 1, path 2.
    b.ik("limb", {"b", "c"}, "t", 1);
    b.transform("follow", {"trBone"}, "trTarget", 0);
    b.path("along", {"pathBone"}, "pathSlot", 2);
    skSkeleton* skeleton = skSkeleton_create(b.data);

    // Each constraint is preceded by its target (trTarget, t), then by the constrained bones'
    // parents or the path slot's bone, in constraint order. Bones that no constraint touches
    // (free, and d below c) come last.
    const std::vector<std::string> expected = {"root", "trTarget", "trBone", "tc:follow", "t", "a", "b", "ik:limb",
                                               "slotBone", "pathBone", "path:along", "free", "d"};
    EXPECT_EQ(cacheNames(skeleton), expected);
    // c, the last bone in the IK chain, has no cache entry of its own and is the only bone listed
    // for reset.
    ASSERT_EQ(skeleton->updateCacheResetCount, 1);
    EXPECT_STREQ(skeleton->updateCacheReset[0]->data->name, "c");

    // Reordering the constraints reorders the cache.
    b.data->ikConstraints[0]->order = 0;
    b.data->transformConstraints[0]->order = 1;
    // The cache is rebuilt explicitly, because changing the data's orders has no effect until
    // then.
    skSkeleton_updateCache(skeleton);
    std::vector<std::string> names = cacheNames(skeleton);
    ASSERT_GE(names.size(), 8u);
    // With IK first the cache starts root, t, a, b, ik:limb, and then trTarget and trBone put the
    // transform constraint at index 7.
    EXPECT_EQ(names[4], "ik:limb");
    EXPECT_EQ(names[7], "tc:follow");
    skSkeleton_dispose(skeleton);
}

TEST(UpdateCache, WeightedPathSortsItsBonesBeforeTheConstraint) {
    DataBuilder b;
    b.bone("root", nullptr);
    b.bone("moved", "root");
    b.bone("w1", "root");
    b.bone("w2", "root");
    b.bone("slotBone", "root");
    b.slot("pathSlot", "slotBone");
    // Two knots of three vertices each, every vertex bound to w2 then w1 at half weight.
    skPathAttachment* path = makePath("curve", {}, false, true);
    // Six vertices give 12 world floats, and each vertex stores two bones times three floats,
    // which is 36 vertex floats.
    path->super.worldVerticesLength = 12;
    path->super.verticesCount = 36;
    // The plain vertex buffer from makePath is freed and replaced by buffers of the weighted size.
    SK_FREE(path->super.vertices);
    path->super.vertices = SK_CALLOC(float, 36);
    path->super.bonesCount = 18;
    path->super.bones = SK_MALLOC(int, 18);
    for (int v = 0; v < 6; ++v) {
        // Each vertex's bone list is a count of 2 followed by bone indices 3 (w2) and 2 (w1).
        path->super.bones[v * 3] = 2;
        path->super.bones[v * 3 + 1] = 3;
        path->super.bones[v * 3 + 2] = 2;
    }
    skSkin_addAttachment(b.skin("default"), 0, "curve", &path->super.super);
    b.path("along", {"moved"}, "pathSlot");
    skSkeleton* skeleton = skSkeleton_create(b.data);
    // The weighting bones are sorted ahead of the constraint, while the slot's bone is not and
    // lands with the leftover bones.
    const std::vector<std::string> expected = {"root", "w2", "w1", "moved", "path:along", "slotBone"};
    EXPECT_EQ(cacheNames(skeleton), expected);
    skSkeleton_dispose(skeleton);
}

namespace {

// Target at (10, 5), turned 45, scaled 2 x 3 with 10 degrees of y shear; the bone at (1, 2) turned 10.
struct TransformFixture {
    DataBuilder b;
    skTransformConstraintData* data;
    skSkeleton* skeleton = nullptr;

    // The constraint data is built once and only its flags change here, and bones[1] is the target
    // while bones[2] is the constrained bone.
    TransformFixture(bool local, bool relative) {
        b.bone("root", nullptr);
        b.bone("target", "root", {.x = 10, .y = 5, .rotation = 45, .scaleX = 2, .scaleY = 3, .shearY = 10});
        b.bone("bone", "root", {.length = 4, .x = 1, .y = 2, .rotation = 10});
        data = b.transform("tc", {"bone"}, "target");
        data->local = local;
        data->relative = relative;
    }
    ~TransformFixture() { skSkeleton_dispose(skeleton); }

    // A fresh skeleton is created from the data on every call, so the mixes just written take
    // effect, and the previous skeleton is disposed first.
    const skBone* run(float rotateMix, float translateMix, float scaleMix, float shearMix) {
        data->rotateMix = rotateMix;
        data->translateMix = translateMix;
        data->scaleMix = scaleMix;
        data->shearMix = shearMix;
        skSkeleton_dispose(skeleton);
        skeleton = skSkeleton_create(b.data);
        skSkeleton_updateWorldTransform(skeleton);
        return skeleton->bones[2];
    }
    const skBone* target() const { return skeleton->bones[1]; }
};

struct Pose {
    // yAxisAngle is the world angle of the y axis: rotation + 90 + shearY, which is 145 for the
    // target (45 + 90 + 10).
    float rotation, scaleX, scaleY, yAxisAngle, x, y;
};

void expectPose(const skBone* bone, const Pose& pose) {
    EXPECT_NEAR(skBone_getWorldRotationX(bone), pose.rotation, 0.01f);
    EXPECT_NEAR(skBone_getWorldScaleX(bone), pose.scaleX, kTol);
    EXPECT_NEAR(skBone_getWorldScaleY(bone), pose.scaleY, kTol);
    EXPECT_NEAR(skBone_getWorldRotationY(bone), pose.yAxisAngle, 0.01f);
    EXPECT_NEAR(bone->worldX, pose.x, kTol);
    EXPECT_NEAR(bone->worldY, pose.y, kTol);
}

} // namespace

TEST(TransformConstraint, FourModesAtFullMix) {
    struct Case {
        const char* what;
        bool local, relative;
        Pose pose;
    } cases[] = {
        // Absolute: the bone takes the target's transform.
        {"absolute world", false, false, {45, 2, 3, 145, 10, 5}},
        {"absolute local", true, false, {45, 2, 3, 145, 10, 5}},
        // Relative: the target's transform is added to the bone's own.
        {"relative world", false, true, {55, 2, 3, 155, 11, 7}},
        {"relative local", true, true, {55, 2, 3, 155, 11, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransformFixture f(c.local, c.relative);
        expectPose(f.run(1, 1, 1, 1), c.pose);
    }
}

TEST(TransformConstraint, PartialMixes) {
    {
        TransformFixture f(false, false);
        // Half of the rotation gap: 10 + 0.5 * (45 - 10) = 27.5. Half of the translation gap: (1 +
        // 4.5, 2 + 1.5).
        expectPose(f.run(0.5f, 0, 0, 0), {27.5f, 1, 1, 117.5f, 1, 2});
        expectPose(f.run(0, 0.5f, 0, 0), {10, 1, 1, 100, 5.5f, 3.5f});
    }
    {
        TransformFixture f(true, false);
        // 1 + 0.5 * (2 - 1) = 1.5 and 1 + 0.5 * (3 - 1) = 2.
        expectPose(f.run(0, 0, 0.5f, 0), {10, 1.5f, 2, 100, 1, 2});
    }
}

TEST(TransformConstraint, AbsoluteLocalShearMixReachesTheBone) {
    TransformFixture f(true, false);
    const skBone* bone = f.run(0, 0, 0, 0.5f);
    // Half of the target's 10 degrees of shear gives 5, so the y axis sits at 10 + 90 + 5 = 105.
    EXPECT_NEAR(bone->ashearY, 5, kTol);
    EXPECT_NEAR(skBone_getWorldRotationY(bone), 105, 0.01f);
    // The local pose itself is left for the animation to set.
    EXPECT_EQ(bone->shearY, 0);
}

TEST(TransformConstraint, OffsetsAndReflectedTarget) {
    TransformFixture f(false, false);
    f.data->offsetRotation = 30;
    f.data->offsetX = 1;
    // 45 + 30 = 75. offsetX 1 runs along the target's x axis, which is scaled by 2 at 45 degrees,
    // giving 2cos45 and 2sin45.
    expectPose(f.run(1, 1, 0, 0), {75, 1, 1, 165, 10 + 2 * skCosDeg(45), 5 + 2 * skSinDeg(45)});
    // A mirrored target turns the offset the other way.
    f.b.data->bones[1]->scaleY = -3;
    const skBone* bone = f.run(1, 0, 0, 0);
    // The reflection subtracts the offset instead: 45 - 30 = 15.
    EXPECT_NEAR(skBone_getWorldRotationX(bone), 15, 0.01f);
}

TEST(TransformConstraint, AbsoluteWorldLeavesAZeroScaleAxisAlone) {
    TransformFixture f(false, false);
    f.b.data->bones[2]->scaleX = 0;
    const skBone* bone = f.run(0, 0, 1, 0);
    // The collapsed x axis stays exactly zero under a full scale mix, while the y axis still takes
    // the target's scale of 3.
    EXPECT_EQ(bone->a, 0);
    EXPECT_EQ(bone->c, 0);
    EXPECT_NEAR(skBone_getWorldScaleY(bone), 3, kTol);
}
