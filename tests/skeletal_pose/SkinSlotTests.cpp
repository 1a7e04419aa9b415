// Skins, slots and world vertices.
#include <gtest/gtest.h>

#include "SkeletalFixture.h"
#include "skeletal/BoundingBoxAttachment.h"

using namespace skeltest;

namespace {

// Returns the base attachment of a new region; the tests hand it to a skin, which then disposes
// it.
skAttachment* region(const char* name) { return &skRegionAttachment_create(name)->super; }

} // namespace

// Two attachments share slot 0 and name a; lookup needs the same slot index and the exact,
// case-sensitive name, and returns the one added last.
TEST(Skin, LookupBySlotAndExactNameLastAddedFirst) {
    skSkin* skin = skSkin_create("s");
    skAttachment* first = region("a");
    skAttachment* second = region("a");
    skSkin_addAttachment(skin, 0, "a", first);
    skSkin_addAttachment(skin, 0, "a", second);
    EXPECT_EQ(skSkin_getAttachment(skin, 0, "a"), second);
    EXPECT_EQ(skSkin_getAttachment(skin, 1, "a"), nullptr);
    EXPECT_EQ(skSkin_getAttachment(skin, 0, "A"), nullptr);
    EXPECT_EQ(skSkin_getAttachment(skin, 0, nullptr), nullptr);
    skSkin_dispose(skin); // disposes both attachments
}

namespace {

// Two slots with setup attachments "hat" and "hand"; skins "red" and "blue" have both, "extra" has
// another attachment for the second slot; the default skin has "belt" for the second slot.
struct SkinFixture {
    DataBuilder b;
    skSkin *red, *blue, *extra, *defaults;
    skSkeleton* skeleton;

    // Slot index 0 is head and 1 is arm. The default skin has neither hat nor hand, so at creation
    // both setup names fail and the slots start empty.
    SkinFixture() {
        b.bone("root", nullptr);
        b.slot("head", "root", "hat");
        b.slot("arm", "root", "hand");
        red = b.skin("red");
        blue = b.skin("blue");
        extra = b.skin("extra");
        defaults = b.skin("default");
        for (skSkin* s : {red, blue}) {
            skSkin_addAttachment(s, 0, "hat", region("hat"));
            skSkin_addAttachment(s, 1, "hand", region("hand"));
        }
        // extra's entry is named hand but is a distinct region named glove, so it can be told
        // apart from red's and blue's.
        skSkin_addAttachment(extra, 1, "hand", region("glove"));
        skSkin_addAttachment(defaults, 1, "belt", region("belt"));
        skeleton = skSkeleton_create(b.data);
    }
    ~SkinFixture() { skSkeleton_dispose(skeleton); }
    skSlot* slot(int i) { return skeleton->slots[i]; }
};

} // namespace

TEST(Skin, SetSkinAndAttachAll) {
    SkinFixture f;
    // No skin yet and no setup attachment in the default skin: nothing shows.
    EXPECT_EQ(f.slot(0)->attachment, nullptr);
    EXPECT_EQ(f.slot(1)->attachment, nullptr);

    skSkeleton_setSkin(f.skeleton, f.red); // no old skin: setup names
    EXPECT_EQ(f.slot(0)->attachment, skSkin_getAttachment(f.red, 0, "hat"));
    EXPECT_EQ(f.slot(1)->attachment, skSkin_getAttachment(f.red, 1, "hand"));

    // The arm now shows another skin's attachment; changing skin keeps it.
    skSlot_setAttachment(f.slot(1), skSkin_getAttachment(f.extra, 1, "hand"));
    // Switching from red to blue: the head showed red's hat and moves to blue's, while the arm
    // showed extra's attachment rather than red's and keeps it.
    skSkeleton_setSkin(f.skeleton, f.blue);
    EXPECT_EQ(f.slot(0)->attachment, skSkin_getAttachment(f.blue, 0, "hat"));
    EXPECT_EQ(f.slot(1)->attachment, skSkin_getAttachment(f.extra, 1, "hand"));
    EXPECT_EQ(f.skeleton->skin, f.blue);

    skSkeleton_setSkin(f.skeleton, nullptr);
    EXPECT_EQ(f.skeleton->skin, nullptr);
    EXPECT_EQ(f.slot(0)->attachment, skSkin_getAttachment(f.blue, 0, "hat"));
    EXPECT_FALSE(skSkeleton_setSkinByName(f.skeleton, "green"));
    EXPECT_TRUE(skSkeleton_setSkinByName(f.skeleton, "red"));
}

