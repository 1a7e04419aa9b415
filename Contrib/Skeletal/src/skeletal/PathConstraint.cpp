#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\PathConstraint"
#include "skeletal/PathConstraint.h"

#include <cmath>

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/Skeleton.h"
#include "skeletal/Slot.h"

skPathConstraint* skPathConstraint_create(skPathConstraintData* data, const skSkeleton* skeleton) {
    skPathConstraint* self = SK_NEW(skPathConstraint);
    self->data = data;
    self->bonesCount = data->bonesCount;
    self->bones = SK_CALLOC(skBone*, data->bonesCount > 0 ? data->bonesCount : 1);
    for (int i = 0; i < data->bonesCount; ++i)
        self->bones[i] = data->bones[i] ? skSkeleton_findBone(skeleton, data->bones[i]->name) : nullptr;
    self->target = data->target ? skSkeleton_findSlot(skeleton, data->target->name) : nullptr;
    self->position = data->position;
    self->spacing = data->spacing;
    self->rotateMix = data->rotateMix;
    self->translateMix = data->translateMix;
    return self;
}

void skPathConstraint_dispose(skPathConstraint* self) {
    if (!self) return;
    SK_FREE(self->bones);
    SK_FREE(self->spaces);
    SK_FREE(self->positions);
    SK_FREE(self->world);
    SK_FREE(self->curves);
    SK_FREE(self->lengths);
    SK_FREE(self);
}

void skPathConstraint_apply(skPathConstraint* self) { (void)self; }

float* skPathConstraint_computeWorldPositions(skPathConstraint* self, skPathAttachment* path, int spacesCount,
                                              int tangents, int percentPosition, int percentSpacing) {
    (void)path; (void)spacesCount; (void)tangents; (void)percentPosition; (void)percentSpacing;
    return self->positions;
}
