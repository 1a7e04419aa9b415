// Setup of an IK constraint: one or two bones reaching for a target bone.
#pragma once

struct skBoneData;

struct skIkConstraintData {
    char* name;
    int order;
    int bonesCount;
    struct skBoneData** bones; // owned array (SK_CALLOC), elements not owned
    struct skBoneData* target;
    int bendDirection; // 1 or -1
    float mix;
};
typedef struct skIkConstraintData skIkConstraintData;

// bendDirection 1, mix 1.
skIkConstraintData* skIkConstraintData_create(const char* name);
void skIkConstraintData_dispose(skIkConstraintData* self);
