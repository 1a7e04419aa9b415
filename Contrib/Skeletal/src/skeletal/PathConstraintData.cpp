// Allocates and frees the setup record of a path constraint. The record owns its copied name and
// its bone array, but not the bone data or the slot data that array and `target` point to.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\PathConstraintData"
#include "skeletal/PathConstraintData.h"

#include "skeletal/Extension.h"

skPathConstraintData* skPathConstraintData_create(const char* name) {
    skPathConstraintData* self = SK_NEW(skPathConstraintData);
    // Keeps a private copy of the name, which dispose frees.
    self->name = SK_STRDUP(name);
    return self;
}

void skPathConstraintData_dispose(skPathConstraintData* self) {
    if (!self) return;
    SK_FREE(self->name);
    // Only the array is freed. The bone data it points to is left alone.
    SK_FREE(self->bones);
    SK_FREE(self);
}
