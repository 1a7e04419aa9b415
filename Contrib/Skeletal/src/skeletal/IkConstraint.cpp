#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\IkConstraint"
#include "skeletal/IkConstraint.h"

#include <cmath>

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"

skIkConstraint* skIkConstraint_create(skIkConstraintData* data, const skSkeleton* skeleton) {
    skIkConstraint* self = SK_NEW(skIkConstraint);
    self->data = data;
    self->bendDirection = data->bendDirection;
    self->mix = data->mix;
    self->bonesCount = data->bonesCount;
    self->bones = SK_CALLOC(skBone*, data->bonesCount > 0 ? data->bonesCount : 1);
    for (int i = 0; i < data->bonesCount; ++i)
        self->bones[i] = data->bones[i] ? skSkeleton_findBone(skeleton, data->bones[i]->name) : nullptr;
    self->target = data->target ? skSkeleton_findBone(skeleton, data->target->name) : nullptr;
    return self;
}

void skIkConstraint_dispose(skIkConstraint* self) {
    if (!self) return;
    SK_FREE(self->bones);
    SK_FREE(self);
}

void skIkConstraint_apply(skIkConstraint* self) { (void)self; }

void skIkConstraint_apply1(skBone* bone, float targetX, float targetY, float alpha) {
    (void)bone; (void)targetX; (void)targetY; (void)alpha;
}

void skIkConstraint_apply2(skBone* parent, skBone* child, float targetX, float targetY, int bendDirection,
                           float alpha) {
    (void)parent; (void)child; (void)targetX; (void)targetY; (void)bendDirection; (void)alpha;
}
