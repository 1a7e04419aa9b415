// A live drawing position: colour, shown attachment and its deform vertices.
#pragma once

#include "skeletal/SlotData.h"
#include "skeletal/Color.h"

struct skBone;
struct skAttachment;

struct skSlot {
    skSlotData* data;
    struct skBone* bone;
    skColor color;
    skColor* darkColor; // owned, allocated when the data has a dark colour
    struct skAttachment* attachment; // not owned (skins own attachments)
    // Deform vertices: replace (unweighted) or offset (weighted) the attachment's vertices.
    int attachmentVerticesCapacity;
    int attachmentVerticesCount;
    float* attachmentVertices; // owned
    float attachmentTime;      // skeleton time when the attachment was last set
};
typedef struct skSlot skSlot;

skSlot* skSlot_create(skSlotData* data, struct skBone* bone);
void skSlot_dispose(skSlot* self);
// Nothing when unchanged; otherwise records the skeleton time and empties the deform vertices.
void skSlot_setAttachment(skSlot* self, struct skAttachment* attachment);
void skSlot_setToSetupPose(skSlot* self);
