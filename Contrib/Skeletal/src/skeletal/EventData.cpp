// Creates and frees an event's setup record. The name and string value are owned copies made by
// SK_STRDUP, and the zero-filled struct starts with both numbers at 0 and no string.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\EventData"
#include "skeletal/EventData.h"

#include "skeletal/Extension.h"

skEventData* skEventData_create(const char* name) {
    skEventData* self = SK_NEW(skEventData);
    self->name = SK_STRDUP(name);
    return self;
}

void skEventData_dispose(skEventData* self) {
    if (!self) return;
    SK_FREE(self->name);
    SK_FREE(self->stringValue);
    SK_FREE(self);
}

void skEventData_setStringValue(skEventData* self, const char* stringValue) {
    SK_FREE(self->stringValue);
    self->stringValue = SK_STRDUP(stringValue);
}
