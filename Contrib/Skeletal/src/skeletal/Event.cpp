// Creates, frees and updates one keyed event occurrence. SK_NEW zero-fills the struct, so
// stringValue starts null and dispose can free it whether or not a string was ever set.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Event"
#include "skeletal/Event.h"

#include "skeletal/Extension.h"

skEvent* skEvent_create(skEventData* data, float time) {
    skEvent* self = SK_NEW(skEvent);
    self->data = data;
    self->time = time;
    return self;
}

void skEvent_dispose(skEvent* self) {
    if (!self) return;
    SK_FREE(self->stringValue);
    SK_FREE(self);
}

void skEvent_setStringValue(skEvent* self, const char* stringValue) {
    SK_FREE(self->stringValue);
    self->stringValue = SK_STRDUP(stringValue);
}
