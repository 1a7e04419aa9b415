/*
 * Checks the skeleton JSON reader against the hand-written fixture and small inline documents:
 * section counts and defaults, slot colours and blend modes, constraint settings, every attachment
 * type, the effect of scale, animation timelines, error messages and clipping. The
 * SkeletonJsonTest fixture loads the atlas in SetUp, reads documents through Read, which uses a
 * new reader per call and keeps its error text, and frees data and the atlas in TearDown. A result
 * stored in data is therefore owned by the fixture, and a test that stores a second result must
 * dispose the first.
 */
#include "Fixtures.h"
#include "skeletal/Animation.h"
#include "skeletal/AtlasAttachmentLoader.h"
#include "skeletal/BoundingBoxAttachment.h"
#include "skeletal/ClippingAttachment.h"
#include "skeletal/Event.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/RegionAttachment.h"
#include "skeletal/SkeletonJson.h"
#include "skeletal/SkeletonJsonInternal.h"
#include "SkeletonExercise.h"
#include "skeletal/Skeleton.h"
#include "skeletal/SkeletonClipping.h"
#include "skeletal/Slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Shared state for reader checks; data and atlas are freed in TearDown whatever the test body did.
class SkeletonJsonTest : public ::testing::Test {
protected:
    // A fatal failure here stops the test before its body, so no body runs without an atlas.
    void SetUp() override {
        std::string atlasText = ReadFixture("skeltest.atlas");
        atlas = skAtlas_create(atlasText.data(), (int)atlasText.size());
        ASSERT_NE(atlas, nullptr);
    }
    // data may be null; the atlas goes last because attachments in data point at its regions.
    void TearDown() override {
        skSkeletonData_dispose(data);
        skAtlas_dispose(atlas);
    }

    // Reads a document; on failure returns null and keeps the error text.
    skSkeletonData* Read(const std::string& text, float scale = 1) {
        // A new reader per call keeps error and scale from carrying over between documents.
        skSkeletonJson* json = skSkeletonJson_create(atlas);
        json->scale = scale;
        skSkeletonData* result = skSkeletonJson_readSkeletonData(json, text.c_str());
        // Copied before the reader is disposed; an empty string means success, so tests compare
        // error directly.
        error = json->error ? json->error : "";
        skSkeletonJson_dispose(json);
        return result;
    }
    // Keeps the result in data so TearDown frees it.
    skSkeletonData* ReadFixtureSkeleton(float scale = 1) {
        data = Read(ReadFixture("skeltest.json"), scale);
        return data;
    }

    // Finds the skin by name, then the attachment by slot index and name; an unknown skin gives
    // null.
    skAttachment* Attachment(const char* skin, const char* slot, const char* name) {
        skSkin* s = skSkeletonData_findSkin(data, skin);
        return s ? skSkin_getAttachment(s, skSkeletonData_findSlotIndex(data, slot), name) : nullptr;
    }

    template <typename T>
    T* FindTimeline(skAnimation* animation, skTimelineType type, int nth = 0) {
        for (int i = 0; i < animation->timelinesCount; ++i) {
            // nth-- compares before it decrements, so each earlier match uses up one count: with
            // wing then fin deform timelines, nth 0 gives wing and nth 1 gives fin.
            if (animation->timelines[i]->type == type && nth-- == 0) return (T*)animation->timelines[i];
        }
        return nullptr;
    }

    // Created in SetUp, disposed in TearDown.
    skAtlas* atlas = nullptr;
    // Owned by the fixture once a test assigns it.
    skSkeletonData* data = nullptr;
    // Last reader error text, empty after a successful read.
    std::string error;
};