TEST(Skin, AttachmentLookupFallsBackToDefaultSkin) {
    SkinFixture f;
    // A negative slot index finds nothing; with no skin set, lookup goes to the default skin.
    EXPECT_EQ(skSkeleton_getAttachmentForSlotIndex(f.skeleton, -1, "belt"), nullptr);
    EXPECT_EQ(skSkeleton_getAttachmentForSlotIndex(f.skeleton, 1, "belt"), skSkin_getAttachment(f.defaults, 1, "belt"));
    skSkeleton_setSkin(f.skeleton, f.red);
    // belt is not in red, so lookup falls back to the default skin, while hand is found in red
    // itself.
    EXPECT_EQ(skSkeleton_getAttachmentForSlotName(f.skeleton, "arm", "belt"), skSkin_getAttachment(f.defaults, 1, "belt"));
    EXPECT_EQ(skSkeleton_getAttachmentForSlotName(f.skeleton, "arm", "hand"), skSkin_getAttachment(f.red, 1, "hand"));
    // setAttachment by slot and attachment name returns false for an unknown attachment or slot,
    // and true when clearing with a null name.
    EXPECT_TRUE(skSkeleton_setAttachment(f.skeleton, "arm", "belt"));
    EXPECT_EQ(f.slot(1)->attachment, skSkin_getAttachment(f.defaults, 1, "belt"));
    EXPECT_FALSE(skSkeleton_setAttachment(f.skeleton, "arm", "sword"));
    EXPECT_FALSE(skSkeleton_setAttachment(f.skeleton, "leg", "belt"));
    EXPECT_TRUE(skSkeleton_setAttachment(f.skeleton, "arm", nullptr));
    EXPECT_EQ(f.slot(1)->attachment, nullptr);
}

TEST(Slot, SetAttachmentRecordsTimeOnlyOnChange) {
    SkinFixture f;
    skSlot* slot = f.slot(1);
    skAttachment* belt = skSkin_getAttachment(f.defaults, 1, "belt");
    // The attachment time is taken from the skeleton's time when the slot's attachment changes.
    f.skeleton->time = 1;
    skSlot_setAttachment(slot, belt);
    EXPECT_EQ(slot->attachmentTime, 1);
    // A fake deform buffer of 4 floats shows whether a change clears it.
    slot->attachmentVertices = SK_CALLOC(float, 4);
    slot->attachmentVerticesCapacity = 4;
    slot->attachmentVerticesCount = 4;
    f.skeleton->time = 2;
    skSlot_setAttachment(slot, belt); // unchanged: time and deform kept
    EXPECT_EQ(slot->attachmentTime, 1);
    EXPECT_EQ(slot->attachmentVerticesCount, 4);
    skSlot_setAttachment(slot, nullptr);
    EXPECT_EQ(slot->attachmentTime, 2);
    EXPECT_EQ(slot->attachmentVerticesCount, 0);
}

TEST(Slot, SetupPoseRestoresColourAndAttachment) {
    DataBuilder b;
    b.bone("root", nullptr);
    skSlotData* data = b.slot("s", "root", "belt");
    skColor_setFromFloats(&data->color, 0.5f, 0.25f, 1, 0.75f);
    // darkColor is optional in slot data; giving it here makes the slot carry a dark color with
    // the same values.
    data->darkColor = skColor_create();
    skColor_setFromFloats(data->darkColor, 0.1f, 0.2f, 0.3f, 1);
    skSkin* defaults = b.skin("default");
    skSkin_addAttachment(defaults, 0, "belt", region("belt"));
    skSkeleton* skeleton = skSkeleton_create(b.data);
    skSlot* slot = skeleton->slots[0];
    ASSERT_NE(slot->darkColor, nullptr);
    EXPECT_FLOAT_EQ(slot->darkColor->b, 0.3f);
    EXPECT_EQ(slot->attachment, skSkin_getAttachment(defaults, 0, "belt"));
    skColor_setFromFloats(&slot->color, 0, 0, 0, 0);
    // Clears the slot by hand so the setup pose has to resolve belt through the default skin
    // again.
    slot->attachment = nullptr;
    skSkeleton_setSlotsToSetupPose(skeleton);
    EXPECT_FLOAT_EQ(slot->color.g, 0.25f);
    EXPECT_EQ(slot->attachment, skSkin_getAttachment(defaults, 0, "belt"));
    // A setup name that no skin has leaves the slot empty.
    skSlotData_setAttachmentName(data, "missing");
    skSlot_setToSetupPose(slot);
    EXPECT_EQ(slot->attachment, nullptr);
    skSkeleton_dispose(skeleton);
}

namespace {

// Bone a sits at the origin as index 1 and bone b at (10, 0) rotated 90 as index 2; slot s is on
// b. The box is in no skin, so the fixture disposes it after the skeleton.
struct VertexFixture {
    DataBuilder b;
    skSkeleton* skeleton = nullptr;
    skBoundingBoxAttachment* box = skBoundingBoxAttachment_create("box");

