// Setup state of one drawing position.
#pragma once

#include "skeletal/Color.h"

struct skBoneData;

typedef enum {
    SP_BLEND_MODE_NORMAL = 0,
    SP_BLEND_MODE_ADDITIVE = 1,
    SP_BLEND_MODE_MULTIPLY = 2,
    SP_BLEND_MODE_SCREEN = 3
} skBlendMode;

struct skSlotData {
    int index;
    char* name;
    struct skBoneData* boneData; // not owned
    char* attachmentName;        // setup attachment, or null
    skColor color;               // white at creation
    skColor* darkColor;          // owned, or null when the slot has no dark colour
    skBlendMode blendMode;
};
typedef struct skSlotData skSlotData;

skSlotData* skSlotData_create(int index, const char* name, struct skBoneData* boneData);
void skSlotData_dispose(skSlotData* self);
// Frees the old name and stores a copy; null clears it.
void skSlotData_setAttachmentName(skSlotData* self, const char* attachmentName);