// Checks section counts, the default skin, defaults for a bone given only a name and a parent, and
// event values.
TEST_F(SkeletonJsonTest, FixtureSectionsAndDefaults) {
    ASSERT_NE(ReadFixtureSkeleton(), nullptr) << error;
    EXPECT_STREQ(data->hash, "hand-written");
    EXPECT_STREQ(data->version, "3.6.0");
    EXPECT_EQ(data->width, 120);
    EXPECT_EQ(data->bonesCount, 14);
    EXPECT_EQ(data->slotsCount, 11);
    EXPECT_EQ(data->ikConstraintsCount, 1);
    EXPECT_EQ(data->transformConstraintsCount, 1);
    EXPECT_EQ(data->pathConstraintsCount, 1);
    EXPECT_EQ(data->skinsCount, 2);
    EXPECT_EQ(data->eventsCount, 3);
    EXPECT_EQ(data->animationsCount, 2);
    EXPECT_EQ(data->defaultSkin, skSkeletonData_findSkin(data, "default"));

    // A bone with only a name and a parent.
    skBoneData* plain = skSkeletonData_findBone(data, "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->length, 0);
    EXPECT_EQ(plain->x, 0);
    EXPECT_EQ(plain->rotation, 0);
    EXPECT_EQ(plain->scaleX, 1);
    EXPECT_EQ(plain->scaleY, 1);
    EXPECT_EQ(plain->transformMode, SP_TRANSFORMMODE_NORMAL);
    // The parent is resolved to a pointer into data->bones, here its first entry.
    EXPECT_EQ(plain->parent, data->bones[0]);

    struct ModeCase { const char* bone; skTransformMode mode; };
    const ModeCase modes[] = {{"hip", SP_TRANSFORMMODE_NORMAL},
                              {"torso", SP_TRANSFORMMODE_ONLYTRANSLATION},
                              {"head", SP_TRANSFORMMODE_NOROTATIONORREFLECTION},
                              {"arm_l", SP_TRANSFORMMODE_NOSCALE},
                              {"arm_r", SP_TRANSFORMMODE_NOSCALEORREFLECTION}};
    // One bone per transform mode string, five modes in all.
    for (const ModeCase& c : modes) EXPECT_EQ(skSkeletonData_findBone(data, c.bone)->transformMode, c.mode) << c.bone;

    skEventData* footstep = skSkeletonData_findEvent(data, "footstep");
    ASSERT_NE(footstep, nullptr);
    EXPECT_EQ(footstep->intValue, 1);
    EXPECT_FLOAT_EQ(footstep->floatValue, 0.5f);
    EXPECT_STREQ(footstep->stringValue, "step");
    // An event without a string keeps a null stringValue rather than an empty one.
    EXPECT_EQ(skSkeletonData_findEvent(data, "empty")->stringValue, nullptr);
}

TEST_F(SkeletonJsonTest, SlotColoursAndBlendModes) {
    ASSERT_NE(ReadFixtureSkeleton(), nullptr) << error;
    struct Case {
        const char* slot;
        float r, g, b, a;
        skBlendMode blend;
    };
    // 128/255 is the hex pair 80 as one channel; HexPairs shows how shorter colour strings fill
    // their missing channels.
    const Case cases[] = {
        {"body", 1, 128 / 255.f, 0, 1, SP_BLEND_MODE_NORMAL},
        {"head", 1, 1, 1, 1, SP_BLEND_MODE_ADDITIVE},
        {"arm", 1, 1, 1, 1, SP_BLEND_MODE_MULTIPLY},
        {"panel", 1, 0, 0, 0, SP_BLEND_MODE_SCREEN},   // six digits: alpha pair empty
        {"shade", 1, 0, 0, -1, SP_BLEND_MODE_NORMAL},  // four digits: blue 0, alpha -1
    };
    for (const Case& c : cases) {
        skSlotData* slot = skSkeletonData_findSlot(data, c.slot);
        ASSERT_NE(slot, nullptr) << c.slot;
        EXPECT_FLOAT_EQ(slot->color.r, c.r) << c.slot;
        EXPECT_FLOAT_EQ(slot->color.g, c.g) << c.slot;
        EXPECT_FLOAT_EQ(slot->color.b, c.b) << c.slot;
        EXPECT_FLOAT_EQ(slot->color.a, c.a) << c.slot;
        EXPECT_EQ(slot->blendMode, c.blend) << c.slot;
    }
    skSlotData* body = skSkeletonData_findSlot(data, "body");
    // Only a slot with a dark colour gets a darkColor object; head keeps null.
    ASSERT_NE(body->darkColor, nullptr);
    EXPECT_FLOAT_EQ(body->darkColor->r, 0x10 / 255.f);
    EXPECT_FLOAT_EQ(body->darkColor->b, 0x30 / 255.f);
    EXPECT_EQ(skSkeletonData_findSlot(data, "head")->darkColor, nullptr);
    EXPECT_STREQ(body->attachmentName, "body");
    // A slot with no attachment name keeps null.
    EXPECT_EQ(skSkeletonData_findSlot(data, "shade")->attachmentName, nullptr);
}

TEST(SkeletonJsonColor, HexPairs) {
    struct Case { const char* text; int index; float expected; };
    // The expected values give the pair rule: a pair starting exactly at the end reads as 0
    // (ff0000 index 3, ff00 index 2), one starting past the end gives -1 (ff00 index 3, fff index
    // 2), a lone last digit counts alone (fff index 1: f is 15, so 15/255), non-hex digits give -1
    // and upper case is accepted.
    const Case cases[] = {
        {"ff8000ff", 1, 128 / 255.f}, {"ff0000", 3, 0}, {"ff00", 2, 0}, {"ff00", 3, -1},
        {"fff", 1, 15 / 255.f}, {"fff", 2, -1}, {"zz0000ff", 0, -1}, {"FF0000FF", 0, 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(_skSkeletonJson_toColor(c.text, c.index), c.expected) << c.text << " " << c.index;
}

// Constraint references resolve to the data's own bone and slot objects, and mixes, modes and
// offsets keep their values.
TEST_F(SkeletonJsonTest, ConstraintsKeepTheirSettings) {
    ASSERT_NE(ReadFixtureSkeleton(), nullptr) << error;
    skIkConstraintData* ik = skSkeletonData_findIkConstraint(data, "leg_ik");
    ASSERT_NE(ik, nullptr);
    ASSERT_EQ(ik->bonesCount, 2);
    EXPECT_EQ(ik->bones[1], skSkeletonData_findBone(data, "leg_lower"));
    EXPECT_EQ(ik->target, skSkeletonData_findBone(data, "foot_target"));
    EXPECT_EQ(ik->bendDirection, -1);
    EXPECT_FLOAT_EQ(ik->mix, 0.75f);

    skTransformConstraintData* t = skSkeletonData_findTransformConstraint(data, "follow");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->order, 1);
    // local and relative are stored as 0 or 1.
    EXPECT_EQ(t->local, 1);
    EXPECT_EQ(t->relative, 0);
    EXPECT_EQ(t->offsetRotation, 10);
    EXPECT_EQ(t->offsetX, 4);
    EXPECT_EQ(t->offsetScaleX, 0.5f);
    EXPECT_EQ(t->offsetShearY, 2);
    EXPECT_EQ(t->scaleMix, 0);
    EXPECT_EQ(t->shearMix, 1);  // default

    skPathConstraintData* p = skSkeletonData_findPathConstraint(data, "tail_path");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target, skSkeletonData_findSlot(data, "tailpath"));
    EXPECT_EQ(p->positionMode, SP_POSITION_MODE_FIXED);
    EXPECT_EQ(p->spacingMode, SP_SPACING_MODE_FIXED);
    EXPECT_EQ(p->rotateMode, SP_ROTATE_MODE_CHAIN);
    EXPECT_EQ(p->offsetRotation, 15);
    EXPECT_EQ(p->position, 12);
    EXPECT_EQ(p->spacing, 8);
    EXPECT_EQ(p->rotateMix, 1);
    EXPECT_EQ(p->translateMix, 0.5f);
}

TEST_F(SkeletonJsonTest, AttachmentsOfEveryKind) {
    ASSERT_NE(ReadFixtureSkeleton(), nullptr) << error;
    auto* head = (skRegionAttachment*)Attachment("default", "head", "head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->super.type, SP_ATTACHMENT_REGION);
    // The default size of 32 is halved along with other lengths in ScaleHalvesLengthsOnly, where
    // head's width is 16.
    EXPECT_EQ(head->width, 32);  // no width or height: 32 x 32
    EXPECT_EQ(head->height, 32);
    EXPECT_FLOAT_EQ(head->color.a, 128 / 255.f);
    // The attachment points at the atlas region found by its path, in the atlas given to the
    // reader.
    EXPECT_EQ(head->rendererObject, skAtlas_findRegion(atlas, "head"));

    auto* arm = (skRegionAttachment*)Attachment("default", "arm", "arm");
    ASSERT_NE(arm, nullptr);
    skAtlasRegion* armRegion = skAtlas_findRegion(atlas, "arm");
    EXPECT_EQ(arm->uvs[0], armRegion->u2);  // rotated: u2 at both ends of the first two pairs
    EXPECT_EQ(arm->uvs[2], armRegion->u2);
    EXPECT_EQ(arm->regionOriginalWidth, 34);
    // scaleX keeps the document's value, while regionOriginalWidth comes from the atlas region.
    EXPECT_EQ(arm->scaleX, 2);

    // The alternative skin names its attachment itself and takes another region.
    auto* altHead = (skRegionAttachment*)Attachment("alt", "head", "head");
    ASSERT_NE(altHead, nullptr);
    EXPECT_STREQ(altHead->super.name, "alt_head");
    EXPECT_STREQ(altHead->path, "tail");

    auto* finbase = (skMeshAttachment*)Attachment("default", "fin", "finbase");
    auto* fin = (skMeshAttachment*)Attachment("default", "fin", "fin");
    ASSERT_NE(finbase, nullptr);
    ASSERT_NE(fin, nullptr);
    // An unweighted mesh has no bones array; its vertices are plain x, y pairs, so 8 floats make 4
    // vertices.
    EXPECT_EQ(finbase->super.bones, nullptr);
    EXPECT_EQ(finbase->super.verticesCount, 8);
    EXPECT_EQ(finbase->trianglesCount, 6);
    EXPECT_EQ(finbase->hullLength, 4);
    // Declared before its parent, resolved after all skins.
    EXPECT_EQ(fin->parentMesh, finbase);
    // A linked mesh shares its parent's triangles and vertex count but has its own uvs array.
    EXPECT_EQ(fin->triangles, finbase->triangles);
    EXPECT_EQ(fin->super.worldVerticesLength, 8);
    EXPECT_EQ(fin->inheritDeform, 0);
    ASSERT_NE(fin->uvs, nullptr);
    EXPECT_NE(fin->uvs, finbase->uvs);

    auto* wing = (skMeshAttachment*)Attachment("default", "wing", "wing");
    ASSERT_NE(wing, nullptr);
    EXPECT_EQ(wing->super.worldVerticesLength, 8);
    // The bones array gives each vertex a count followed by that many bone indices: 2,1,7 | 2,1,7
    // | 1,1 | 1,7 is four vertices, hence worldVerticesLength 8; each weight entry takes three
    // floats (x, y, weight), so 2+2+1+1 = 6 entries give verticesCount 18.
    EXPECT_EQ(std::vector<int>(wing->super.bones, wing->super.bones + wing->super.bonesCount),
              (std::vector<int>{2, 1, 7, 2, 1, 7, 1, 1, 1, 7}));
    EXPECT_EQ(wing->super.verticesCount, 18);
    EXPECT_EQ(wing->edgesCount, 8);
    EXPECT_FLOAT_EQ(wing->color.a, 128 / 255.f);

    auto* tailpath = (skPathAttachment*)Attachment("default", "tailpath", "tailpath");
    auto* loop = (skPathAttachment*)Attachment("default", "loop", "loop");
    ASSERT_NE(tailpath, nullptr);
    ASSERT_NE(loop, nullptr);
    // Closed and constant-speed flags are stored as 0 or 1, and tailpath has both off.
    EXPECT_EQ(tailpath->closed, 0);
    EXPECT_EQ(tailpath->constantSpeed, 0);
    EXPECT_EQ(tailpath->lengthsLength, 2);
    EXPECT_EQ(tailpath->super.worldVerticesLength, 12);
    EXPECT_EQ(loop->closed, 1);
    EXPECT_EQ(loop->constantSpeed, 1);

    auto* hitbox = (skBoundingBoxAttachment*)Attachment("default", "hitbox", "hitbox");
    ASSERT_NE(hitbox, nullptr);
    // A bounding box is a vertex attachment, so its type sits two levels down in super.
    EXPECT_EQ(hitbox->super.super.type, SP_ATTACHMENT_BOUNDING_BOX);
    EXPECT_EQ(hitbox->super.verticesCount, 8);

    auto* clip = (skClippingAttachment*)Attachment("default", "clip", "clip");
    ASSERT_NE(clip, nullptr);
    // The end slot name is resolved to the slot data object while reading.
    EXPECT_EQ(clip->endSlot, skSkeletonData_findSlot(data, "wing"));
    EXPECT_EQ(clip->super.worldVerticesLength, 12);
}

// At scale 0.5, positions, lengths and pixel sizes halve while angles, scale factors, shear, mixes
// and weights keep their values, as the pairs below show.
TEST_F(SkeletonJsonTest, ScaleHalvesLengthsOnly) {
    ASSERT_NE(ReadFixtureSkeleton(0.5f), nullptr) << error;
    skBoneData* hip = skSkeletonData_findBone(data, "hip");
    EXPECT_EQ(hip->x, 5);
    EXPECT_EQ(hip->y, 10);
    EXPECT_EQ(hip->length, 15);
    EXPECT_EQ(hip->rotation, 5);
    skBoneData* torso = skSkeletonData_findBone(data, "torso");
    EXPECT_EQ(torso->scaleX, 1.5f);
    EXPECT_EQ(torso->shearX, 3);
    EXPECT_EQ(data->width, 120);  // stored unscaled

    auto* body = (skRegionAttachment*)Attachment("default", "body", "body");
    // 32 by 24 at half scale means 64 by 48 in the document.
    EXPECT_EQ(body->width, 32);
    EXPECT_EQ(body->height, 24);
    EXPECT_EQ(body->x, 0.5f);
    EXPECT_EQ(body->rotation, 10);
    // The default region size of 32 is scaled too and becomes 16.
    EXPECT_EQ(((skRegionAttachment*)Attachment("default", "head", "head"))->width, 16);

    skPathConstraintData* p = skSkeletonData_findPathConstraint(data, "tail_path");
    // position and spacing halve (12 to 6, 8 to 4 against the unscaled read), offsetRotation stays
    // 15, offsetX halves from 4 to 2 and offsetScaleX stays 0.5.
    EXPECT_EQ(p->position, 6);
    EXPECT_EQ(p->spacing, 4);
    EXPECT_EQ(p->offsetRotation, 15);
    EXPECT_EQ(skSkeletonData_findTransformConstraint(data, "follow")->offsetX, 2);
    EXPECT_EQ(skSkeletonData_findTransformConstraint(data, "follow")->offsetScaleX, 0.5f);

    auto* finbase = (skMeshAttachment*)Attachment("default", "fin", "finbase");
    // Unweighted vertices are plain coordinates, so both x and y halve.
    EXPECT_EQ(finbase->super.vertices[4], 5);
    EXPECT_EQ(finbase->super.vertices[5], 20);
    auto* wing = (skMeshAttachment*)Attachment("default", "wing", "wing");
    EXPECT_EQ(wing->super.vertices[6], 5);    // x of the third weight entry
    EXPECT_EQ(wing->super.vertices[8], 0.5f); // its weight is not scaled
    // Path segment lengths are scaled like other lengths.
    EXPECT_EQ(((skPathAttachment*)Attachment("default", "tailpath", "tailpath"))->lengths[1], 100);

    skAnimation* walk = skSkeletonData_findAnimation(data, "walk");
    auto* translate = FindTimeline<skTranslateTimeline>(walk, SP_TIMELINE_TRANSLATE);
    ASSERT_NE(translate, nullptr);
    // frames[0] is the key time, so frames[1] and frames[2] are the first key's x and y.
    EXPECT_EQ(translate->frames[1], 5);
    EXPECT_EQ(translate->frames[2], 10);
    auto* scale = FindTimeline<skScaleTimeline>(walk, SP_TIMELINE_SCALE);
    EXPECT_EQ(scale->frames[1], 2);
    auto* position = FindTimeline<skPathConstraintPositionTimeline>(walk, SP_TIMELINE_PATHCONSTRAINTPOSITION);
    EXPECT_EQ(position->frames[1], 5);
    auto* deform = FindTimeline<skDeformTimeline>(walk, SP_TIMELINE_DEFORM, 1);  // finbase, unweighted
    ASSERT_NE(deform, nullptr);
    EXPECT_EQ(deform->frameVertices[0][1], 2.5f);  // 5 x 0.5 on the setup y of 0
    EXPECT_EQ(deform->frameVertices[0][2], 8);     // 6 x 0.5 on the setup x of 5
}

// Reads every timeline kind from the fixture's walk animation and checks frame layouts, deform
// keys, draw order keys and event values, then the idle animation.
TEST_F(SkeletonJsonTest, AnimationTimelines) {
    ASSERT_NE(ReadFixtureSkeleton(), nullptr) << error;
    skAnimation* walk = skSkeletonData_findAnimation(data, "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->duration, 1.5f);
    // Sixteen timelines cover the fifteen kinds below once each plus a second deform timeline,
    // since wing and fin both have one.
    EXPECT_EQ(walk->timelinesCount, 16);
    const skTimelineType kinds[] = {
        SP_TIMELINE_ROTATE, SP_TIMELINE_TRANSLATE, SP_TIMELINE_SCALE, SP_TIMELINE_SHEAR, SP_TIMELINE_ATTACHMENT,
        SP_TIMELINE_COLOR, SP_TIMELINE_DEFORM, SP_TIMELINE_EVENT, SP_TIMELINE_DRAWORDER, SP_TIMELINE_IKCONSTRAINT,
        SP_TIMELINE_TRANSFORMCONSTRAINT, SP_TIMELINE_PATHCONSTRAINTPOSITION, SP_TIMELINE_PATHCONSTRAINTSPACING,
        SP_TIMELINE_PATHCONSTRAINTMIX, SP_TIMELINE_TWOCOLOR};
    for (skTimelineType kind : kinds) EXPECT_NE(FindTimeline<skTimeline>(walk, kind), nullptr) << kind;

    auto* attachment = FindTimeline<skAttachmentTimeline>(walk, SP_TIMELINE_ATTACHMENT);
    EXPECT_STREQ(attachment->attachmentNames[0], "body");
    // A key with a null name stores a null entry.
    EXPECT_EQ(attachment->attachmentNames[1], nullptr);

    auto* color = FindTimeline<skColorTimeline>(walk, SP_TIMELINE_COLOR);
    EXPECT_EQ(color->super.curves[0], SP_CURVE_STEPPED);
    // Color frames are five floats (time, r, g, b, a), so index 5+4 is the second key's alpha.
    EXPECT_FLOAT_EQ(color->frames[5 + 4], 128 / 255.f);
    auto* twoColor = FindTimeline<skTwoColorTimeline>(walk, SP_TIMELINE_TWOCOLOR);
    EXPECT_EQ(twoColor->super.curves[0], SP_CURVE_BEZIER);
    EXPECT_EQ(twoColor->frames[8 + 6], 1);  // dark green of the second frame

    auto* ik = FindTimeline<skIkConstraintTimeline>(walk, SP_TIMELINE_IKCONSTRAINT);
    EXPECT_EQ(ik->frames[2], 1);
    // IK frames are three floats (time, mix, bend direction): frames[2] is the first key's bend of
    // 1 and frames[3+2] the second key's bend of -1.
    EXPECT_EQ(ik->frames[3 + 2], -1);
    auto* transform = FindTimeline<skTransformConstraintTimeline>(walk, SP_TIMELINE_TRANSFORMCONSTRAINT);
    // frames[1] is the first key's rotate mix.
    EXPECT_EQ(transform->frames[1], 0.5f);
    EXPECT_EQ(transform->frames[2], 1);  // defaults to 1

    auto* wingDeform = FindTimeline<skDeformTimeline>(walk, SP_TIMELINE_DEFORM, 0);
    auto* finDeform = FindTimeline<skDeformTimeline>(walk, SP_TIMELINE_DEFORM, 1);
    ASSERT_NE(wingDeform, nullptr);
    ASSERT_NE(finDeform, nullptr);
    // Weighted: offsets only, two thirds of the 18 weight floats.
    EXPECT_EQ(wingDeform->frameVerticesCount, 12);
    // Weighted keys hold one x, y offset per weight entry; in the second key the second entry
    // moves by 1, 2.
    EXPECT_EQ(std::vector<float>(wingDeform->frameVertices[1], wingDeform->frameVertices[1] + 5),
              (std::vector<float>{0, 0, 1, 2, 0}));
    // Unweighted: the setup vertices are added, so keys hold absolute positions.
    EXPECT_EQ(std::vector<float>(finDeform->frameVertices[0], finDeform->frameVertices[0] + 8),
              (std::vector<float>{-10, 5, 16, 0, 10, 40, -10, 40}));

    auto* drawOrder = FindTimeline<skDrawOrderTimeline>(walk, SP_TIMELINE_DRAWORDER);
    ASSERT_NE(drawOrder->drawOrders[0], nullptr);
    // Each key lists a setup slot index for every one of the 11 draw positions; this key swaps 0
    // with 1 and 3 with 4.
    EXPECT_EQ(std::vector<int>(drawOrder->drawOrders[0], drawOrder->drawOrders[0] + 11),
              (std::vector<int>{1, 0, 2, 4, 3, 5, 6, 7, 8, 9, 10}));
    // A key without offsets stores null rather than a full order.
    EXPECT_EQ(drawOrder->drawOrders[1], nullptr);

    auto* events = FindTimeline<skEventTimeline>(walk, SP_TIMELINE_EVENT);
    ASSERT_EQ(events->framesCount, 3);
    EXPECT_EQ(events->events[0]->intValue, 1);  // the event's own values by default
    EXPECT_STREQ(events->events[0]->stringValue, "step");
    EXPECT_EQ(events->events[1]->intValue, 7);
    EXPECT_STREQ(events->events[1]->stringValue, "stomp");
    EXPECT_STREQ(events->events[2]->stringValue, "chime");
    // Event frames hold times only; the third event is keyed at 1.25.
    EXPECT_FLOAT_EQ(events->frames[2], 1.25f);

    // The lower-case key is read when it is the only one.
    skAnimation* idle = skSkeletonData_findAnimation(data, "idle");
    ASSERT_NE(idle, nullptr);
    auto* idleOrder = FindTimeline<skDrawOrderTimeline>(idle, SP_TIMELINE_DRAWORDER);
    ASSERT_NE(idleOrder, nullptr);
    EXPECT_EQ(std::vector<int>(idleOrder->drawOrders[0], idleOrder->drawOrders[0] + 11),
              (std::vector<int>{10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FLOAT_EQ(idle->duration, 0.4f);
}

// With both spellings present only drawOrder is read: one timeline whose single key sits at time 2
// with no offsets, so the draworder key and its slot offset are ignored.
TEST_F(SkeletonJsonTest, DrawOrderKeyWinsOverLowerCase) {
    data = Read(R"({"bones":[{"name":"r"}],"slots":[{"name":"a","bone":"r"},{"name":"b","bone":"r"}],
        "animations":{"x":{
          "draworder":[{"time":0,"offsets":[{"slot":"a","offset":1}]}],
          "drawOrder":[{"time":2}]}}})");
    ASSERT_NE(data, nullptr) << error;
    skAnimation* x = skSkeletonData_findAnimation(data, "x");
    ASSERT_EQ(x->timelinesCount, 1);
    auto* order = (skDrawOrderTimeline*)x->timelines[0];
    EXPECT_EQ(order->frames[0], 2);
    EXPECT_EQ(order->drawOrders[0], nullptr);
}

// Runs the full exercise on the fixture, then checks clipping by hand on a fresh skeleton in its
// setup pose.
TEST_F(SkeletonJsonTest, FixturePosesAnimatesAndClips) {
    ASSERT_NE(ReadFixtureSkeleton(), nullptr) << error;
    ExerciseSkeleton(data);

    skSkeleton* skeleton = skSkeleton_create(data);
    skSkeleton_updateWorldTransform(skeleton);
    skSlot* clipSlot = skSkeleton_findSlot(skeleton, "clip");
    ASSERT_NE(clipSlot->attachment, nullptr);
    skSkeletonClipping* clipper = skSkeletonClipping_create();
    // The concave L of the file splits into convex pieces (how many depends on float noise in the
    // bone matrix) that together cover its area of 300.
    int pieces = skSkeletonClipping_clipStart(clipper, clipSlot, (skClippingAttachment*)clipSlot->attachment);
    EXPECT_GE(pieces, 2);
    float area = 0;
    for (int i = 0; i < pieces; ++i) {
        const skFloatArray* piece = clipper->clippingPolygons->items[i];
        for (int k = 0; k + 3 < piece->size; k += 2)  // closed: the last point repeats the first
            area += piece->items[k] * piece->items[k + 3] - piece->items[k + 2] * piece->items[k + 1];
    }
    EXPECT_NEAR(std::fabs(area) / 2, 300, 1e-3);
    // Ending at the clip slot itself leaves clipping on; only the end slot named by the
    // attachment, wing, turns it off.
    skSkeletonClipping_clipEndAtSlot(clipper, clipSlot);
    EXPECT_TRUE(skSkeletonClipping_isClipping(clipper));
    skSkeletonClipping_clipEndAtSlot(clipper, skSkeleton_findSlot(skeleton, "wing"));
    EXPECT_FALSE(skSkeletonClipping_isClipping(clipper));
    skSkeletonClipping_dispose(clipper);
    skSkeleton_dispose(skeleton);
}

// Two bones and two slots, s on root at slot index 0 and t on b at index 1, shared by the inline
// error documents.
const char* const kBase = R"("bones":[{"name":"root"},{"name":"b","parent":"root"}],
    "slots":[{"name":"s","bone":"root"},{"name":"t","bone":"b"}],)";

// kBase ends with a comma, so rest supplies the next member.
std::string Doc(const std::string& rest) {
    return "{" + std::string(kBase) + rest + "}";
}

TEST_F(SkeletonJsonTest, ErrorTexts) {
    struct Case { std::string text; const char* error; };
    const std::string mesh = R"("type":"mesh","path":"head","uvs":[0,0,1,0,1,1],"triangles":[0,1,2])";
    // Each document stops at one failed lookup or range check and must give null with exactly this
    // text. A parent listed after its child is not found. The mesh uvs give three vertices, so six
    // vertex floats read as unweighted and other lengths as weighted runs of a count then bone, x,
    // y, weight per bone. Triangles must index below 3 and come in threes. A two-number curve is
    // rejected. The bounding box has four floats, so offset 3 plus two values runs past them.
    const Case cases[] = {
        {R"({"bones":[{"name":"a","parent":"nope"}]})", "Parent bone not found: nope"},
        {R"({"bones":[{"name":"c","parent":"p"},{"name":"p"}]})", "Parent bone not found: p"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"x"}]})", "Slot bone not found: x"},
        {Doc(R"("ik":[{"name":"i","bones":["zz"],"target":"root"}])"), "IK bone not found: zz"},
        {Doc(R"("ik":[{"name":"i","bones":["b"],"target":"zz"}])"), "Target bone not found: zz"},
        {Doc(R"("transform":[{"name":"i","bones":["zz"],"target":"root"}])"), "Transform bone not found: zz"},
        {Doc(R"("transform":[{"name":"i","bones":["b"],"target":"zz"}])"), "Target bone not found: zz"},
        {Doc(R"("paths":[{"name":"i","bones":["zz"],"target":"s"}])"), "Path bone not found: zz"},
        {Doc(R"("paths":[{"name":"i","bones":["b"],"target":"zz"}])"), "Target slot not found: zz"},
        {Doc(R"("skins":{"default":{"s":{"p":{"type":"point"}}}})"), "Unknown attachment type: point"},
        {Doc(R"("skins":{"default":{"s":{"p":{"type":"sprite"}}}})"), "Unknown attachment type: sprite"},
        {Doc(R"("skins":{"default":{"s":{"nope":{}}}})"), "Region not found: nope"},
        {Doc(R"("skins":{"default":{"s":{"m":{"type":"mesh","path":"gone"}}}})"), "Region not found: gone"},
        {Doc(R"("skins":{"default":{"zz":{"head":{}}}})"), "Slot not found: zz"},
        {Doc(R"("skins":{"default":{"s":{"l":{"type":"linkedmesh","parent":"m","skin":"other","path":"head"}}}})"),
         "Skin not found: other"},
        {Doc(R"("skins":{"default":{"s":{"l":{"type":"linkedmesh","parent":"ghost","path":"head"}}}})"),
         "Parent mesh not found: ghost"},
        {Doc(R"("skins":{"default":{"s":{"l":{"type":"linkedmesh","parent":"head","path":"head"},"head":{}}}})"),
         "Parent mesh not found: head"},  // a region is no parent mesh
        {Doc(R"("animations":{"a":{"slots":{"zz":{}}}})"), "Slot not found: zz"},
        {Doc(R"("animations":{"a":{"slots":{"s":{"wiggle":[{"time":0}]}}}})"), "Invalid timeline type for a slot: wiggle"},
        {Doc(R"("animations":{"a":{"bones":{"zz":{}}}})"), "Bone not found: zz"},
        {Doc(R"("animations":{"a":{"bones":{"b":{"spin":[{"time":0}]}}}})"), "Invalid timeline type for a bone: spin"},
        {Doc(R"("animations":{"a":{"paths":{"zz":{}}}})"), "Path constraint not found: zz"},
        {Doc(R"("animations":{"a":{"ik":{"zz":[]}}})"), "IK constraint not found: zz"},
        {Doc(R"("animations":{"a":{"transform":{"zz":[]}}})"), "Transform constraint not found: zz"},
        {Doc(R"("animations":{"a":{"deform":{"default":{"s":{"zz":[]}}}}})"), "Attachment not found: zz"},
        {Doc(R"("animations":{"a":{"drawOrder":[{"offsets":[{"slot":"zz"}]}]}})"), "Slot not found: zz"},
        {Doc(R"("animations":{"a":{"events":[{"name":"zz"}]}})"), "Event not found: zz"},
        // Values that would index out of range.
        {Doc(R"("animations":{"a":{"drawOrder":[{"offsets":[{"slot":"t","offset":1}]}]}})"), "Invalid draw order offset: t"},
        {Doc(R"("animations":{"a":{"drawOrder":[{"offsets":[{"slot":"s","offset":-1}]}]}})"), "Invalid draw order offset: s"},
        {Doc(R"("animations":{"a":{"drawOrder":[{"offsets":[{"slot":"t","offset":-1},{"slot":"s","offset":1}]}]}})"),
         "Invalid draw order offset: s"},  // listed out of setup order
        {Doc(R"("animations":{"a":{"drawOrder":[{"offsets":[{"slot":"s","offset":1},{"slot":"t","offset":0}]}]}})"),
         "Invalid draw order offset: t"},  // two slots on one place
        {Doc(R"("skins":{"default":{"s":{"m":{)" + mesh + R"(,"vertices":[1,5,0,0,1, 1,0,0,0,1, 1,0,0,0,1]}}}})"),
         "Invalid vertices: m"},  // bone index 5 of 2 bones
        {Doc(R"("skins":{"default":{"s":{"m":{)" + mesh + R"(,"vertices":[1,0,0,0,1, 1,0,0,0,1, 2,0,0,0]}}}})"),
         "Invalid vertices: m"},  // run cut short
        {Doc(R"("skins":{"default":{"s":{"m":{)" + mesh + R"(,"vertices":[1,0,0,0,1]}}}})"), "Invalid vertices: m"},
        {Doc(R"("skins":{"default":{"s":{"m":{"type":"mesh","path":"head","uvs":[0,0,1,0,1,1],"triangles":[0,1,3],"vertices":[0,0,1,0,1,1]}}}})"),
         "Invalid mesh: m"},
        {Doc(R"("skins":{"default":{"s":{"m":{"type":"mesh","path":"head","uvs":[0,0,1,0,1,1],"triangles":[0,1],"vertices":[0,0,1,0,1,1]}}}})"),
         "Invalid mesh: m"},
        {Doc(R"("skins":{"default":{"s":{"c":{"type":"clipping","vertexCount":-3}}}})"), "Invalid vertices: c"},
        {Doc(R"("animations":{"walk":{"bones":{"b":{"rotate":[{"time":0,"curve":[0.1,0.2]},{"time":1}]}}}})"),
         "Invalid curve in animation: walk"},
        {Doc(R"("skins":{"default":{"s":{"bb":{"type":"boundingbox","vertexCount":2,"vertices":[0,0,1,1]}}}},
              "animations":{"a":{"deform":{"default":{"s":{"bb":[{"offset":3,"vertices":[1,2]}]}}}}})"),
         "Invalid deform offset: bb"},
        {Doc(R"("animations":{"a":{"deform":{"default":{"s":{"head":[]}}}}},"skins":{"default":{"s":{"head":{}}}})"),
         "Invalid deform attachment: head"},  // a region has no vertices to deform
    };
    // The result is disposed even though null is expected, so a wrongly accepted document does not
    // leak.
    for (const Case& c : cases) {
        skSkeletonData* result = Read(c.text);
        EXPECT_EQ(result, nullptr) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        skSkeletonData_dispose(result);
    }
}

TEST_F(SkeletonJsonTest, InvalidJsonAndLongErrors) {
    // A syntax error gives a prefix followed by the text from the failing byte on: here the } and
    // the quote after it.
    EXPECT_EQ(Read(R"({"bones": [ }")"), nullptr);
    EXPECT_EQ(error.rfind("Invalid skeleton JSON: ", 0), 0u) << error;
    EXPECT_EQ(error, "Invalid skeleton JSON: }\"");

    // Error text is cut to 255 characters, so a 400-character name still yields a message that
    // starts with the usual prefix.
    std::string longName(400, 'x');
    EXPECT_EQ(Read(R"({"bones":[{"name":"a","parent":")" + longName + R"("}]})"), nullptr);
    EXPECT_EQ(error.size(), 255u);
    EXPECT_EQ(error.rfind("Parent bone not found: xxx", 0), 0u);
}

// Empty timeline arrays add no timelines and leave duration 0, and a document with no sections
// reads as empty data with no default skin.
TEST_F(SkeletonJsonTest, EmptyTimelinesAndMissingSectionsAreHarmless) {
    data = Read(Doc(R"("animations":{"a":{"bones":{"b":{"rotate":[]}},"events":[],"drawOrder":[]}})"));
    ASSERT_NE(data, nullptr) << error;
    skAnimation* a = skSkeletonData_findAnimation(data, "a");
    EXPECT_EQ(a->timelinesCount, 0);
    EXPECT_EQ(a->duration, 0);
    // The first result is disposed before data is reassigned; TearDown frees the second.
    skSkeletonData_dispose(data);
    data = Read("{}");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bonesCount, 0);
    EXPECT_EQ(data->defaultSkin, nullptr);
}

}  // namespace
