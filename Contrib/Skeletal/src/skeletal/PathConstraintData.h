// Setup of a path constraint: bones placed along the path attachment of a target slot.
#pragma once

struct skBoneData;
struct skSlotData;

typedef enum { SP_POSITION_MODE_FIXED = 0, SP_POSITION_MODE_PERCENT = 1 } skPositionMode;
typedef enum { SP_SPACING_MODE_LENGTH = 0, SP_SPACING_MODE_FIXED = 1, SP_SPACING_MODE_PERCENT = 2 } skSpacingMode;
typedef enum { SP_ROTATE_MODE_TANGENT = 0, SP_ROTATE_MODE_CHAIN = 1, SP_ROTATE_MODE_CHAIN_SCALE = 2 } skRotateMode;

struct skPathConstraintData {
    char* name;
    int order;
    int bonesCount;
    struct skBoneData** bones; // owned array (SK_CALLOC), elements not owned
    struct skSlotData* target;
    skPositionMode positionMode;
    skSpacingMode spacingMode;
    skRotateMode rotateMode;
    float offsetRotation; // degrees
    float position, spacing, rotateMix, translateMix;
};
typedef struct skPathConstraintData skPathConstraintData;

skPathConstraintData* skPathConstraintData_create(const char* name);
void skPathConstraintData_dispose(skPathConstraintData* self);
