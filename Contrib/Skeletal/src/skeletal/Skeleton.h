// A skeleton instance: live bones, slots and constraints made from skeleton data, and the update
// order that computes world transforms.
#pragma once

#include "skeletal/SkeletonData.h"
#include "skeletal/Bone.h"
#include "skeletal/Slot.h"
#include "skeletal/IkConstraint.h"
#include "skeletal/TransformConstraint.h"
#include "skeletal/PathConstraint.h"
#include "skeletal/Color.h"

struct skAttachment;

typedef enum {
    SP_UPDATE_BONE = 0,
    SP_UPDATE_IK_CONSTRAINT = 1,
    SP_UPDATE_PATH_CONSTRAINT = 2,
    SP_UPDATE_TRANSFORM_CONSTRAINT = 3
} skUpdateType;

struct skUpdate {
    skUpdateType type;
    void* object;
};
typedef struct skUpdate skUpdate;

struct skSkeleton {
    skSkeletonData* data; // not owned

    int bonesCount;
    skBone** bones;
    skBone* root;

    int slotsCount;
    skSlot** slots;
    skSlot** drawOrder; // the same slots in drawing order

    int ikConstraintsCount;
    skIkConstraint** ikConstraints;

    int transformConstraintsCount;
    skTransformConstraint** transformConstraints;

    int pathConstraintsCount;
    skPathConstraint** pathConstraints;

    skSkin* skin; // current skin (not owned), or null
    skColor color;
    float time; // seconds, advanced by the owner
    int flipX, flipY;
    float x, y; // added to the root's world position

    // Internal: the update order and the bones whose applied values reset before each update.
    int updateCacheCount;
    int updateCacheCapacity;
    skUpdate* updateCache;
    int updateCacheResetCount;
    int updateCacheResetCapacity;
    skBone** updateCacheReset;
};
typedef struct skSkeleton skSkeleton;

skSkeleton* skSkeleton_create(skSkeletonData* data);
// Frees everything made by create, not the data.
void skSkeleton_dispose(skSkeleton* self);

// Call after bones or constraints are added or removed, or the skin changed.
void skSkeleton_updateCache(skSkeleton* self);
void skSkeleton_updateWorldTransform(const skSkeleton* self);

void skSkeleton_setToSetupPose(const skSkeleton* self);
void skSkeleton_setBonesToSetupPose(const skSkeleton* self);
void skSkeleton_setSlotsToSetupPose(const skSkeleton* self);

skBone* skSkeleton_findBone(const skSkeleton* self, const char* boneName);
int skSkeleton_findBoneIndex(const skSkeleton* self, const char* boneName);
skSlot* skSkeleton_findSlot(const skSkeleton* self, const char* slotName);
int skSkeleton_findSlotIndex(const skSkeleton* self, const char* slotName);

// Shows the new skin's attachments in place of the old skin's; null keeps the attachments.
void skSkeleton_setSkin(skSkeleton* self, skSkin* skin);
// Returns 0 when the skin does not exist.
int skSkeleton_setSkinByName(skSkeleton* self, const char* skinName);

// The current skin first, then the data's default skin; null when neither has it.
struct skAttachment* skSkeleton_getAttachmentForSlotName(const skSkeleton* self, const char* slotName,
                                                         const char* attachmentName);
struct skAttachment* skSkeleton_getAttachmentForSlotIndex(const skSkeleton* self, int slotIndex,
                                                          const char* attachmentName);
// Shows the named attachment on the named slot (null name clears it). Returns 0 when the slot
// or the attachment does not exist.
int skSkeleton_setAttachment(skSkeleton* self, const char* slotName, const char* attachmentName);

skIkConstraint* skSkeleton_findIkConstraint(const skSkeleton* self, const char* constraintName);
skTransformConstraint* skSkeleton_findTransformConstraint(const skSkeleton* self, const char* constraintName);
skPathConstraint* skSkeleton_findPathConstraint(const skSkeleton* self, const char* constraintName);

void skSkeleton_update(skSkeleton* self, float deltaTime);