    VertexFixture() {
        b.bone("root", nullptr);
        b.bone("a", "root", {.x = 0});
        b.bone("b", "root", {.x = 10, .rotation = 90});
        b.slot("s", "b");
    }
    ~VertexFixture() {
        skSkeleton_dispose(skeleton);
        skAttachment_dispose(&box->super.super);
    }
    // Without bones the vertices are x, y pairs in the slot bone's space. With bones, that array
    // holds per vertex a count followed by that many bone indices, and the vertices hold x, y,
    // weight per entry.
    void setVertices(std::initializer_list<float> vertices, std::initializer_list<int> bones = {}) {
        box->super.verticesCount = (int)vertices.size();
        box->super.vertices = SK_MALLOC(float, vertices.size());
        int i = 0;
        for (float v : vertices) box->super.vertices[i++] = v;
        if (bones.size()) {
            box->super.bonesCount = (int)bones.size();
            box->super.bones = SK_MALLOC(int, bones.size());
            i = 0;
            for (int v : bones) box->super.bones[i++] = v;
        }
    }
    // Creates and poses the skeleton and returns its only slot; an earlier skeleton is not
    // disposed, so tests call this once.
    skSlot* pose() {
        skeleton = skSkeleton_create(b.data);
        skSkeleton_updateWorldTransform(skeleton);
        return skeleton->slots[0];
    }
};

void setDeform(skSlot* slot, std::initializer_list<float> values) {
    slot->attachmentVertices = SK_MALLOC(float, values.size());
    slot->attachmentVerticesCapacity = slot->attachmentVerticesCount = (int)values.size();
    int i = 0;
    for (float v : values) slot->attachmentVertices[i++] = v;
}

} // namespace

// Rotated 90 about (10, 0), bone b maps local (x, y) to world (10 - y, x): (1, 0) to (10, 1), (0,
// 1) to (9, 0), (2, 2) to (8, 2).
TEST(WorldVertices, UnweightedThroughTheSlotBone) {
    VertexFixture f;
    f.setVertices({1, 0, 0, 1, 2, 2});
    f.box->super.worldVerticesLength = 6;
    skSlot* slot = f.pose();
    float world[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Start and count are in floats and the last argument is where writing begins in world, so the
    // six floats land in world[2] to world[7].
    skVertexAttachment_computeWorldVertices(&f.box->super, slot, 0, 6, world, 2);
    const float expected[6] = {10, 1, 9, 0, 8, 2};
    EXPECT_EQ(world[0], -1); // output starts at the offset
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(world[i + 2], expected[i], kTol) << i;

    skVertexAttachment_computeWorldVertices(&f.box->super, slot, 2, 2, world, 0);
    EXPECT_NEAR(world[0], 9, kTol);
    EXPECT_NEAR(world[1], 0, kTol);

    setDeform(slot, {0, 0, 3, 0, 0, 0}); // deform vertices replace the setup ones
    skVertexAttachment_computeWorldVertices(&f.box->super, slot, 2, 2, world, 0);
    // The deform's second vertex is (3, 0), which b maps to (10, 3).
    EXPECT_NEAR(world[0], 10, kTol);
    EXPECT_NEAR(world[1], 3, kTol);
}

TEST(WorldVertices, WeightedOverBonesWithDeformOffsets) {
    VertexFixture f;
    // Vertex 0: bone 2 alone at (1, 0). Vertex 1: half bone 1 at (1, 0), half bone 2 at (1, 0).
    f.setVertices({1, 0, 1, 1, 0, 0.5f, 1, 0, 0.5f}, {1, 2, 2, 1, 2});
    f.box->super.worldVerticesLength = 4;
    skSlot* slot = f.pose();
    float world[4] = {};
    // Vertex 0 is (1, 0) in b's space, giving (10, 1); vertex 1 blends a's (1, 0), unchanged at
    // the origin, with b's (10, 1).
    skVertexAttachment_computeWorldVertices(&f.box->super, slot, 0, 4, world, 0);
    EXPECT_NEAR(world[0], 10, kTol);
    EXPECT_NEAR(world[1], 1, kTol);
    EXPECT_NEAR(world[2], 5.5f, kTol); // (1, 0) and (10, 1) averaged
    EXPECT_NEAR(world[3], 0.5f, kTol);

    // Offsets move each weight entry in its own bone's space before weighting.
    setDeform(slot, {0, 0, 0, 1, 1, 0});
    // Deform pairs line up with weight entries: entry 0 gets (0, 0), a's entry gets (0, 1) and
    // becomes (1, 1), and b's entry gets (1, 0) and becomes (2, 0), which b maps to (10, 2).
    float second[2] = {};
    // Start 2 counts world floats, not weight entries, so it yields vertex 1 even though its
    // entries begin later in the input.
    skVertexAttachment_computeWorldVertices(&f.box->super, slot, 2, 2, second, 0);
    EXPECT_NEAR(second[0], 5.5f, kTol); // (1, 1) and (10, 2) averaged
    EXPECT_NEAR(second[1], 1.5f, kTol);
}
