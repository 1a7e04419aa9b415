// A live IK constraint and the one- and two-bone solvers.
#pragma once

#include "skeletal/IkConstraintData.h"

struct skBone;
struct skSkeleton;

struct skIkConstraint {
    skIkConstraintData* data;
    int bonesCount;
    struct skBone** bones; // owned array, elements not owned
    struct skBone* target;
    int bendDirection;
    float mix;
};
typedef struct skIkConstraint skIkConstraint;

// Bones and target are found by name in the skeleton (null when absent).
skIkConstraint* skIkConstraint_create(skIkConstraintData* data, const struct skSkeleton* skeleton);
void skIkConstraint_dispose(skIkConstraint* self);
// One bone: apply1; two bones: apply2; any other count or a missing target: nothing.
void skIkConstraint_apply(skIkConstraint* self);
void skIkConstraint_apply1(struct skBone* bone, float targetX, float targetY, float alpha);
void skIkConstraint_apply2(struct skBone* parent, struct skBone* child, float targetX, float targetY,
                           int bendDirection, float alpha);
