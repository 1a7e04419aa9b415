// Owns and looks up a loaded skeleton definition: bones, slots, skins, events, animations and the
// three kinds of constraint data, each held as a counted array of pointers. dispose frees each
// element with its own dispose function, then the arrays, the version and hash strings, and
// finally the object itself. Every lookup is a linear scan in array order that returns the first
// name match, and a null name on either side never matches.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\SkeletonData"
#include "skeletal/SkeletonData.h"

#include <cstring>

#include "skeletal/Extension.h"

skSkeletonData* skSkeletonData_create(void) { return SK_NEW(skSkeletonData); }

void skSkeletonData_dispose(skSkeletonData* self) {
    // Null is accepted here.
    if (!self) return;
    for (int i = 0; i < self->bonesCount; ++i) skBoneData_dispose(self->bones[i]);
    SK_FREE(self->bones);
    for (int i = 0; i < self->slotsCount; ++i) skSlotData_dispose(self->slots[i]);
    SK_FREE(self->slots);
    for (int i = 0; i < self->skinsCount; ++i) skSkin_dispose(self->skins[i]);
    SK_FREE(self->skins);
    for (int i = 0; i < self->eventsCount; ++i) skEventData_dispose(self->events[i]);
    SK_FREE(self->events);
    // Animation entries may be null; they are skipped both here and in findAnimation.
    for (int i = 0; i < self->animationsCount; ++i)
        if (self->animations[i]) skAnimation_dispose(self->animations[i]);
    SK_FREE(self->animations);
    for (int i = 0; i < self->ikConstraintsCount; ++i) skIkConstraintData_dispose(self->ikConstraints[i]);
    SK_FREE(self->ikConstraints);
    for (int i = 0; i < self->transformConstraintsCount; ++i)
        skTransformConstraintData_dispose(self->transformConstraints[i]);
    SK_FREE(self->transformConstraints);
    for (int i = 0; i < self->pathConstraintsCount; ++i) skPathConstraintData_dispose(self->pathConstraints[i]);
    SK_FREE(self->pathConstraints);
    SK_FREE(self->version);
    SK_FREE(self->hash);
    SK_FREE(self);
}

// Null on either side gives false, so strcmp is never handed a null pointer.
static bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

skBoneData* skSkeletonData_findBone(const skSkeletonData* self, const char* boneName) {
    // findBone and findSlot share the index scan, and its -1 for "not found" becomes null.
    int index = skSkeletonData_findBoneIndex(self, boneName);
    return index < 0 ? nullptr : self->bones[index];
}

int skSkeletonData_findBoneIndex(const skSkeletonData* self, const char* boneName) {
    for (int i = 0; i < self->bonesCount; ++i)
        if (sameName(self->bones[i]->name, boneName)) return i;
    return -1;
}

skSlotData* skSkeletonData_findSlot(const skSkeletonData* self, const char* slotName) {
    int index = skSkeletonData_findSlotIndex(self, slotName);
    return index < 0 ? nullptr : self->slots[index];
}

int skSkeletonData_findSlotIndex(const skSkeletonData* self, const char* slotName) {
    for (int i = 0; i < self->slotsCount; ++i)
        if (sameName(self->slots[i]->name, slotName)) return i;
    return -1;
}

// Skins, events and constraints are scanned directly, so these lookups return the entry itself
// rather than its index.
skSkin* skSkeletonData_findSkin(const skSkeletonData* self, const char* skinName) {
    for (int i = 0; i < self->skinsCount; ++i)
        if (sameName(self->skins[i]->name, skinName)) return self->skins[i];
    return nullptr;
}

skEventData* skSkeletonData_findEvent(const skSkeletonData* self, const char* eventName) {
    for (int i = 0; i < self->eventsCount; ++i)
        if (sameName(self->events[i]->name, eventName)) return self->events[i];
    return nullptr;
}

skAnimation* skSkeletonData_findAnimation(const skSkeletonData* self, const char* animationName) {
    for (int i = 0; i < self->animationsCount; ++i)
        if (self->animations[i] && sameName(skAnimation_getName(self->animations[i]), animationName))
            return self->animations[i];
    return nullptr;
}

skIkConstraintData* skSkeletonData_findIkConstraint(const skSkeletonData* self, const char* constraintName) {
    for (int i = 0; i < self->ikConstraintsCount; ++i)
        if (sameName(self->ikConstraints[i]->name, constraintName)) return self->ikConstraints[i];
    return nullptr;
}

skTransformConstraintData* skSkeletonData_findTransformConstraint(const skSkeletonData* self,
                                                                  const char* constraintName) {
    for (int i = 0; i < self->transformConstraintsCount; ++i)
        if (sameName(self->transformConstraints[i]->name, constraintName)) return self->transformConstraints[i];
    return nullptr;
}

skPathConstraintData* skSkeletonData_findPathConstraint(const skSkeletonData* self, const char* constraintName) {
    for (int i = 0; i < self->pathConstraintsCount; ++i)
        if (sameName(self->pathConstraints[i]->name, constraintName)) return self->pathConstraints[i];
    return nullptr;
}
