// Builds a runtime skeleton of bones, slots and constraints from shared skeleton data, and keeps
// an update cache: a list of bone and constraint updates in dependency order.
// `skSkeleton_updateCache` rebuilds that list, running constraints by their order value and
// putting each bone's parents first. `skSkeleton_updateWorldTransform` replays the list each
// frame. The cache must be rebuilt after anything that changes constraint dependencies, because
// `skSkeleton_updateWorldTransform` only follows it. Other sections find objects by name and swap
// skins or attachments.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Skeleton"
#include "skeletal/Skeleton.h"

#include <cstring>

#include "skeletal/Attachment.h"
#include "skeletal/Extension.h"
#include "skeletal/PathAttachment.h"

// Sections: create/dispose, update cache, world transform, setup pose, finds, skins/attachments.

// --- create / dispose -------------------------------------------------------------------------

skSkeleton* skSkeleton_create(skSkeletonData* data) {
    // The skeleton keeps a pointer to `data`, which must outlive the skeleton.
    skSkeleton* self = SK_NEW(skSkeleton);
    self->data = data;

    // Count children first so each bone's child array is allocated once.
    int* childrenCounts = SK_CALLOC(int, data->bonesCount > 0 ? data->bonesCount : 1);
    // Every child increments its parent's counter, which is how large each child array becomes.
    for (int i = 0; i < data->bonesCount; ++i)
        if (data->bones[i]->parent) ++childrenCounts[data->bones[i]->parent->index];

    self->bonesCount = data->bonesCount;
    // Allocates at least one element, so the arrays are non-null even for empty data.
    self->bones = SK_CALLOC(skBone*, data->bonesCount > 0 ? data->bonesCount : 1);
    for (int i = 0; i < data->bonesCount; ++i) {
        skBoneData* boneData = data->bones[i];
        // Each parent must come before its children in `data->bones`; a parent found later would
        // still be null here.
        skBone* parent = boneData->parent ? self->bones[boneData->parent->index] : nullptr;
        skBone* bone = skBone_create(boneData, self, parent);
        // A bone with no children keeps no child array.
        if (childrenCounts[i] > 0) bone->children = SK_CALLOC(skBone*, childrenCounts[i]);
        if (parent) parent->children[parent->childrenCount++] = bone;
        self->bones[i] = bone;
    }
    SK_FREE(childrenCounts);
    // The first bone is treated as the root.
    self->root = self->bonesCount > 0 ? self->bones[0] : nullptr;

    self->slotsCount = data->slotsCount;
    self->slots = SK_CALLOC(skSlot*, data->slotsCount > 0 ? data->slotsCount : 1);
    // The draw order starts as the slot order and can be permuted later.
    self->drawOrder = SK_CALLOC(skSlot*, data->slotsCount > 0 ? data->slotsCount : 1);
    for (int i = 0; i < data->slotsCount; ++i) {
        skSlotData* slotData = data->slots[i];
        skBone* bone = slotData->boneData ? self->bones[slotData->boneData->index] : nullptr;
        self->slots[i] = skSlot_create(slotData, bone);
        self->drawOrder[i] = self->slots[i];
    }

    self->ikConstraintsCount = data->ikConstraintsCount;
    self->ikConstraints = SK_CALLOC(skIkConstraint*, data->ikConstraintsCount > 0 ? data->ikConstraintsCount : 1);
    for (int i = 0; i < data->ikConstraintsCount; ++i)
        self->ikConstraints[i] = skIkConstraint_create(data->ikConstraints[i], self);

    self->transformConstraintsCount = data->transformConstraintsCount;
    self->transformConstraints = SK_CALLOC(skTransformConstraint*,
                                           data->transformConstraintsCount > 0 ? data->transformConstraintsCount : 1);
    for (int i = 0; i < data->transformConstraintsCount; ++i)
        self->transformConstraints[i] = skTransformConstraint_create(data->transformConstraints[i], self);

    self->pathConstraintsCount = data->pathConstraintsCount;
    self->pathConstraints = SK_CALLOC(skPathConstraint*,
                                      data->pathConstraintsCount > 0 ? data->pathConstraintsCount : 1);
    for (int i = 0; i < data->pathConstraintsCount; ++i)
        self->pathConstraints[i] = skPathConstraint_create(data->pathConstraints[i], self);

    skColor_setFromFloats(&self->color, 1, 1, 1, 1);
    // The update cache is built at creation, so the skeleton is ready to pose immediately.
    skSkeleton_updateCache(self);
    return self;
}

