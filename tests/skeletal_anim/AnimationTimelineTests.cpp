/*
 * Applies timelines directly, without an animation state, and checks exact results. It covers
 * curve percents and stored Bezier points, and the frame binary searches. It covers what
 * skTimeline_apply writes into a skeleton for rotate, scale, event, deform, draw order, attachment
 * and IK timelines under each mix pose, direction and alpha. It also covers the property ids that
 * combine a timeline's kind with its target. Timelines are built by hand or through the rig
 * helpers, applied at chosen times, and disposed by each test. Fire applies an event timeline over
 * a time range and returns the times of the events it collects.
 */
#include "SkeletonRig.h"

#include "skeletal/Animation.h"
#include "skeletal/BoundingBoxAttachment.h"
#include "skeletal/Extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The cubic Bezier from (0, 0) to (1, 1) through two control points, at parameter t.
float BezierCoord(float c1, float c2, float t) {
    // Bernstein form with endpoints 0 and 1, one coordinate at a time. At t = 0.5 with both
    // controls 0.25 it gives 0.375 × 0.5 + 0.125 = 0.3125.
    float u = 1 - t;
    return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
}

std::vector<float> Fire(const skTimeline* timeline, float lastTime, float time) {
    // The tests' event timelines fire at most four events in one range, well within 16.
    skEvent* events[16];
    int count = 0;
    // No skeleton is passed, since only events are collected. Count starts at zero and is read
    // back as the number of events stored.
    skTimeline_apply(timeline, nullptr, lastTime, time, events, &count, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    std::vector<float> times;
    for (int i = 0; i < count; ++i) times.push_back(events[i]->time);
    return times;
}

}  // namespace

