// Setup of a transform constraint: bones pulled toward a target bone's transform.
#pragma once

struct skBoneData;

struct skTransformConstraintData {
    char* name;
    int order;
    int bonesCount;
    struct skBoneData** bones; // owned array (SK_CALLOC), elements not owned
    struct skBoneData* target;
    float rotateMix, translateMix, scaleMix, shearMix;
    float offsetRotation, offsetX, offsetY, offsetScaleX, offsetScaleY, offsetShearY;
    int relative;
    int local;
};
typedef struct skTransformConstraintData skTransformConstraintData;

// Zeroed except the name.
skTransformConstraintData* skTransformConstraintData_create(const char* name);
void skTransformConstraintData_dispose(skTransformConstraintData* self);