// Frees the cache arrays, then each bone, slot and constraint, then their arrays. `data` is not
// freed.
void skSkeleton_dispose(skSkeleton* self) {
    if (!self) return;
    SK_FREE(self->updateCache);
    SK_FREE(self->updateCacheReset);
    for (int i = 0; i < self->bonesCount; ++i) skBone_dispose(self->bones[i]);
    SK_FREE(self->bones);
    for (int i = 0; i < self->slotsCount; ++i) skSlot_dispose(self->slots[i]);
    SK_FREE(self->slots);
    SK_FREE(self->drawOrder);
    for (int i = 0; i < self->ikConstraintsCount; ++i) skIkConstraint_dispose(self->ikConstraints[i]);
    SK_FREE(self->ikConstraints);
    for (int i = 0; i < self->transformConstraintsCount; ++i)
        skTransformConstraint_dispose(self->transformConstraints[i]);
    SK_FREE(self->transformConstraints);
    for (int i = 0; i < self->pathConstraintsCount; ++i) skPathConstraint_dispose(self->pathConstraints[i]);
    SK_FREE(self->pathConstraints);
    SK_FREE(self);
}

// --- update cache -----------------------------------------------------------------------------

static void addToUpdateCache(skSkeleton* self, skUpdateType type, void* object) {
    // Capacity doubles when full and starts at 8.
    if (self->updateCacheCount == self->updateCacheCapacity) {
        self->updateCacheCapacity = self->updateCacheCapacity > 0 ? self->updateCacheCapacity * 2 : 8;
        self->updateCache = SK_REALLOC(self->updateCache, skUpdate, self->updateCacheCapacity);
    }
    self->updateCache[self->updateCacheCount].type = type;
    self->updateCache[self->updateCacheCount].object = object;
    ++self->updateCacheCount;
}

// Grows the same way as the update cache: it doubles, starting from 8.
static void addToUpdateCacheReset(skSkeleton* self, skBone* bone) {
    if (self->updateCacheResetCount == self->updateCacheResetCapacity) {
        self->updateCacheResetCapacity = self->updateCacheResetCapacity > 0 ? self->updateCacheResetCapacity * 2 : 8;
        self->updateCacheReset = SK_REALLOC(self->updateCacheReset, skBone*, self->updateCacheResetCapacity);
    }
    self->updateCacheReset[self->updateCacheResetCount++] = bone;
}

// A linear search, run while sorting to check whether an object is already scheduled.
static bool cacheHolds(const skSkeleton* self, const void* object) {
    for (int i = 0; i < self->updateCacheCount; ++i)
        if (self->updateCache[i].object == object) return true;
    return false;
}

// Schedules the parent chain first, so every bone is updated after its parent. The `sorted` flag
// keeps each bone from being added twice.
static void sortBone(skSkeleton* self, skBone* bone) {
    if (!bone || bone->sorted) return;
    if (bone->parent) sortBone(self, bone->parent);
    bone->sorted = 1;
    addToUpdateCache(self, SP_UPDATE_BONE, bone);
}

// Clears `sorted` for `bones` and recurses only into children of bones that were sorted.
// Descendants of an unsorted bone are therefore left as they are.
static void sortReset(skBone** bones, int bonesCount) {
    for (int i = 0; i < bonesCount; ++i) {
        skBone* bone = bones[i];
        if (bone->sorted) sortReset(bone->children, bone->childrenCount);
        bone->sorted = 0;
    }
}

