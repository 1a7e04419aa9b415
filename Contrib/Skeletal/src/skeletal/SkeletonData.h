// Setup-pose data of a skeleton, shared by every skeleton instance made from it.
#pragma once

#include "skeletal/BoneData.h"
#include "skeletal/SlotData.h"
#include "skeletal/Skin.h"
#include "skeletal/EventData.h"
#include "skeletal/IkConstraintData.h"
#include "skeletal/TransformConstraintData.h"
#include "skeletal/PathConstraintData.h"

struct skAnimation; // Animation.h (animation unit)

struct skSkeletonData {
    char* version;
    char* hash;
    float width, height;

    int bonesCount;
    skBoneData** bones; // parents before children

    int slotsCount;
    skSlotData** slots;

    int skinsCount;
    skSkin** skins;
    skSkin* defaultSkin; // one of skins, or null

    int eventsCount;
    skEventData** events;

    int animationsCount;
    struct skAnimation** animations;

    int ikConstraintsCount;
    skIkConstraintData** ikConstraints;

    int transformConstraintsCount;
    skTransformConstraintData** transformConstraints;

    int pathConstraintsCount;
    skPathConstraintData** pathConstraints;
};
typedef struct skSkeletonData skSkeletonData;

skSkeletonData* skSkeletonData_create(void);
// Every array is owned with its elements; animations go through skAnimation_dispose.
void skSkeletonData_dispose(skSkeletonData* self);

// Linear searches by exact name; the first match wins.
skBoneData* skSkeletonData_findBone(const skSkeletonData* self, const char* boneName);
int skSkeletonData_findBoneIndex(const skSkeletonData* self, const char* boneName);
skSlotData* skSkeletonData_findSlot(const skSkeletonData* self, const char* slotName);
int skSkeletonData_findSlotIndex(const skSkeletonData* self, const char* slotName);
skSkin* skSkeletonData_findSkin(const skSkeletonData* self, const char* skinName);
skEventData* skSkeletonData_findEvent(const skSkeletonData* self, const char* eventName);
struct skAnimation* skSkeletonData_findAnimation(const skSkeletonData* self, const char* animationName);
skIkConstraintData* skSkeletonData_findIkConstraint(const skSkeletonData* self, const char* constraintName);
skTransformConstraintData* skSkeletonData_findTransformConstraint(const skSkeletonData* self,
                                                                  const char* constraintName);
skPathConstraintData* skSkeletonData_findPathConstraint(const skSkeletonData* self, const char* constraintName);

// Defined by the animation unit (Animation.cpp), which owns the animation record.
void skAnimation_dispose(struct skAnimation* self);
// Defined by the animation unit: the animation's name, for skSkeletonData_findAnimation.
const char* skAnimation_getName(const struct skAnimation* self);
