// Setup values of a named event.
#pragma once

struct skEventData {
    char* name;
    int intValue;
    float floatValue;
    char* stringValue; // owned, or null
};
typedef struct skEventData skEventData;

skEventData* skEventData_create(const char* name);
void skEventData_dispose(skEventData* self);
// Frees the old text and stores a copy; null clears it.
void skEventData_setStringValue(skEventData* self, const char* stringValue);