// The target and the first bone are scheduled before the IK update.
static void sortIkConstraint(skSkeleton* self, skIkConstraint* constraint) {
    sortBone(self, constraint->target);
    if (constraint->bonesCount < 1 || !constraint->bones[0]) return;
    skBone* parent = constraint->bones[0];
    sortBone(self, parent);
    if (constraint->bonesCount > 1) {
        skBone* child = constraint->bones[constraint->bonesCount - 1];
        // A child bone not in the cache gets its applied values reset each frame, because no bone
        // update will do it.
        if (child && !cacheHolds(self, child)) addToUpdateCacheReset(self, child);
    }
    addToUpdateCache(self, SP_UPDATE_IK_CONSTRAINT, constraint);
    // Unmarks the parent's descendants so later `sortBone` calls schedule them again after the
    // constraint.
    sortReset(parent->children, parent->childrenCount);
    skBone* last = constraint->bones[constraint->bonesCount - 1];
    // The last bone stays marked, so later `sortBone` calls skip it.
    if (last) last->sorted = 1;
}

// A path's world vertices depend on the bones it is weighted to, so those bones must be updated
// before the constraint reads them.
static void sortPathConstraintAttachment(skSkeleton* self, skAttachment* attachment, skBone* slotBone) {
    if (!attachment || attachment->type != SP_ATTACHMENT_PATH) return;
    const skPathAttachment* path = (const skPathAttachment*)attachment;
    const int* pathBones = path->super.bones;
    // An unweighted path depends only on its slot's bone.
    if (!pathBones) {
        sortBone(self, slotBone);
        return;
    }
    // `bones` is a run-length list: a count followed by that many bone indices, repeated. Indices
    // outside the skeleton are ignored.
    for (int i = 0, n = path->super.bonesCount; i < n;) {
        int count = pathBones[i++];
        for (int end = i + count; i < end && i < n; ++i) {
            int boneIndex = pathBones[i];
            if (boneIndex >= 0 && boneIndex < self->bonesCount) sortBone(self, self->bones[boneIndex]);
        }
    }
}

// Visits every attachment this skin holds for the slot.
static void sortPathConstraintSkin(skSkeleton* self, const skSkin* skin, int slotIndex, skBone* slotBone) {
    for (const skSkinEntry* entry = skin->entries; entry; entry = entry->next)
        if (entry->slotIndex == slotIndex) sortPathConstraintAttachment(self, entry->attachment, slotBone);
}

// Schedules every bone that any candidate path attachment on the target slot could use, so later
// attachment switches stay ordered.
static void sortPathConstraint(skSkeleton* self, skPathConstraint* constraint) {
    skSlot* slot = constraint->target;
    if (slot) {
        int slotIndex = slot->data->index;
        skBone* slotBone = slot->bone;
        // Checks the current skin, the default skin, then each skin in the data, and finally the
        // attachment shown right now.
        if (self->skin) sortPathConstraintSkin(self, self->skin, slotIndex, slotBone);
        if (self->data->defaultSkin && self->data->defaultSkin != self->skin)
            sortPathConstraintSkin(self, self->data->defaultSkin, slotIndex, slotBone);
        for (int i = 0; i < self->data->skinsCount; ++i)
            sortPathConstraintSkin(self, self->data->skins[i], slotIndex, slotBone);
        sortPathConstraintAttachment(self, slot->attachment, slotBone);
    }
    // The constrained bones are scheduled before the constraint.
    for (int i = 0; i < constraint->bonesCount; ++i) sortBone(self, constraint->bones[i]);
    addToUpdateCache(self, SP_UPDATE_PATH_CONSTRAINT, constraint);
    // Descendants are unmarked so they update again after the constraint moves their parents. The
    // constrained bones themselves stay marked.
    for (int i = 0; i < constraint->bonesCount; ++i)
        if (constraint->bones[i]) sortReset(constraint->bones[i]->children, constraint->bones[i]->childrenCount);
    for (int i = 0; i < constraint->bonesCount; ++i)
        if (constraint->bones[i]) constraint->bones[i]->sorted = 1;
}

