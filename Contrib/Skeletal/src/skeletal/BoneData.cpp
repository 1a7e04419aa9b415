// Creates and frees bone setup data; the name is copied and owned, the parent is only referenced
// and not freed.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\BoneData"
#include "skeletal/BoneData.h"

#include "skeletal/Extension.h"

skBoneData* skBoneData_create(int index, const char* name, skBoneData* parent) {
    skBoneData* self = SK_NEW(skBoneData);
    self->index = index;
    self->name = SK_STRDUP(name);
    self->parent = parent;
    // Scales of 1 make a freshly created setup pose the identity.
    self->scaleX = 1;
    self->scaleY = 1;
    self->transformMode = SP_TRANSFORMMODE_NORMAL;
    return self;
}

void skBoneData_dispose(skBoneData* self) {
    if (!self) return;
    SK_FREE(self->name);
    SK_FREE(self);
}
