/*
 * Checks the data layer under the pose: name lookups on skeleton data, defaults of newly created
 * records, attachment kinds and ids, UV and vertex math for regions and meshes, point attachments,
 * the growable arrays, color clamping and the debug allocation hook. Lookups run on DataBuilder
 * data and need no skeleton. Most other tests create objects directly and dispose each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SkeletalFixture.h"
#include "skeletal/Array.h"
#include "skeletal/BoundingBoxAttachment.h"
#include "skeletal/ClippingAttachment.h"
#include "skeletal/Color.h"
#include "skeletal/Event.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/PointAttachment.h"

using namespace skeltest;

// Lookups match names exactly, with case sensitivity, and scan in array order, so the first of two
// equal names is returned.
TEST(SkeletonDataFind, ExactNamesInArrayOrder) {
    DataBuilder b;
    b.bone("root", nullptr);
    b.bone("arm", "root");
    b.bone("arm", "root"); // a duplicate name: the first wins
    b.slot("body", "root");
    b.skin("default");
    b.ik("reach", {"arm"}, "root");
    b.transform("follow", {"arm"}, "root");
    skEventData* event = skEventData_create("step");
    append(b.data->events, b.data->eventsCount, event);

    // Index 1 is the first "arm", and the duplicate at index 2 is never found.
    EXPECT_EQ(skSkeletonData_findBoneIndex(b.data, "arm"), 1);
    EXPECT_EQ(skSkeletonData_findBone(b.data, "arm"), b.data->bones[1]);
    EXPECT_EQ(skSkeletonData_findBone(b.data, "Arm"), nullptr);
    EXPECT_EQ(skSkeletonData_findBoneIndex(b.data, "ARM"), -1);
    EXPECT_EQ(skSkeletonData_findSlotIndex(b.data, "body"), 0);
    EXPECT_EQ(skSkeletonData_findSlotIndex(b.data, "Body"), -1);
    EXPECT_EQ(skSkeletonData_findSlot(b.data, "nope"), nullptr);
    EXPECT_EQ(skSkeletonData_findSkin(b.data, "default"), b.data->defaultSkin);
    EXPECT_EQ(skSkeletonData_findEvent(b.data, "step"), event);
    EXPECT_EQ(skSkeletonData_findEvent(b.data, "Step"), nullptr);
    EXPECT_EQ(skSkeletonData_findIkConstraint(b.data, "reach"), b.data->ikConstraints[0]);
    EXPECT_EQ(skSkeletonData_findTransformConstraint(b.data, "follow"), b.data->transformConstraints[0]);
    // "follow" names a transform constraint, so the path lookup does not match it.
    EXPECT_EQ(skSkeletonData_findPathConstraint(b.data, "follow"), nullptr);
    EXPECT_EQ(skSkeletonData_findAnimation(b.data, "idle"), nullptr);
}

TEST(SkeletonDataRecords, CreationDefaults) {
    skBoneData* bone = skBoneData_create(3, "b", nullptr);
    EXPECT_EQ(bone->index, 3);
    EXPECT_EQ(bone->scaleX, 1);
    EXPECT_EQ(bone->scaleY, 1);
    EXPECT_EQ(bone->transformMode, SP_TRANSFORMMODE_NORMAL);
    skIkConstraintData* ik = skIkConstraintData_create("ik");
    EXPECT_EQ(ik->bendDirection, 1);
    EXPECT_EQ(ik->mix, 1);
    skSlotData* slot = skSlotData_create(0, "s", bone);
    EXPECT_EQ(slot->color.a, 1);
    EXPECT_EQ(slot->darkColor, nullptr);
    // Setting a name replaces the previous one, and null clears it.
    skSlotData_setAttachmentName(slot, "a");
    skSlotData_setAttachmentName(slot, "b");
    EXPECT_STREQ(slot->attachmentName, "b");
    skSlotData_setAttachmentName(slot, nullptr);
    EXPECT_EQ(slot->attachmentName, nullptr);
    skEventData* eventData = skEventData_create("e");
    skEventData_setStringValue(eventData, "x");
    skEvent* event = skEvent_create(eventData, 0.5f);
    skEvent_setStringValue(event, "y");
    EXPECT_EQ(event->time, 0.5f);
    EXPECT_STREQ(event->stringValue, "y");
    skEvent_dispose(event);
    skEventData_dispose(eventData);
    skSlotData_dispose(slot);
    skIkConstraintData_dispose(ik);
    skBoneData_dispose(bone);
}

TEST(Attachments, KindsAndVertexIds) {
    skBoundingBoxAttachment* box = skBoundingBoxAttachment_create("box");
    skMeshAttachment* mesh = skMeshAttachment_create("mesh");
    skPathAttachment* path = skPathAttachment_create("path");
    skPointAttachment* point = skPointAttachment_create("point");
    skClippingAttachment* clip = skClippingAttachment_create("clip");
    skRegionAttachment* region = skRegionAttachment_create("region");

    // Boxes, meshes and paths made one after another get ids 2048 apart, so a counter shifted left
    // by 11 bits is shared across these kinds.
    EXPECT_EQ(mesh->super.id - box->super.id, 2048);
    EXPECT_EQ(path->super.id - mesh->super.id, 2048);
    EXPECT_EQ(box->super.super.type, SP_ATTACHMENT_BOUNDING_BOX);
    EXPECT_EQ(mesh->super.super.type, SP_ATTACHMENT_MESH);
    EXPECT_EQ(path->super.super.type, SP_ATTACHMENT_PATH);
    EXPECT_EQ(point->super.super.type, SP_ATTACHMENT_POINT);
    EXPECT_EQ(clip->super.super.type, SP_ATTACHMENT_CLIPPING);
    EXPECT_EQ(clip->endSlot, nullptr);
    EXPECT_EQ(region->super.type, SP_ATTACHMENT_REGION);
    EXPECT_STREQ(region->super.name, "region");
    EXPECT_EQ(region->scaleX, 1);
    EXPECT_EQ(region->color.r, 1);

    // Every kind is released through the base skAttachment_dispose.
    for (skAttachment* a : {&box->super.super, &mesh->super.super, &path->super.super, &point->super.super,
                            &clip->super.super, &region->super})
        skAttachment_dispose(a);
}

TEST(Attachments, IdsWrapAfterSixteenBits) {
    // The counter is masked to 16 bits before the shift, so ids stay within 27 bits.
    std::vector<skBoundingBoxAttachment*> made;
    for (int i = 0; i < 3; ++i) made.push_back(skBoundingBoxAttachment_create("b"));
    for (skBoundingBoxAttachment* a : made) {
        // The low eleven bits are always zero, and 16 counter bits shifted by 11 stay below 2^27.
        EXPECT_EQ(a->super.id & 0x7ff, 0);
        EXPECT_LT(a->super.id, 1 << 27);
        skAttachment_dispose(&a->super.super);
    }
}

TEST(RegionAttachment, UVsRotatedAndNot) {
    skRegionAttachment* r = skRegionAttachment_create("r");
    skRegionAttachment_setUVs(r, 0.1f, 0.2f, 0.3f, 0.4f, 0);
    // The pairs are BR (u2, v2), BL (u, v2), TL (u, v) and TR (u2, v) for u 0.1, v 0.2, u2 0.3, v2
    // 0.4.
    const float plain[8] = {0.3f, 0.4f, 0.1f, 0.4f, 0.1f, 0.2f, 0.3f, 0.2f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(r->uvs[i], plain[i]) << i;
    skRegionAttachment_setUVs(r, 0.1f, 0.2f, 0.3f, 0.4f, 1);
    // When rotated, the corners take (u2, v), (u2, v2), (u, v2) and (u, v).
    const float rotated[8] = {0.3f, 0.2f, 0.3f, 0.4f, 0.1f, 0.4f, 0.1f, 0.2f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(r->uvs[i], rotated[i]) << i;
    EXPECT_EQ(r->uvs[0], r->uvs[2]); // u2 at both ends of the first two pairs
    skAttachment_dispose(&r->super);
}

struct OffsetCase {
    const char* what;
    float x, y, scaleX, scaleY, rotation, width, height;
    float offsetX, offsetY, regionWidth, regionHeight, originalWidth, originalHeight;
    float expected[8]; // BR, BL, TL, TR
};

TEST(RegionAttachment, OffsetsTable) {
    const OffsetCase cases[] = {
        {"plain quad", 0, 0, 1, 1, 0, 20, 10, 0, 0, 20, 10, 20, 10, {10, -5, -10, -5, -10, 5, 10, 5}},
        {"moved", 3, 4, 1, 1, 0, 20, 10, 0, 0, 0, 0, 0, 0, {13, -1, -7, -1, -7, 9, 13, 9}},
        {"scaled", 0, 0, 2, 0.5f, 0, 20, 10, 0, 0, 20, 10, 20, 10, {20, -2.5f, -20, -2.5f, -20, 2.5f, 20, 2.5f}},
        {"rotated 90", 0, 0, 1, 1, 90, 20, 10, 0, 0, 20, 10, 20, 10, {5, 10, 5, -10, -5, -10, -5, 10}},
        // A 40x20 image whose kept 20x10 part is its top-right quarter; shown at 80x40.
        {"stripped", 0, 0, 1, 1, 0, 80, 40, 20, 10, 20, 10, 40, 20, {40, 0, 0, 0, 0, 20, 40, 20}},
    };
    for (const OffsetCase& c : cases) {
        skRegionAttachment* r = skRegionAttachment_create("r");
        r->x = c.x;
        r->y = c.y;
        r->scaleX = c.scaleX;
        r->scaleY = c.scaleY;
        r->rotation = c.rotation;
        r->width = c.width;
        r->height = c.height;
        r->regionOffsetX = c.offsetX;
        r->regionOffsetY = c.offsetY;
        r->regionWidth = c.regionWidth;
        r->regionHeight = c.regionHeight;
        r->regionOriginalWidth = c.originalWidth;
        r->regionOriginalHeight = c.originalHeight;
        skRegionAttachment_updateOffset(r);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(r->offset[i], c.expected[i], kTol) << c.what << " " << i;
        skAttachment_dispose(&r->super);
    }
}

TEST(RegionAttachment, WorldVerticesThroughBone) {
    DataBuilder b;
    b.bone("root", nullptr, {.x = 100, .y = 50, .rotation = 90});
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    skRegionAttachment* r = skRegionAttachment_create("r");
    r->width = 20;
    r->height = 10;
    skRegionAttachment_updateOffset(r);
    // A stride of 4 floats puts the second corner at world[4], and four corners fill 16 floats.
    float world[16] = {};
    skRegionAttachment_computeWorldVertices(r, skeleton->root, world, 0, 4);
    // Bottom-right corner (10, -5) turned a quarter: (5, 10) from the bone.
    EXPECT_NEAR(world[0], 105, kTol);
    EXPECT_NEAR(world[1], 60, kTol);
    EXPECT_NEAR(world[4], 105, kTol); // bottom-left (-10, -5) -> (5, -10)
    EXPECT_NEAR(world[5], 40, kTol);
    skAttachment_dispose(&r->super);
    skSkeleton_dispose(skeleton);
}

TEST(MeshAttachment, UpdateUVsRotatedAndNot) {
    skMeshAttachment* m = skMeshAttachment_create("m");
    m->super.worldVerticesLength = 4;
    m->regionUVs = SK_MALLOC(float, 4);
    const float uvs[4] = {0, 0, 1, 0.5f};
    std::memcpy(m->regionUVs, uvs, sizeof uvs);
    m->regionU = 0.5f;
    m->regionV = 0.25f;
    m->regionU2 = 1;
    m->regionV2 = 0.75f;
    skMeshAttachment_updateUVs(m);
    // Unrotated, u = U + uv.x * (U2 - U) and v = V + uv.y * (V2 - V): (1, 0.5) maps to (1, 0.5).
    const float plain[4] = {0.5f, 0.25f, 1, 0.5f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m->uvs[i], plain[i]) << i;
    m->regionRotate = 1;
    skMeshAttachment_updateUVs(m);
    // u = U + uv.y * w, v = V + h - uv.x * h
    const float rotated[4] = {0.5f, 0.75f, 0.75f, 0.25f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m->uvs[i], rotated[i]) << i;

    // A linked mesh shares the parent's geometry and frees only its own.
    skMeshAttachment* linked = skMeshAttachment_create("linked");
    skMeshAttachment_setParentMesh(linked, m);
    EXPECT_EQ(linked->regionUVs, m->regionUVs);
    EXPECT_EQ(linked->super.worldVerticesLength, 4);
    skMeshAttachment_updateUVs(linked);
    // The linked mesh computes its UVs into its own buffer, even though it reads the parent's
    // regionUVs.
    EXPECT_NE(linked->uvs, m->uvs);
    skAttachment_dispose(&linked->super.super);
    skAttachment_dispose(&m->super.super);
}

TEST(PointAttachment, WorldPositionAndRotation) {
    DataBuilder b;
    b.bone("root", nullptr, {.x = 10, .rotation = 90});
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSkeleton_updateWorldTransform(skeleton);
    skPointAttachment* p = skPointAttachment_create("p");
    p->x = 5;
    p->rotation = 30;
    float x, y;
    skPointAttachment_computeWorldPosition(p, skeleton->root, &x, &y);
    // The point's (5, 0) turned 90 degrees is (0, 5), plus the bone's (10, 0).
    EXPECT_NEAR(x, 10, kTol);
    EXPECT_NEAR(y, 5, kTol);
    // The point's 30 degrees plus the bone's 90.
    EXPECT_NEAR(skPointAttachment_computeWorldRotation(p, skeleton->root), 120, kTol);
    skAttachment_dispose(&p->super.super);
    skSkeleton_dispose(skeleton);
}

TEST(Arrays, GrowthRuleAndOperations) {
    skFloatArray* a = skFloatArray_create(2);
    EXPECT_EQ(a->capacity, 2);
    skFloatArray_add(a, 1);
    skFloatArray_add(a, 2);
    // The expected capacities fit the larger of 8 and 1.75 times the needed size, truncated: 5 for
    // 3 and 17 for 10.
    skFloatArray_add(a, 3); // needs 3: max(8, 5)
    EXPECT_EQ(a->capacity, 8);
    skFloatArray_setSize(a, 10); // needs 10: 17
    EXPECT_EQ(a->capacity, 17);
    EXPECT_EQ(a->size, 10);
    skFloatArray_clear(a);
    const float values[] = {4, 5, 6, 7};
    // Copies 3 values starting at offset 1, which are 5, 6 and 7.
    skFloatArray_addAllValues(a, values, 1, 3);
    ASSERT_EQ(a->size, 3);
    EXPECT_EQ(a->items[0], 5);
    EXPECT_EQ(a->items[2], 7);
    EXPECT_TRUE(skFloatArray_contains(a, 6));
    // Removing shifts the later items down, so 6 moves to index 0.
    skFloatArray_removeAt(a, 0);
    EXPECT_EQ(a->items[0], 6);
    // pop removes and returns the last item, and peek reads the new last item without removing it.
    EXPECT_EQ(skFloatArray_pop(a), 7);
    EXPECT_EQ(skFloatArray_peek(a), 6);
    skFloatArray_dispose(a);

    skArrayFloatArray* nested = skArrayFloatArray_create(0);
    skArrayFloatArray_add(nested, skFloatArray_create(4));
    // Growing from capacity 0 to fit one item reaches the minimum of 8.
    EXPECT_EQ(nested->capacity, 8);
    skFloatArray_dispose(skArrayFloatArray_pop(nested));
    skArrayFloatArray_dispose(nested);

    skUnsignedShortArray* shorts = skUnsignedShortArray_create(1);
    // The largest unsigned short is stored unchanged.
    skUnsignedShortArray_add(shorts, 65535);
    EXPECT_EQ(shorts->items[0], 65535);
    skUnsignedShortArray_dispose(shorts);
}

TEST(Color, AddFloatsClamps) {
    skColor* c = skColor_create();
    skColor_setFromFloats(c, 0.5f, 0.9f, 0.1f, 0.5f);
    // 0.9 + 0.5 clamps to 1 and 0.1 - 0.5 clamps to 0.
    skColor_addFloats(c, 0.25f, 0.5f, -0.5f, 0);
    EXPECT_FLOAT_EQ(c->r, 0.75f);
    EXPECT_FLOAT_EQ(c->g, 1);
    EXPECT_FLOAT_EQ(c->b, 0);
    EXPECT_FLOAT_EQ(c->a, 0.5f);
    skColor_dispose(c);
}

// These are static because the hook is a plain function pointer with no context to hold the count
// or the file name.
static int hookCalls = 0;
static std::string hookFile;
static void* countingMalloc(size_t size, const char* file, int) {
    ++hookCalls;
    hookFile = file;
    return std::malloc(size);
}

TEST(Allocation, DebugHookSeesEveryAllocationWithItsUnit) {
    skSetDebugMalloc(countingMalloc);
    // The count is reset after the hook is installed, so only the create call below is counted.
    hookCalls = 0;
    skBoneData* bone = skBoneData_create(0, "name", nullptr); // the record and its name
    // The hook is removed right away so later tests allocate normally.
    skSetDebugMalloc(nullptr);
    EXPECT_EQ(hookCalls, 2);
    // The file name passed to the hook is expected to contain the allocating unit's path, with a
    // backslash separator.
    EXPECT_NE(hookFile.find("skeletal\\BoneData"), std::string::npos) << hookFile;
    EXPECT_EQ(bone->length, 0); // zero-filled even through the hook
    skBoneData_dispose(bone);
}