// Schedules the target and the constrained bones, then the constraint, and unmarks and remarks
// bones in the same pattern as path constraints.
static void sortTransformConstraint(skSkeleton* self, skTransformConstraint* constraint) {
    sortBone(self, constraint->target);
    for (int i = 0; i < constraint->bonesCount; ++i) {
        skBone* bone = constraint->bones[i];
        if (!bone) continue;
        if (constraint->data->local) {
            sortBone(self, bone);
            // A bone only marked sorted (the child of a two-bone IK) still needs its applied values reset.
            if (!cacheHolds(self, bone)) addToUpdateCacheReset(self, bone);
        } else {
            sortBone(self, bone);
        }
    }
    // Added after every bone it reads or writes has been scheduled.
    addToUpdateCache(self, SP_UPDATE_TRANSFORM_CONSTRAINT, constraint);
    for (int i = 0; i < constraint->bonesCount; ++i)
        if (constraint->bones[i]) sortReset(constraint->bones[i]->children, constraint->bones[i]->childrenCount);
    for (int i = 0; i < constraint->bonesCount; ++i)
        if (constraint->bones[i]) constraint->bones[i]->sorted = 1;
}

// The cache is sized for every bone plus every constraint. Rebuilding resets both lists and every
// bone's `sorted` flag.
void skSkeleton_updateCache(skSkeleton* self) {
    int constraintsCount = self->ikConstraintsCount + self->transformConstraintsCount + self->pathConstraintsCount;
    int capacity = self->bonesCount + constraintsCount;
    // Preallocates for the expected number of entries. A bone scheduled again after a constraint
    // grows the list through `addToUpdateCache`.
    if (self->updateCacheCapacity < capacity) {
        SK_FREE(self->updateCache);
        self->updateCacheCapacity = capacity;
        self->updateCache = SK_CALLOC(skUpdate, capacity > 0 ? capacity : 1);
    }
    self->updateCacheCount = 0;
    if (self->updateCacheResetCapacity < self->bonesCount) {
        SK_FREE(self->updateCacheReset);
        self->updateCacheResetCapacity = self->bonesCount;
        self->updateCacheReset = SK_CALLOC(skBone*, self->bonesCount > 0 ? self->bonesCount : 1);
    }
    self->updateCacheResetCount = 0;

    // Starts from scratch so every bone can be scheduled again.
    for (int i = 0; i < self->bonesCount; ++i) self->bones[i]->sorted = 0;

    // For each order from 0 to the constraint count minus one, schedules the first constraint with
    // that order, searching IK, then transform, then path constraints. An order outside that
    // range, or one shared with another constraint, leaves the later constraint unscheduled.
    for (int order = 0; order < constraintsCount; ++order) {
        bool found = false;
        for (int i = 0; i < self->ikConstraintsCount && !found; ++i) {
            if (self->ikConstraints[i]->data->order == order) {
                sortIkConstraint(self, self->ikConstraints[i]);
                found = true;
            }
        }
        for (int i = 0; i < self->transformConstraintsCount && !found; ++i) {
            if (self->transformConstraints[i]->data->order == order) {
                sortTransformConstraint(self, self->transformConstraints[i]);
                found = true;
            }
        }
        for (int i = 0; i < self->pathConstraintsCount && !found; ++i) {
            if (self->pathConstraints[i]->data->order == order) {
                sortPathConstraint(self, self->pathConstraints[i]);
                found = true;
            }
        }
    }

    // Appends every bone no constraint needed, each after its parents.
    for (int i = 0; i < self->bonesCount; ++i) sortBone(self, self->bones[i]);
}

// --- world transform --------------------------------------------------------------------------

