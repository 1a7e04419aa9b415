// Creates the setup of a transform constraint with a copied name, and frees it together with its
// name and its bones array.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\TransformConstraintData"
#include "skeletal/TransformConstraintData.h"

#include "skeletal/Extension.h"

skTransformConstraintData* skTransformConstraintData_create(const char* name) {
    skTransformConstraintData* self = SK_NEW(skTransformConstraintData);
    self->name = SK_STRDUP(name);
    return self;
}

void skTransformConstraintData_dispose(skTransformConstraintData* self) {
    // Null is ignored. The bone data the array points at is left alone.
    if (!self) return;
    SK_FREE(self->name);
    SK_FREE(self->bones);
    SK_FREE(self);
}
