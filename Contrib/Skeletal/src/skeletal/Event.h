// One keyed occurrence of an event; owned by the event timeline that holds it.
#pragma once

struct skEventData;

struct skEvent {
    struct skEventData* data; // not owned
    float time;               // seconds within the animation
    int intValue;
    float floatValue;
    char* stringValue; // owned, or null
};
typedef struct skEvent skEvent;

// Values start at 0 / null; the reader fills them (defaulting to the data's values).
skEvent* skEvent_create(struct skEventData* data, float time);
void skEvent_dispose(skEvent* self);
// Frees the old text and stores a copy; null clears it.
void skEvent_setStringValue(skEvent* self, const char* stringValue);
