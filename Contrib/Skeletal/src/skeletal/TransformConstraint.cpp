#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\TransformConstraint"
#include "skeletal/TransformConstraint.h"

#include <cmath>

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"

skTransformConstraint* skTransformConstraint_create(skTransformConstraintData* data, const skSkeleton* skeleton) {
    skTransformConstraint* self = SK_NEW(skTransformConstraint);
    self->data = data;
    self->rotateMix = data->rotateMix;
    self->translateMix = data->translateMix;
    self->scaleMix = data->scaleMix;
    self->shearMix = data->shearMix;
    self->bonesCount = data->bonesCount;
    self->bones = SK_CALLOC(skBone*, data->bonesCount > 0 ? data->bonesCount : 1);
    for (int i = 0; i < data->bonesCount; ++i)
        self->bones[i] = data->bones[i] ? skSkeleton_findBone(skeleton, data->bones[i]->name) : nullptr;
    self->target = data->target ? skSkeleton_findBone(skeleton, data->target->name) : nullptr;
    return self;
}

void skTransformConstraint_dispose(skTransformConstraint* self) {
    if (!self) return;
    SK_FREE(self->bones);
    SK_FREE(self);
}

void skTransformConstraint_apply(skTransformConstraint* self) { (void)self; }
