// A live path constraint: places and rotates bones along a path attachment.
#pragma once

#include "skeletal/PathConstraintData.h"

struct skBone;
struct skSlot;
struct skSkeleton;
struct skPathAttachment;

struct skPathConstraint {
    skPathConstraintData* data;
    int bonesCount;
    struct skBone** bones; // owned array, elements not owned
    struct skSlot* target;
    float position, spacing, rotateMix, translateMix;

    // Scratch arrays, owned and reused between updates.
    int spacesCount;
    float* spaces;
    int positionsCount;
    float* positions;
    int worldCount;
    float* world;
    int curvesCount;
    float* curves;
    int lengthsCount;
    float* lengths;
    float segments[10];
};
typedef struct skPathConstraint skPathConstraint;

skPathConstraint* skPathConstraint_create(skPathConstraintData* data, const struct skSkeleton* skeleton);
void skPathConstraint_dispose(skPathConstraint* self);
void skPathConstraint_apply(skPathConstraint* self);
// Returns the constraint's positions array: (x, y, angle) per space, spacesCount * 3 + 2 floats.
float* skPathConstraint_computeWorldPositions(skPathConstraint* self, struct skPathAttachment* path,
                                              int spacesCount, int tangents, int percentPosition,
                                              int percentSpacing);