void skSkeleton_updateWorldTransform(const skSkeleton* self) {
    // Copies the local pose into the applied values of bones that only constraints update. This
    // happens before anything else in the frame.
    for (int i = 0; i < self->updateCacheResetCount; ++i) {
        skBone* bone = self->updateCacheReset[i];
        bone->ax = bone->x;
        bone->ay = bone->y;
        bone->arotation = bone->rotation;
        bone->ascaleX = bone->scaleX;
        bone->ascaleY = bone->scaleY;
        bone->ashearX = bone->shearX;
        bone->ashearY = bone->shearY;
        bone->appliedValid = 1;
    }
    // Replays the cache in order, so each constraint sees its inputs already updated.
    for (int i = 0; i < self->updateCacheCount; ++i) {
        const skUpdate& update = self->updateCache[i];
        switch (update.type) {
        case SP_UPDATE_BONE: skBone_updateWorldTransform((skBone*)update.object); break;
        case SP_UPDATE_IK_CONSTRAINT: skIkConstraint_apply((skIkConstraint*)update.object); break;
        case SP_UPDATE_PATH_CONSTRAINT: skPathConstraint_apply((skPathConstraint*)update.object); break;
        case SP_UPDATE_TRANSFORM_CONSTRAINT:
            skTransformConstraint_apply((skTransformConstraint*)update.object);
            break;
        }
    }
}

// --- setup pose -------------------------------------------------------------------------------

void skSkeleton_setToSetupPose(const skSkeleton* self) {
    // Bones and constraint mixes are reset first, then slots and the draw order.
    skSkeleton_setBonesToSetupPose(self);
    skSkeleton_setSlotsToSetupPose(self);
}

// Constraint mixes and settings are copied back from their data along with the bones.
void skSkeleton_setBonesToSetupPose(const skSkeleton* self) {
    for (int i = 0; i < self->bonesCount; ++i) skBone_setToSetupPose(self->bones[i]);
    for (int i = 0; i < self->ikConstraintsCount; ++i) {
        skIkConstraint* constraint = self->ikConstraints[i];
        constraint->bendDirection = constraint->data->bendDirection;
        constraint->mix = constraint->data->mix;
    }
    for (int i = 0; i < self->transformConstraintsCount; ++i) {
        skTransformConstraint* constraint = self->transformConstraints[i];
        const skTransformConstraintData* data = constraint->data;
        constraint->rotateMix = data->rotateMix;
        constraint->translateMix = data->translateMix;
        constraint->scaleMix = data->scaleMix;
        constraint->shearMix = data->shearMix;
    }
    for (int i = 0; i < self->pathConstraintsCount; ++i) {
        skPathConstraint* constraint = self->pathConstraints[i];
        const skPathConstraintData* data = constraint->data;
        constraint->position = data->position;
        constraint->spacing = data->spacing;
        constraint->rotateMix = data->rotateMix;
        constraint->translateMix = data->translateMix;
    }
}

void skSkeleton_setSlotsToSetupPose(const skSkeleton* self) {
    // Restores the draw order to the slot order before the slots are reset.
    std::memcpy(self->drawOrder, self->slots, sizeof(skSlot*) * (size_t)self->slotsCount);
    for (int i = 0; i < self->slotsCount; ++i) skSlot_setToSetupPose(self->slots[i]);
}

// --- finds ------------------------------------------------------------------------------------

static bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// `sameName` is false when either name is null, so a null name always gives -1.
int skSkeleton_findBoneIndex(const skSkeleton* self, const char* boneName) {
    for (int i = 0; i < self->bonesCount; ++i)
        if (sameName(self->bones[i]->data->name, boneName)) return i;
    return -1;
}

// Returns null when no bone has that name.
skBone* skSkeleton_findBone(const skSkeleton* self, const char* boneName) {
    int index = skSkeleton_findBoneIndex(self, boneName);
    return index < 0 ? nullptr : self->bones[index];
}

int skSkeleton_findSlotIndex(const skSkeleton* self, const char* slotName) {
    for (int i = 0; i < self->slotsCount; ++i)
        if (sameName(self->slots[i]->data->name, slotName)) return i;
    return -1;
}

skSlot* skSkeleton_findSlot(const skSkeleton* self, const char* slotName) {
    int index = skSkeleton_findSlotIndex(self, slotName);
    return index < 0 ? nullptr : self->slots[index];
}