TEST(Curves, SteppedLinearAndBezierSampling) {
    // Four frames make three intervals: interval 0 stays linear, 1 is made stepped, and 2 gets the
    // Bezier curve.
    skRotateTimeline* timeline = skRotateTimeline_create(4);
    skCurveTimeline* curve = &timeline->super;
    skCurveTimeline_setStepped(curve, 1);
    const float cx1 = 0.25f, cy1 = 0.1f, cx2 = 0.25f, cy2 = 1.0f;
    skCurveTimeline_setCurve(curve, 2, cx1, cy1, cx2, cy2);

    // Interval 0 stays linear, with the percent clamped to 0..1.
    EXPECT_FLOAT_EQ(skCurveTimeline_getCurvePercent(curve, 0, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(skCurveTimeline_getCurvePercent(curve, 0, -2.0f), 0.0f);
    EXPECT_FLOAT_EQ(skCurveTimeline_getCurvePercent(curve, 0, 7.0f), 1.0f);
    // Stepped holds the earlier key.
    EXPECT_EQ(skCurveTimeline_getCurvePercent(curve, 1, 0.999f), 0.0f);

    // The nine stored points lie on the Bezier at t = 0.1 .. 0.9, and a lookup at a stored x
    // gives its y.
    const float* block = timeline->super.curves + 2 * SK_CURVE_BEZIER_SIZE;
    EXPECT_EQ(block[0], (float)SP_CURVE_BEZIER);
    for (int k = 1; k <= 9; ++k) {
        float t = k / 10.0f;
        float x = block[2 * k - 1], y = block[2 * k];
        EXPECT_NEAR(x, BezierCoord(cx1, cx2, t), 1e-5f) << "point " << k;
        EXPECT_NEAR(y, BezierCoord(cy1, cy2, t), 1e-5f) << "point " << k;
        EXPECT_NEAR(skCurveTimeline_getCurvePercent(curve, 2, x), y, 1e-5f);
    }
    // Between the last point and (1, 1), and before the first point from (0, 0).
    EXPECT_FLOAT_EQ(skCurveTimeline_getCurvePercent(curve, 2, 1.0f), 1.0f);
    float x1 = block[1], y1 = block[2];
    // Before the first stored point the curve runs straight from (0, 0), so half its x gives half
    // its y.
    EXPECT_NEAR(skCurveTimeline_getCurvePercent(curve, 2, x1 / 2), y1 / 2, 1e-6f);

    skTimeline_dispose(&timeline->super.super);
}

// Returns the index of the first time strictly greater than the target, so a target equal to a key
// moves past it: target 1 gives 2. Targets past 3 give 4, the last index.
TEST(Curves, BinarySearchFindsFirstFrameAfterTarget) {
    const float times[] = {0, 1, 2, 3, 4};
    struct Case {
        float target;
        int expected;
    } cases[] = {{0, 1}, {0.5f, 1}, {1, 2}, {2.99f, 3}, {3, 4}, {3.5f, 4}};
    for (const Case& c : cases) EXPECT_EQ(binarySearch1(times, 5, c.target), c.expected) << c.target;

    // With step 2, times sit at even indices, so 1.5 finds index 4, the frame at time 2.
    const float pairs[] = {0, 9, 1, 9, 2, 9};  // (time, value) frames
    EXPECT_EQ(binarySearch(pairs, 6, 1.5f, 2), 4);
    EXPECT_EQ(binarySearch(pairs, 6, 0.5f, 2), 2);
    EXPECT_EQ(binarySearch(pairs, 4, 0.5f, 2), 2);  // two frames: no search
}

// The keys are 170 and -170, so the short way between them is 20 degrees through 180. At 0.25 that
// gives 175, at 0.75 it gives 185, which wraps to -175, and past the last key the value is -170.
TEST(RotateTimeline, BlendsThroughTheShortWayAndWraps) {
    SkeletonRig rig;
    skAnimation* animation = rig.AddAnimation(MakeRotateAnimation("turn", 1, {{0, 170}, {1, -170}}, 1));
    skTimeline* timeline = animation->timelines[0];
    skBone* bone = rig.skeleton->bones[1];

    struct Case {
        float time;
        float expected;
    } cases[] = {{0.25f, 175}, {0.75f, -175}, {1.5f, -170}};
    for (const Case& c : cases) {
        skTimeline_apply(timeline, rig.skeleton, 0, c.time, nullptr, nullptr, 1, SP_MIX_POSE_SETUP,
                         SP_MIX_DIRECTION_IN);
        EXPECT_NEAR(bone->rotation, c.expected, 1e-3f) << c.time;
    }
    skTimeline_apply(timeline, rig.skeleton, 0, 0.5f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    // Halfway lands exactly on the wrap, where either sign is valid, so only the magnitude is
    // checked.
    EXPECT_NEAR(std::fabs(bone->rotation), 180, 1e-3f);

    // Blending the current pose toward a key across 180 also takes the 20-degree way.
    bone->rotation = 170;
    skTimeline_apply(timeline, rig.skeleton, 0, 1, nullptr, nullptr, 0.5f, SP_MIX_POSE_CURRENT, SP_MIX_DIRECTION_IN);
    EXPECT_NEAR(std::fabs(bone->rotation), 180, 1e-3f);

    // Stepped: the earlier key holds until the next key time.
    skCurveTimeline_setStepped((skCurveTimeline*)timeline, 0);
    skTimeline_apply(timeline, rig.skeleton, 0, 0.99f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_NEAR(bone->rotation, 170, 1e-4f);

    // Before the first key the setup pose puts setup; the current pose only moves toward it.
    skRotateTimeline* late = skRotateTimeline_create(1);
    late->boneIndex = 1;
    skRotateTimeline_setFrame(late, 0, 0.5f, 40);
    rig.data->bones[1]->rotation = 10;
    bone->rotation = 30;
    skTimeline_apply(&late->super.super, rig.skeleton, 0, 0.2f, nullptr, nullptr, 0.5f, SP_MIX_POSE_CURRENT,
                     SP_MIX_DIRECTION_IN);
    EXPECT_FLOAT_EQ(bone->rotation, 20);
    skTimeline_apply(&late->super.super, rig.skeleton, 0, 0.2f, nullptr, nullptr, 0.5f, SP_MIX_POSE_SETUP,
                     SP_MIX_DIRECTION_IN);
    EXPECT_FLOAT_EQ(bone->rotation, 10);
    // Setup and current blend straight, without a wrap: 170 and -170 meet at 0, not at 180.
    rig.data->bones[1]->rotation = 170;
    bone->rotation = -170;
    skTimeline_apply(&late->super.super, rig.skeleton, 0, 0.2f, nullptr, nullptr, 0.5f, SP_MIX_POSE_CURRENT,
                     SP_MIX_DIRECTION_IN);
    EXPECT_FLOAT_EQ(bone->rotation, 0);
    rig.data->bones[1]->rotation = 10;
    // A single key never searches: any later time gives its value (relative to setup).
    skTimeline_apply(&late->super.super, rig.skeleton, 0, 9, nullptr, nullptr, 1, SP_MIX_POSE_SETUP,
                     SP_MIX_DIRECTION_IN);
    // A single key adds to setup: 10 + 40 = 50.
    EXPECT_FLOAT_EQ(bone->rotation, 50);
    skTimeline_dispose(&late->super.super);
}

TEST(ScaleTimeline, KeepsTheSignOfTheBaseWhenMixingOut) {
    SkeletonRig rig;
    skScaleTimeline* timeline = skScaleTimeline_create(1);
    timeline->boneIndex = 1;
    skScaleTimeline_setFrame(timeline, 0, 0, -2, 3);
    skBone* bone = rig.skeleton->bones[1];

    struct Case {
        skMixDirection direction;
        skMixPose pose;
        float current;
        float alpha;
        float expectedX, expectedY;
    } cases[] = {
        // Mixing out keeps the setup sign (1): |-2| blends from 1.
        {SP_MIX_DIRECTION_OUT, SP_MIX_POSE_SETUP, 5, 0.5f, 1.5f, 2.0f},
        // ...or the current sign when blending from the current pose.
        {SP_MIX_DIRECTION_OUT, SP_MIX_POSE_CURRENT, -1, 0.5f, -1.5f, -2.0f},
        // Mixing in flips the base to the key's sign instead.
        {SP_MIX_DIRECTION_IN, SP_MIX_POSE_SETUP, 5, 0.5f, -1.5f, 2.0f},
        // Alpha 1 sets the keyed value outright.
        {SP_MIX_DIRECTION_OUT, SP_MIX_POSE_SETUP, 5, 1, -2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        // The current value matters only in the current-pose case. The setup-pose cases set 5 to
        // show it is ignored.
        bone->scaleX = bone->scaleY = c.current;
        skTimeline_apply(&timeline->super.super, rig.skeleton, 0, 1, nullptr, nullptr, c.alpha, c.pose, c.direction);
        EXPECT_FLOAT_EQ(bone->scaleX, c.expectedX);
        EXPECT_FLOAT_EQ(bone->scaleY, c.expectedY);
    }
    skTimeline_dispose(&timeline->super.super);
}

// A key fires when it lies after lastTime and at or before time, so two keys sharing a time both
// fire.
TEST(EventTimeline, FiresInHalfOpenRangesAndAcrossTheLoop) {
    RigSpec spec;
    spec.events = {"ev"};
    SkeletonRig rig(spec);
    skAnimation* animation = rig.AddAnimation(MakeEventAnimation(rig, "events", {0, 0.5f, 0.5f, 1.0f}, 1));
    const skTimeline* timeline = animation->timelines[0];

    struct Case {
        float lastTime, time;
        std::vector<float> expected;
    } cases[] = {
        {-1, 0, {0}},                  // the first apply includes a key at 0
        {0, 0.5f, {0.5f, 0.5f}},       // a key at lastTime does not fire; keys at time do
        {0.25f, 0.75f, {0.5f, 0.5f}},  // both keys sharing a time
        {0.5f, 1.0f, {1.0f}},          // the key on the loop boundary
        {0.9f, 0.2f, {1.0f, 0}},       // looped: the tail first, then the head
        {1.0f, 1.0f, {}},              // nothing after the last key
        {0.6f, 0.6f, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Fire(timeline, c.lastTime, c.time), c.expected) << c.lastTime << ".." << c.time;

    // Without an events array nothing is collected (and nothing fails).
    skTimeline_apply(timeline, nullptr, 0, 1, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
}

// Two four-float keys. At 0.5 each value lies halfway, so 1 and 3 give 2.
TEST(DeformTimeline, DrivesTheKeyedMeshAndLinkedMeshesThatInheritDeform) {
    RigSpec spec;
    spec.meshes = true;
    SkeletonRig rig(spec);
    skDeformTimeline* timeline = skDeformTimeline_create(2, 4);
    timeline->slotIndex = 0;
    timeline->attachment = &rig.mesh->super;
    const float key0[] = {1, 2, 3, 4}, key1[] = {3, 4, 5, 6};
    skDeformTimeline_setFrame(timeline, 0, 0, key0);
    skDeformTimeline_setFrame(timeline, 1, 1, key1);
    skTimeline* base = &timeline->super.super;
    skSlot* slot = rig.skeleton->slots[0];
    auto deformed = [&] { return std::vector<float>(slot->attachmentVertices, slot->attachmentVertices + slot->attachmentVerticesCount); };

    ASSERT_EQ(slot->attachment, &rig.mesh->super.super);
    skTimeline_apply(base, rig.skeleton, 0, 0.5f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(deformed(), (std::vector<float>{2, 3, 4, 5}));
    // Setup pose with alpha: from the setup vertices toward the key.
    skTimeline_apply(base, rig.skeleton, 0, 1, nullptr, nullptr, 0.5f, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(deformed(), (std::vector<float>{2, 3, 4, 5}));

    // The linked mesh follows its parent's keys...
    skSlot_setAttachment(slot, &rig.linked->super.super);
    skTimeline_apply(base, rig.skeleton, 0, 1, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(deformed(), (std::vector<float>{3, 4, 5, 6}));
    // ...unless it does not inherit deform.
    skSlot_setAttachment(slot, nullptr);
    skSlot_setAttachment(slot, &rig.linked->super.super);
    rig.linked->inheritDeform = 0;
    skTimeline_apply(base, rig.skeleton, 0, 1, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(slot->attachmentVerticesCount, 0);

    // Deform ids shift the kind by 27, unlike the 24 used for other kinds, then add the
    // attachment's id and the slot index, 0 here.
    EXPECT_EQ(skTimeline_getPropertyId(base), (6 << 27) + rig.mesh->super.id + 0);
    skTimeline_dispose(base);
}

// Zero vertices per key and a null key. Time 0.1 is before the key at 0.5, and neither pose may
// produce vertices.
TEST(DeformTimeline, AttachmentWithoutVerticesBeforeTheFirstKey) {
    SkeletonRig rig;
    skBoundingBoxAttachment* box = skBoundingBoxAttachment_create("box");  // no vertices at all
    skSlot* slot = rig.skeleton->slots[0];
    skSlot_setAttachment(slot, &box->super.super);
    skDeformTimeline* timeline = skDeformTimeline_create(1, 0);
    timeline->attachment = &box->super;
    skDeformTimeline_setFrame(timeline, 0, 0.5f, nullptr);
    skTimeline* base = &timeline->super.super;
    for (skMixPose pose : {SP_MIX_POSE_SETUP, SP_MIX_POSE_CURRENT})
        skTimeline_apply(base, rig.skeleton, 0, 0.1f, nullptr, nullptr, 0.5f, pose, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(slot->attachmentVerticesCount, 0);
    skSlot_setAttachment(slot, nullptr);
    skTimeline_dispose(base);
    skAttachment_dispose(&box->super.super);
}

// A weighted setup has zero offsets. At the key time alpha 0.5 gives 2 × 0.5 = 1. Before the key,
// the current pose scales that 1 by 1 - alpha to 0.5, and setup at alpha 1 resets it to 0.
TEST(DeformTimeline, WeightedOffsetsBeforeTheFirstKey) {
    RigSpec spec;
    spec.meshes = true;
    spec.weightedMesh = true;
    SkeletonRig rig(spec);
    skDeformTimeline* timeline = skDeformTimeline_create(1, 4);
    timeline->attachment = &rig.mesh->super;
    const float key[] = {2, 2, 2, 2};
    skDeformTimeline_setFrame(timeline, 0, 0.5f, key);
    skSlot* slot = rig.skeleton->slots[0];
    skTimeline* base = &timeline->super.super;

    skTimeline_apply(base, rig.skeleton, 0, 0.5f, nullptr, nullptr, 0.5f, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_FLOAT_EQ(slot->attachmentVertices[0], 1);  // weighted setup: key x alpha
    skTimeline_apply(base, rig.skeleton, 0, 0.1f, nullptr, nullptr, 0.5f, SP_MIX_POSE_CURRENT, SP_MIX_DIRECTION_IN);
    EXPECT_FLOAT_EQ(slot->attachmentVertices[0], 0.5f);  // offsets shrink by 1 - alpha
    skTimeline_apply(base, rig.skeleton, 0, 0.1f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_FLOAT_EQ(slot->attachmentVertices[0], 0);
    skTimeline_dispose(base);
}

TEST(DrawOrderTimeline, AppliesKeyedOrdersAndRestoresSetup) {
    RigSpec spec;
    spec.slots = 3;
    SkeletonRig rig(spec);
    skSkeleton* sk = rig.skeleton;
    skDrawOrderTimeline* timeline = skDrawOrderTimeline_create(2, 3);
    const int order[] = {2, 0, 1};
    skDrawOrderTimeline_setFrame(timeline, 0, 0.5f, order);
    // A null order marks the setup order, as the last check shows.
    skDrawOrderTimeline_setFrame(timeline, 1, 1.0f, nullptr);
    skTimeline* base = &timeline->super;
    auto drawn = [&] {
        std::vector<int> indices;
        // Each drawn slot is identified by its data index, so the setup order reads 0, 1, 2.
        for (int i = 0; i < sk->slotsCount; ++i) indices.push_back(sk->drawOrder[i]->data->index);
        return indices;
    };
    const std::vector<int> setup{0, 1, 2}, keyed{2, 0, 1};

    skTimeline_apply(base, sk, 0, 0.7f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(drawn(), keyed);
    skTimeline_apply(base, sk, 0, 0.2f, nullptr, nullptr, 1, SP_MIX_POSE_CURRENT, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(drawn(), keyed);  // before the first key the current pose stays
    // At 0.7 the first key applies, but mixing out from the setup pose restores setup even with
    // alpha only 0.3.
    skTimeline_apply(base, sk, 0, 0.7f, nullptr, nullptr, 0.3f, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_OUT);
    EXPECT_EQ(drawn(), setup);  // mixing out from setup restores setup
    skTimeline_apply(base, sk, 0, 0.7f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    skTimeline_apply(base, sk, 0, 1.5f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(drawn(), setup);  // a null key is the setup order
    skTimeline_dispose(base);
}

// Key 0 names the linked attachment and key 1 clears it. The slot's setup attachment is the mesh.
TEST(AttachmentTimeline, SwitchesByNameAndRestoresSetupWhenMixingOut) {
    RigSpec spec;
    spec.meshes = true;
    SkeletonRig rig(spec);
    skAttachmentTimeline* timeline = skAttachmentTimeline_create(2);
    skAttachmentTimeline_setFrame(timeline, 0, 0, "linked");
    skAttachmentTimeline_setFrame(timeline, 1, 1, nullptr);
    skTimeline* base = &timeline->super;
    skSlot* slot = rig.skeleton->slots[0];

    skTimeline_apply(base, rig.skeleton, 0, 0.5f, nullptr, nullptr, 1, SP_MIX_POSE_CURRENT, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(slot->attachment, &rig.linked->super.super);
    skTimeline_apply(base, rig.skeleton, 0, 2, nullptr, nullptr, 1, SP_MIX_POSE_CURRENT, SP_MIX_DIRECTION_IN);
    EXPECT_EQ(slot->attachment, nullptr);
    // Alpha 0 still restores setup when mixing out from the setup pose.
    skTimeline_apply(base, rig.skeleton, 0, 2, nullptr, nullptr, 0, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_OUT);
    EXPECT_EQ(slot->attachment, &rig.mesh->super.super);
    skTimeline_dispose(base);
}

// Ids are kind << 24 plus the target index. Rotate is kind 0, so its id is just the bone index, 3.
// Translate on the same bone differs only by kind 1. Event and draw order timelines have no
// target.
TEST(Timelines, PropertyIdsKeepKindAndTarget) {
    struct Case {
        skTimeline* timeline;
        int expected;
    };
    skRotateTimeline* rotate = skRotateTimeline_create(1);
    rotate->boneIndex = 3;
    skTranslateTimeline* translate = skTranslateTimeline_create(1);
    translate->boneIndex = 3;
    skShearTimeline* shear = skShearTimeline_create(1);
    shear->boneIndex = 2;
    skTwoColorTimeline* twoColor = skTwoColorTimeline_create(1);
    twoColor->slotIndex = 5;
    skIkConstraintTimeline* ik = skIkConstraintTimeline_create(1);
    ik->ikConstraintIndex = 1;
    skPathConstraintMixTimeline* pathMix = skPathConstraintMixTimeline_create(1);
    pathMix->pathConstraintIndex = 4;
    Case cases[] = {
        {&rotate->super.super, 3},
        {&translate->super.super, (1 << 24) + 3},
        {&shear->super.super, (3 << 24) + 2},
        {&twoColor->super.super, (14 << 24) + 5},
        {&ik->super.super, (9 << 24) + 1},
        {&pathMix->super.super, (13 << 24) + 4},
        {&skEventTimeline_create(0)->super, 7 << 24},
        {&skDrawOrderTimeline_create(0, 0)->super, 8 << 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skTimeline_getPropertyId(c.timeline), c.expected) << c.timeline->type;
        skTimeline_dispose(c.timeline);
    }
}

// Adds one IK constraint, on bone 1 and aimed at bone 0, with mix 0.5, before the skeleton is
// created so the skeleton has it. That skeleton is separate from the rig's and is disposed here.
// Frames are (time, mix, bend direction): (0, 1, -1) and (1, 0, -1).
TEST(IkTimeline, BendDirectionStepsAndRestoresOnlyFromSetup) {
    SkeletonRig rig;
    rig.data->ikConstraintsCount = 1;
    rig.data->ikConstraints = SK_CALLOC(skIkConstraintData*, 1);
    skIkConstraintData* data = rig.data->ikConstraints[0] = skIkConstraintData_create("ik");
    data->mix = 0.5f;
    data->bonesCount = 1;
    data->bones = SK_CALLOC(skBoneData*, 1);
    data->bones[0] = rig.data->bones[1];
    data->target = rig.data->bones[0];
    skSkeleton* sk = skSkeleton_create(rig.data);
    skIkConstraint* ik = sk->ikConstraints[0];
    skIkConstraintTimeline* timeline = skIkConstraintTimeline_create(2);
    skIkConstraintTimeline_setFrame(timeline, 0, 0, 1, -1);
    skIkConstraintTimeline_setFrame(timeline, 1, 1, 0, -1);
    skTimeline* base = &timeline->super.super;

    skTimeline_apply(base, sk, 0, 0.5f, nullptr, nullptr, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
    // At 0.5 the mix is halfway from 1 to 0.
    EXPECT_FLOAT_EQ(ik->mix, 0.5f);
    EXPECT_EQ(ik->bendDirection, -1);  // the earlier key's, never interpolated
    skTimeline_apply(base, sk, 0, 0.5f, nullptr, nullptr, 0.5f, SP_MIX_POSE_CURRENT, SP_MIX_DIRECTION_OUT);
    EXPECT_EQ(ik->bendDirection, -1);  // mixing out over the current pose leaves it
    skTimeline_apply(base, sk, 0, 2, nullptr, nullptr, 0.5f, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_OUT);
    EXPECT_EQ(ik->bendDirection, 1);   // mixing out from setup restores setup
    EXPECT_FLOAT_EQ(ik->mix, 0.25f);   // 0.5 + (0 - 0.5) x 0.5
    skTimeline_dispose(base);
    skSkeleton_dispose(sk);
}

// Each call only has to run without failing, starting from an extreme current rotation.
TEST(RotateTimeline, AnglesFarOutOfRangeStayDefined) {
    // Keys come from files: a huge angle must not overflow the wrap into an int.
    SkeletonRig rig;
    skAnimation* animation = rig.AddAnimation(MakeRotateAnimation("wild", 1, {{0, 1e30f}, {1, -1e30f}}, 1));
    skBone* bone = rig.skeleton->bones[1];
    for (float time : {0.0f, 0.5f, 2.0f}) {
        // Reset on each pass so every apply starts from the extreme value.
        bone->rotation = 3e38f;
        skTimeline_apply(animation->timelines[0], rig.skeleton, 0, time, nullptr, nullptr, 0.5f,
                         SP_MIX_POSE_CURRENT, SP_MIX_DIRECTION_IN);
    }
    // Wrapping maps into -180..180: 190 becomes -170 and -190 becomes 170.
    EXPECT_FLOAT_EQ(skWrapDegrees(190), -170);
    EXPECT_FLOAT_EQ(skWrapDegrees(-190), 170);
}
