// Setup pose of one bone.
#pragma once

typedef enum {
    SP_TRANSFORMMODE_NORMAL = 0,
    SP_TRANSFORMMODE_ONLYTRANSLATION = 1,
    SP_TRANSFORMMODE_NOROTATIONORREFLECTION = 2,
    SP_TRANSFORMMODE_NOSCALE = 3,
    SP_TRANSFORMMODE_NOSCALEORREFLECTION = 4
} skTransformMode;

typedef struct skBoneData skBoneData;

struct skBoneData {
    int index;
    char* name;
    skBoneData* parent; // not owned; null for the root
    float length;
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
    skTransformMode transformMode;
};

// Scales start at 1, everything else at 0.
skBoneData* skBoneData_create(int index, const char* name, skBoneData* parent);
void skBoneData_dispose(skBoneData* self);
