// A live transform constraint in world or local space, absolute or relative.
#pragma once

#include "skeletal/TransformConstraintData.h"

struct skBone;
struct skSkeleton;

struct skTransformConstraint {
    skTransformConstraintData* data;
    int bonesCount;
    struct skBone** bones; // owned array, elements not owned
    struct skBone* target;
    float rotateMix, translateMix, scaleMix, shearMix;
};
typedef struct skTransformConstraint skTransformConstraint;

skTransformConstraint* skTransformConstraint_create(skTransformConstraintData* data,
                                                    const struct skSkeleton* skeleton);
void skTransformConstraint_dispose(skTransformConstraint* self);
void skTransformConstraint_apply(skTransformConstraint* self);
