// Plays animations on numbered tracks of a skeleton: per track a current entry, a queue of entries
// that follow it and a chain of entries it is mixing out from. update advances times, apply
// writes the blended pose; start, interrupt, end, complete, dispose and user events reach the
// listeners after the state has finished changing.
#pragma once

#include "skeletal/Animation.h"
#include "skeletal/AnimationStateData.h"
#include "skeletal/Array.h"

struct skEvent;
struct skSkeleton;

typedef enum {
    SP_ANIMATION_START = 0,
    SP_ANIMATION_INTERRUPT = 1,
    SP_ANIMATION_END = 2,
    SP_ANIMATION_COMPLETE = 3,
    SP_ANIMATION_DISPOSE = 4,
    SP_ANIMATION_EVENT = 5
} skEventType;

typedef struct skAnimationState skAnimationState;
typedef struct skTrackEntry skTrackEntry;

// event is null except for SP_ANIMATION_EVENT. After SP_ANIMATION_DISPOSE the entry is freed.
typedef void (*skAnimationStateListener)(skAnimationState* state, skEventType type, skTrackEntry* entry,
                                         struct skEvent* event);

SK_ARRAY_DECLARE(skTrackEntryArray, skTrackEntry*)

struct skTrackEntry {
    skAnimation* animation;  // not owned
    skTrackEntry* next;      // queued entry
    skTrackEntry* mixingFrom;
    skAnimationStateListener listener;
    int trackIndex;
    int loop;
    float eventThreshold, attachmentThreshold, drawOrderThreshold;
    float animationStart, animationEnd, animationLast, nextAnimationLast;
    float delay, trackTime, trackLast, nextTrackLast, trackEnd, timeScale;
    float alpha, mixTime, mixDuration, interruptAlpha, totalAlpha;
    skIntArray* timelineData;            // per timeline: subsequent, first, dip, dip mix
    skTrackEntryArray* timelineDipMix;   // per timeline: the entry a dip mix follows
    float* timelinesRotation;            // two floats per timeline, made on first use
    int timelinesRotationCount;
    void* rendererObject;  // free for the user
    int disposed;          // set once dispose was reported; the entry is freed after the drain
};

// Pending notifications. Items are (type, entry) pairs and (SP_ANIMATION_EVENT, entry, event)
// triples; listeners may queue more while a drain walks it.
union skEventQueueItem {
    int type;
    skTrackEntry* entry;
    struct skEvent* event;
};
typedef union skEventQueueItem skEventQueueItem;

struct skEventQueue {
    skAnimationState* state;
    int objectsCount;
    int objectsCapacity;
    skEventQueueItem* objects;
    int drainDisabled;
    skTrackEntryArray* freed;  // entries whose dispose was reported during the running drain
    skTrackEntry* returning;   // entry a set/add is about to hand back; cleared if freed meanwhile
};
typedef struct skEventQueue skEventQueue;

struct skAnimationState {
    skAnimationStateData* data;  // not owned
    int tracksCount;
    skTrackEntry** tracks;  // owned; null for an empty track
    skAnimationStateListener listener;
    float timeScale;
    skTrackEntryArray* mixingTo;
    void* rendererObject;  // free for the user

    // Internal. The events array grows as needed: an apply may fire any number of events.
    int eventsCount;
    int eventsCapacity;
    struct skEvent** events;
    skEventQueue* queue;
    int* propertyIDs;
    int propertyIDsCount;
    int propertyIDsCapacity;
    int animationsChanged;
};

skAnimationState* skAnimationState_create(skAnimationStateData* data);
// Frees every entry still held (tracks, queued and mixing-from chains, pending notifications)
// without notifying anyone, then the state. Not the data.
void skAnimationState_dispose(skAnimationState* self);

void skAnimationState_update(skAnimationState* self, float delta);
void skAnimationState_apply(skAnimationState* self, struct skSkeleton* skeleton);

void skAnimationState_clearTracks(skAnimationState* self);
void skAnimationState_clearTrack(skAnimationState* self, int trackIndex);

// Both return the new entry; null for a negative track index, a null animation, or when a
// listener had the new entry disposed before the call returned. A delay <= 0 on add starts the
// entry when the previous one ends, minus the mix duration between them.
skTrackEntry* skAnimationState_setAnimation(skAnimationState* self, int trackIndex, skAnimation* animation,
                                            int loop);
skTrackEntry* skAnimationState_setAnimationByName(skAnimationState* self, int trackIndex,
                                                  const char* animationName, int loop);
skTrackEntry* skAnimationState_addAnimation(skAnimationState* self, int trackIndex, skAnimation* animation,
                                            int loop, float delay);
skTrackEntry* skAnimationState_addAnimationByName(skAnimationState* self, int trackIndex,
                                                  const char* animationName, int loop, float delay);

// The current entry of a track, or null.
skTrackEntry* skAnimationState_getCurrent(skAnimationState* self, int trackIndex);

// The shared animation named "<empty>" with no timelines, made by the first state created.
skAnimation* skAnimationState_getEmptyAnimation(void);
// Frees the shared empty animation (at program end; a later state makes it again).
void skAnimationState_disposeStatics(void);

// The entry's animation time: wrapped into the animation when looping, clamped at its end
// otherwise.
float skTrackEntry_getAnimationTime(const skTrackEntry* entry);