// The constraint finders return the first match in array order, or null.
skIkConstraint* skSkeleton_findIkConstraint(const skSkeleton* self, const char* constraintName) {
    for (int i = 0; i < self->ikConstraintsCount; ++i)
        if (sameName(self->ikConstraints[i]->data->name, constraintName)) return self->ikConstraints[i];
    return nullptr;
}

skTransformConstraint* skSkeleton_findTransformConstraint(const skSkeleton* self, const char* constraintName) {
    for (int i = 0; i < self->transformConstraintsCount; ++i)
        if (sameName(self->transformConstraints[i]->data->name, constraintName)) return self->transformConstraints[i];
    return nullptr;
}

skPathConstraint* skSkeleton_findPathConstraint(const skSkeleton* self, const char* constraintName) {
    for (int i = 0; i < self->pathConstraintsCount; ++i)
        if (sameName(self->pathConstraints[i]->data->name, constraintName)) return self->pathConstraints[i];
    return nullptr;
}

// --- skins and attachments --------------------------------------------------------------------

void skSkeleton_setSkin(skSkeleton* self, skSkin* newSkin) {
    // A null skin is stored without changing any slot's attachment.
    if (newSkin) {
        if (self->skin) {
            // With a skin already set, the switch is handed to `skSkin_attachAll` with the old
            // skin.
            skSkin_attachAll(newSkin, self, self->skin);
        } else {
            for (int i = 0; i < self->slotsCount; ++i) {
                skSlot* slot = self->slots[i];
                // With no previous skin, each slot that has a setup attachment name takes that
                // attachment from the new skin, if the skin has it.
                if (!slot->data->attachmentName) continue;
                skAttachment* attachment = skSkin_getAttachment(newSkin, i, slot->data->attachmentName);
                if (attachment) skSlot_setAttachment(slot, attachment);
            }
        }
    }
    self->skin = newSkin;
}

// Returns 1 on success. A null name clears the skin, and a name not found returns 0 and leaves the
// skin unchanged.
int skSkeleton_setSkinByName(skSkeleton* self, const char* skinName) {
    if (!skinName) {
        skSkeleton_setSkin(self, nullptr);
        return 1;
    }
    skSkin* skin = skSkeletonData_findSkin(self->data, skinName);
    if (!skin) return 0;
    skSkeleton_setSkin(self, skin);
    return 1;
}

skAttachment* skSkeleton_getAttachmentForSlotName(const skSkeleton* self, const char* slotName,
                                                  const char* attachmentName) {
    int slotIndex = skSkeletonData_findSlotIndex(self->data, slotName);
    return skSkeleton_getAttachmentForSlotIndex(self, slotIndex, attachmentName);
}

skAttachment* skSkeleton_getAttachmentForSlotIndex(const skSkeleton* self, int slotIndex,
                                                   const char* attachmentName) {
    // A missing slot name resolves to -1 and finds nothing.
    if (slotIndex == -1) return nullptr;
    if (self->skin) {
        skAttachment* attachment = skSkin_getAttachment(self->skin, slotIndex, attachmentName);
        if (attachment) return attachment;
    }
    // Falls back to the default skin when the current skin lacks the attachment.
    if (self->data->defaultSkin) return skSkin_getAttachment(self->data->defaultSkin, slotIndex, attachmentName);
    return nullptr;
}

// Acts on the first slot with that name. It returns 0 when no slot matches or the attachment is
// found in neither skin; a null attachment name clears the slot.
int skSkeleton_setAttachment(skSkeleton* self, const char* slotName, const char* attachmentName) {
    for (int i = 0; i < self->slotsCount; ++i) {
        skSlot* slot = self->slots[i];
        if (!sameName(slot->data->name, slotName)) continue;
        if (!attachmentName) {
            skSlot_setAttachment(slot, nullptr);
            return 1;
        }
        skAttachment* attachment = skSkeleton_getAttachmentForSlotIndex(self, i, attachmentName);
        if (!attachment) return 0;
        skSlot_setAttachment(slot, attachment);
        return 1;
    }
    return 0;
}

// Only accumulates time. Nothing else is advanced here.
void skSkeleton_update(skSkeleton* self, float deltaTime) { self->time += deltaTime; }
