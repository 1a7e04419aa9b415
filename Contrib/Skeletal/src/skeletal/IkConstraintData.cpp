// Creates and frees IK constraint setup. The bones array starts null and is freed here with the
// name, while the bone data it points to and the target are not freed here.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\IkConstraintData"
#include "skeletal/IkConstraintData.h"

#include "skeletal/Extension.h"

skIkConstraintData* skIkConstraintData_create(const char* name) {
    skIkConstraintData* self = SK_NEW(skIkConstraintData);
    self->name = SK_STRDUP(name);
    self->bendDirection = 1;
    self->mix = 1;
    return self;
}

void skIkConstraintData_dispose(skIkConstraintData* self) {
    if (!self) return;
    SK_FREE(self->name);
    SK_FREE(self->bones);
    SK_FREE(self);
}
