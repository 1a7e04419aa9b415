// Creates, frees and renames the setup state of one slot. The slot data owns copies of its name
// and setup attachment name, and the dark colour block; dispose frees all three with the struct.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\SlotData"
#include "skeletal/SlotData.h"

#include "skeletal/Extension.h"

skSlotData* skSlotData_create(int index, const char* name, skBoneData* boneData) {
    skSlotData* self = SK_NEW(skSlotData);
    self->index = index;
    self->name = SK_STRDUP(name);
    self->boneData = boneData;
    skColor_setFromFloats(&self->color, 1, 1, 1, 1);
    self->blendMode = SP_BLEND_MODE_NORMAL;
    return self;
}

void skSlotData_dispose(skSlotData* self) {
    // A null slot data is ignored.
    if (!self) return;
    SK_FREE(self->name);
    SK_FREE(self->attachmentName);
    SK_FREE(self->darkColor);
    SK_FREE(self);
}

void skSlotData_setAttachmentName(skSlotData* self, const char* attachmentName) {
    // The old copy is freed before the new one is stored, so each call leaves exactly one owned
    // string, or null.
    SK_FREE(self->attachmentName);
    self->attachmentName = SK_STRDUP(attachmentName);
}
