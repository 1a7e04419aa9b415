// A slot holds a bone's current colour, optional dark colour and attachment. Setup pose restores
// these from the slot data and looks the attachment up through the bone's skeleton. attachmentTime
// records the skeleton time of each attachment change.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Slot"
#include "skeletal/Slot.h"

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"

// The colour starts white, and a dark colour exists only when the data has one; the setup pose
// then overrides both.
skSlot* skSlot_create(skSlotData* data, skBone* bone) {
    skSlot* self = SK_NEW(skSlot);
    self->data = data;
    self->bone = bone;
    skColor_setFromFloats(&self->color, 1, 1, 1, 1);
    if (data->darkColor) self->darkColor = skColor_create();
    skSlot_setToSetupPose(self);
    return self;
}

void skSlot_dispose(skSlot* self) {
    if (!self) return;
    SK_FREE(self->attachmentVertices);
    SK_FREE(self->darkColor);
    SK_FREE(self);
}

// Gives 0 when the slot has no bone or the bone has no skeleton.
static float skeletonTime(const skSlot* self) {
    return self->bone && self->bone->skeleton ? self->bone->skeleton->time : 0;
}

// Setting the same attachment again keeps attachmentTime and the vertex count.
void skSlot_setAttachment(skSlot* self, skAttachment* attachment) {
    if (attachment == self->attachment) return;
    self->attachment = attachment;
    self->attachmentTime = skeletonTime(self);
    self->attachmentVerticesCount = 0;
}

void skSlot_setToSetupPose(skSlot* self) {
    skColor_setFromColor(&self->color, &self->data->color);
    if (self->darkColor && self->data->darkColor) skColor_setFromColor(self->darkColor, self->data->darkColor);

    if (!self->data->attachmentName) {
        skSlot_setAttachment(self, nullptr);
        return;
    }
    // Cleared directly rather than through setAttachment, so a found attachment always restarts
    // its time and vertex count, even when unchanged. Without a skeleton, or when the lookup
    // fails, the attachment stays null.
    self->attachment = nullptr;
    if (!self->bone || !self->bone->skeleton) return;
    skAttachment* attachment = skSkeleton_getAttachmentForSlotIndex(self->bone->skeleton, self->data->index,
                                                                    self->data->attachmentName);
    if (attachment) {
        self->attachment = attachment;
        self->attachmentTime = skeletonTime(self);
        self->attachmentVerticesCount = 0;
    }
}
