// Sections: event queue, track entries, update, apply (with mixing-from and the rotation mix),
// timeline data, set/add/clear, create/dispose.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\AnimationState"
#include "skeletal/AnimationState.h"

#include "skeletal/Event.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Generates the growable array of track-entry pointers that backs the freed list, the mixingTo
// stack, each entry's timelineDipMix slots and the gather list in dispose.
SK_ARRAY_IMPLEMENT(skTrackEntryArray, skTrackEntry*)

namespace {

// Timeline data values.
enum { SUBSEQUENT = 0, FIRST = 1, DIP = 2, DIP_MIX = 3 };

// Created on first use and shared by every animation state; skAnimationState_disposeStatics frees
// it and resets the pointer so a later create builds a new one.
skAnimation* emptyAnimation = nullptr;

// Returns 0 for zero and also for NaN, since both comparisons fail; the rotation mix compares
// these signs to detect a change of direction.
inline float signum(float value) { return value < 0 ? -1.0f : (value > 0 ? 1.0f : 0.0f); }

// ---------------------------------------------------------------------------------------------
// Event queue

skEventQueue* eventQueueCreate(skAnimationState* state) {
    skEventQueue* self = SK_NEW(skEventQueue);
    // The back pointer lets queueStart and queueEnd raise the state's animationsChanged flag.
    self->state = state;
    self->objectsCapacity = 16;
    self->objects = SK_CALLOC(skEventQueueItem, self->objectsCapacity);
    self->freed = skTrackEntryArray_create(8);
    return self;
}

// Doubles the capacity until it fits, e.g. 16 slots with newCount 17 gives 32; capacity starts at
// 16 and only grows, so the loop ends.
void eventQueueEnsure(skEventQueue* self, int newCount) {
    if (newCount <= self->objectsCapacity) return;
    int capacity = self->objectsCapacity;
    while (capacity < newCount) capacity *= 2;
    self->objects = SK_REALLOC(self->objects, skEventQueueItem, capacity);
    self->objectsCapacity = capacity;
}

// A queued notification takes consecutive slots: its type, then its entry, then the event for
// SP_ANIMATION_EVENT only; drain and skAnimationState_dispose both read this layout back with
// strides of 2 or 3.
void eventQueueAddType(skEventQueue* self, int type) {
    eventQueueEnsure(self, self->objectsCount + 1);
    self->objects[self->objectsCount++].type = type;
}

void eventQueueAddEntry(skEventQueue* self, skTrackEntry* entry) {
    eventQueueEnsure(self, self->objectsCount + 1);
    self->objects[self->objectsCount++].entry = entry;
}

void eventQueueAddEvent(skEventQueue* self, skEvent* event) {
    eventQueueEnsure(self, self->objectsCount + 1);
    self->objects[self->objectsCount++].event = event;
}

void queueStart(skEventQueue* self, skTrackEntry* entry) {
    eventQueueAddType(self, SP_ANIMATION_START);
    eventQueueAddEntry(self, entry);
    // A start changes which animations key which properties, so the next apply must rebuild the
    // timeline data.
    self->state->animationsChanged = 1;
}

void queueInterrupt(skEventQueue* self, skTrackEntry* entry) {
    eventQueueAddType(self, SP_ANIMATION_INTERRUPT);
    eventQueueAddEntry(self, entry);
}

void queueEnd(skEventQueue* self, skTrackEntry* entry) {
    eventQueueAddType(self, SP_ANIMATION_END);
    eventQueueAddEntry(self, entry);
    // An end also changes the mixing chains, so it raises the same rebuild flag as a start.
    self->state->animationsChanged = 1;
}

void queueDispose(skEventQueue* self, skTrackEntry* entry) {
    eventQueueAddType(self, SP_ANIMATION_DISPOSE);
    eventQueueAddEntry(self, entry);
}

void queueComplete(skEventQueue* self, skTrackEntry* entry) {
    eventQueueAddType(self, SP_ANIMATION_COMPLETE);
    eventQueueAddEntry(self, entry);
}

void queueEvent(skEventQueue* self, skTrackEntry* entry, skEvent* event) {
    eventQueueAddType(self, SP_ANIMATION_EVENT);
    eventQueueAddEntry(self, entry);
    eventQueueAddEvent(self, event);
}

// Frees the arrays the entry owns and then the entry itself, without calling any listener.
void trackEntryFree(skTrackEntry* entry) {
    skIntArray_dispose(entry->timelineData);
    skTrackEntryArray_dispose(entry->timelineDipMix);
    SK_FREE(entry->timelinesRotation);
    SK_FREE(entry);
}

// The entry's own listener runs before the state-wide one for each notification.
void notify(skAnimationState* state, skEventType type, skTrackEntry* entry, skEvent* event) {
    if (entry->listener) entry->listener(state, type, entry, event);
    if (state->listener) state->listener(state, type, entry, event);
}

// Listeners may set, add or clear while we walk: the items they queue are appended and handled in
// this same walk, so the storage is re-read by index on every step. An entry is reported disposed
// once; anything queued for it afterwards is dropped, and it is freed when the walk is over.
void drain(skEventQueue* self) {
    // A drain started from inside a listener returns at once; the outer walk still reaches the
    // items that listener appended.
    if (self->drainDisabled) return;
    self->drainDisabled = 1;
    skAnimationState* state = self->state;
    int i = 0;
    while (i < self->objectsCount) {
        int type = self->objects[i].type;
        skTrackEntry* entry = self->objects[i + 1].entry;
        skEvent* event = nullptr;
        i += 2;
        // The event slot is consumed before the disposed check, so the index stays aligned with
        // the slot layout even when the item is skipped.
        if (type == SP_ANIMATION_EVENT) event = self->objects[i++].event;
        if (entry->disposed) continue;
        switch (type) {
        case SP_ANIMATION_START:
        case SP_ANIMATION_INTERRUPT:
        case SP_ANIMATION_COMPLETE:
            notify(state, (skEventType)type, entry, nullptr);
            break;
        case SP_ANIMATION_END:
            notify(state, SP_ANIMATION_END, entry, nullptr);
            // An end is always followed by a dispose notification for the same entry, so each
            // entry ends up on the freed list once.
            [[fallthrough]];
        case SP_ANIMATION_DISPOSE:
            entry->disposed = 1;
            notify(state, SP_ANIMATION_DISPOSE, entry, nullptr);
            // Freeing waits until the walk is over, because later items may still point at this
            // entry and are dropped by reading its disposed flag.
            skTrackEntryArray_add(self->freed, entry);
            break;
        case SP_ANIMATION_EVENT:
            notify(state, SP_ANIMATION_EVENT, entry, event);
            break;
        default:
            break;
        }
    }
    // Every item has been handled, so the storage is reused from the start by the next round of
    // queueing.
    self->objectsCount = 0;
    for (int k = 0; k < self->freed->size; ++k) {
        skTrackEntry* entry = self->freed->items[k];
        // Clearing returning here is how drainReturning learns that its entry was freed during the
        // walk.
        if (entry == self->returning) self->returning = nullptr;
        trackEntryFree(entry);
    }
    skTrackEntryArray_clear(self->freed);
    self->drainDisabled = 0;
}

// Drains and returns `entry`, or null when a listener had it disposed (and so freed) meanwhile.
skTrackEntry* drainReturning(skEventQueue* self, skTrackEntry* entry) {
    // The previous returning entry is saved and restored, so a listener that calls setAnimation or
    // addAnimation inside a drain does not lose the outer call's entry.
    skTrackEntry* outer = self->returning;
    self->returning = entry;
    drain(self);
    entry = self->returning;
    self->returning = outer;
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Track entries

skTrackEntry* trackEntryCreate(skAnimationState* state, int trackIndex, skAnimation* animation, int loop,
                               skTrackEntry* last) {
    skTrackEntry* entry = SK_NEW(skTrackEntry);
    entry->animation = animation;
    entry->trackIndex = trackIndex;
    entry->loop = loop;
    entry->animationStart = 0;
    // By default the whole animation plays, from time 0 to its duration.
    entry->animationEnd = animation->duration;
    // The -1 values mark an entry that has never been applied; setAnimation tests nextTrackLast
    // against -1 to replace such an entry instead of mixing from it.
    entry->animationLast = -1;
    entry->nextAnimationLast = -1;
    entry->delay = 0;
    entry->trackTime = 0;
    entry->trackLast = -1;
    entry->nextTrackLast = -1;
    // 2^31 seconds leaves the track end practically unbounded unless the caller sets one.
    entry->trackEnd = 2147483648.0f;
    entry->timeScale = 1;
    entry->alpha = 1;
    entry->interruptAlpha = 1;
    // The mix length is looked up for the previous entry's animation going to this one; an entry
    // with no predecessor gets 0.
    entry->mixDuration = last ? skAnimationStateData_getMix(state->data, last->animation, animation) : 0;
    entry->timelineData = skIntArray_create(16);
    entry->timelineDipMix = skTrackEntryArray_create(16);
    return entry;
}

// Queues a dispose for every entry waiting behind entry and unlinks the whole chain; drain frees
// those entries later.
void disposeNext(skAnimationState* state, skTrackEntry* entry) {
    skTrackEntry* next = entry->next;
    while (next) {
        queueDispose(state->queue, next);
        next = next->next;
    }
    entry->next = nullptr;
}

// Returns the entry already on the track, or null after growing the array to exactly index + 1
// slots filled with null; e.g. with 2 tracks, index 4 adds null slots 2, 3 and 4 and makes the
// count 5.
skTrackEntry* expandToIndex(skAnimationState* state, int index) {
    if (index < state->tracksCount) return state->tracks[index];
    state->tracks = SK_REALLOC(state->tracks, skTrackEntry*, index + 1);
    for (int i = state->tracksCount; i <= index; ++i) state->tracks[i] = nullptr;
    state->tracksCount = index + 1;
    return nullptr;
}

void setCurrent(skAnimationState* state, int index, skTrackEntry* current, int interrupt) {
    skTrackEntry* from = expandToIndex(state, index);
    state->tracks[index] = current;
    if (from) {
        if (interrupt) queueInterrupt(state->queue, from);
        // The replaced entry keeps playing underneath and fades out as the new entry's mixTime
        // rises from 0.
        current->mixingFrom = from;
        current->mixTime = 0;
        // If the replaced entry was itself still mixing in, its progress scales the new entry's
        // interruptAlpha; e.g. mixTime 0.1 of a 0.4 mix gives a factor of 0.25.
        if (from->mixingFrom && from->mixDuration > 0)
            current->interruptAlpha *= std::min(1.0f, from->mixTime / from->mixDuration);
        from->timelinesRotationCount = 0;  // its rotation memory restarts as it mixes out
    }
    queueStart(state->queue, current);
}

// ---------------------------------------------------------------------------------------------
// Update

bool updateMixingFrom(skAnimationState* state, skTrackEntry* to, float delta) {
    // Walks the chain oldest-first. Returns false while this level's mix is still running.
    // Otherwise it returns what the deeper levels returned, and skAnimationState_update then ends
    // and unlinks the whole chain.
    skTrackEntry* from = to->mixingFrom;
    if (!from) return true;
    bool finished = updateMixingFrom(state, from, delta);
    // Requiring mixTime > 0 makes the mix run for at least one update; a zero timeScale would
    // never advance mixTime, so that case counts as done.
    if (to->mixTime > 0 && (to->mixTime >= to->mixDuration || to->timeScale == 0)) {
        // Unlink only once it was applied with nothing left to show.
        if (from->totalAlpha == 0) {
            to->mixingFrom = from->mixingFrom;
            to->interruptAlpha = from->interruptAlpha;
            queueEnd(state->queue, from);
        }
        return finished;
    }
    // The outgoing entry keeps playing: its last times move to what the previous apply recorded,
    // and its track time advances at its own timeScale while mixTime advances at the incoming
    // entry's timeScale.
    from->animationLast = from->nextAnimationLast;
    from->trackLast = from->nextTrackLast;
    from->trackTime += delta * from->timeScale;
    to->mixTime += delta * to->timeScale;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Apply

void ensureEventsCapacity(skAnimationState* state, int needed) {
    // Grows to the larger of the need and double the capacity; e.g. 128 slots with 140 needed
    // gives 256.
    if (needed <= state->eventsCapacity) return;
    int capacity = std::max(needed, state->eventsCapacity * 2);
    state->events = SK_REALLOC(state->events, skEvent*, capacity);
    state->eventsCapacity = capacity;
}

// Keeps two floats per timeline, the running total and the last difference. It reallocates only
// when the count is 0, which happens for a new entry or after setCurrent resets it as the entry
// begins mixing out.
void ensureRotationMemory(skTrackEntry* entry, int timelinesCount) {
    int needed = timelinesCount << 1;
    if (entry->timelinesRotationCount == 0) {
        SK_FREE(entry->timelinesRotation);
        entry->timelinesRotation = SK_CALLOC(float, needed > 0 ? needed : 1);
        entry->timelinesRotationCount = needed;
    }
}

void applyRotateTimeline(const skTimeline* timeline, skSkeleton* skeleton, float time, float alpha,
                         skMixPose pose, float* timelinesRotation, int i, bool firstFrame) {
    // On the first frame the stored running total is reset, so no earlier turn count carries into
    // this mix.
    if (firstFrame) timelinesRotation[i] = 0;
    // At full weight no blending direction is needed, so the generic timeline apply sets the
    // rotation directly.
    if (alpha == 1) {
        skTimeline_apply(timeline, skeleton, 0, time, nullptr, nullptr, 1, pose, SP_MIX_DIRECTION_IN);
        return;
    }
    const skRotateTimeline* rotate = (const skRotateTimeline*)timeline;
    const float* frames = rotate->frames;
    const int framesCount = rotate->framesCount;
    skBone* bone = skeleton->bones[rotate->boneIndex];
    const float setup = bone->data->rotation;
    // Before the first key, only the setup pose writes the bone, putting it back to its setup
    // rotation; otherwise the bone is left unchanged.
    if (time < frames[0]) {
        if (pose == SP_MIX_POSE_SETUP) bone->rotation = setup;
        return;
    }
    float r2;
    // Past the last key, the last key's rotation is added to the setup rotation.
    if (time >= frames[framesCount - SK_ROTATE_ENTRIES]) {
        r2 = setup + frames[framesCount - 1];
    } else {
        // The search result points at the key after time, with frame-1 the previous key's rotation
        // and frame-2 its time. The percent measures progress from that previous key; e.g. keys at
        // 0 and 1 with time 0.25 give 1 - (-0.75)/(-1) = 0.25.
        int frame = binarySearch(frames, framesCount, time, SK_ROTATE_ENTRIES);
        float previous = frames[frame - 1];
        float frameTime = frames[frame];
        float percent = skCurveTimeline_getCurvePercent(&rotate->super, (frame >> 1) - 1,
                                                        1 - (time - frameTime) / (frames[frame - 2] - frameTime));
        // The gap between the two keys is wrapped so the interpolation takes the short way, and
        // the result is wrapped again after setup is added.
        r2 = previous + skWrapDegrees(frames[frame + 1] - previous) * percent;
        r2 = skWrapDegrees(r2 + setup);
    }

    // Mix from the current or setup rotation toward r2, remembering which way round the mix went
    // so it does not flip to the short way when the target crosses 180 degrees mid-mix.
    float r1 = pose == SP_MIX_POSE_SETUP ? setup : bone->rotation;
    float total;
    float diff = r2 - r1;
    // When the target equals the source, the stored total is reused, so a held rotation keeps its
    // direction.
    if (diff == 0) {
        total = timelinesRotation[i];
    } else {
        diff = skWrapDegrees(diff);
        float lastTotal, lastDiff;
        if (firstFrame) {
            lastTotal = 0;
            lastDiff = diff;
        } else {
            lastTotal = timelinesRotation[i];
            lastDiff = timelinesRotation[i + 1];
        }
        bool current = diff > 0;
        bool dir = lastTotal >= 0;
        // A sign change with the last difference within 90 degrees means the target really moved
        // past the source rather than wrapping across 180. The current direction is then adopted,
        // and a total already beyond half a turn gains a full turn.
        if (signum(lastDiff) != signum(diff) && std::fabs(lastDiff) <= 90) {
            if (std::fabs(lastTotal) > 180) lastTotal += 360 * signum(lastTotal);
            dir = current;
        }
        // Keeps the whole turns already made and adds the new difference; e.g. a lastTotal of 370
        // and a diff of 20 give 20 + 360 = 380.
        total = diff + lastTotal - std::fmod(lastTotal, 360.0f);
        // This keeps the long way round. E.g. lastTotal 170 and lastDiff 170 with a new diff of
        // -170 keep dir positive, so the total becomes -170 + 170 - 170 + 360 = 190 instead of
        // snapping back.
        if (dir != current) total += 360 * signum(lastTotal);
        timelinesRotation[i] = total;
    }
    // The difference is stored even when unchanged, so the next frame compares signs against it.
    timelinesRotation[i + 1] = diff;
    // The bone moves from r1 by the weighted total, so a total beyond 180 sweeps past the short
    // way.
    r1 += total * alpha;
    bone->rotation = skWrapDegrees(r1);
}

// Events collected while applying are queued in two passes around the completion check. Those
// before the first event whose time is below the wrapped last track time are queued before the
// complete notification, and the rest after it.
void queueEvents(skAnimationState* state, skTrackEntry* entry, float animationTime) {
    const float animationStart = entry->animationStart, animationEnd = entry->animationEnd;
    const float duration = animationEnd - animationStart;
    // A zero duration gives NaN here, so a zero-length loop never completes.
    const float trackLastWrapped = std::fmod(entry->trackLast, duration);
    skEvent** events = state->events;
    const int n = state->eventsCount;
    int i = 0;
    for (; i < n; ++i) {
        skEvent* event = events[i];
        if (event->time < trackLastWrapped) break;
        // In the second pass, events earlier than animationStart are skipped instead.
        if (event->time > animationEnd) continue;  // past the end of a trimmed animation
        queueEvent(state->queue, entry, event);
    }
    bool complete;
    if (entry->loop)
        complete = trackLastWrapped > std::fmod(entry->trackTime, duration);
    else
        complete = animationTime >= animationEnd && entry->animationLast < animationEnd;
    if (complete) queueComplete(state->queue, entry);
    for (; i < n; ++i) {
        skEvent* event = events[i];
        if (event->time < animationStart) continue;
        queueEvent(state->queue, entry, event);
    }
}

// Applies the outgoing chain oldest-first, so newer entries write over older ones. Returns this
// level's mix fraction, which the caller multiplies into the incoming entry's weight.
float applyMixingFrom(skAnimationState* state, skTrackEntry* to, skSkeleton* skeleton, skMixPose currentPose) {
    skTrackEntry* from = to->mixingFrom;
    if (from->mixingFrom) applyMixingFrom(state, from, skeleton, currentPose);

    // E.g. mixTime 0.15 of a 0.3 mix gives 0.5; a zero-length mix counts as finished, giving 1.
    float mix = to->mixDuration == 0 ? 1.0f : std::min(1.0f, to->mixTime / to->mixDuration);
    const skAnimation* animation = from->animation;
    ensureEventsCapacity(state, state->eventsCount + skAnimation_getMaxFiredEvents(animation));
    // The outgoing entry only contributes events, attachment changes and draw-order changes while
    // the mix is below its own thresholds.
    skEvent** events = mix < from->eventThreshold ? state->events : nullptr;
    const bool attachments = mix < from->attachmentThreshold;
    const bool drawOrder = mix < from->drawOrderThreshold;
    const float animationLast = from->animationLast;
    const float animationTime = skTrackEntry_getAnimationTime(from);
    const int timelinesCount = animation->timelinesCount;
    skTimeline** timelines = animation->timelines;
    const int* timelineData = from->timelineData->items;
    skTrackEntry** timelineDipMix = from->timelineDipMix->items;

    // A reset or never-allocated rotation memory marks the first frame of this entry's mix-out.
    const bool firstFrame = from->timelinesRotationCount == 0;
    ensureRotationMemory(from, timelinesCount);
    float* timelinesRotation = from->timelinesRotation;

    // alphaDip is full strength for timelines held while the next entry takes over; alphaMix fades
    // out with the mix, e.g. alpha 1, interruptAlpha 1 and mix 0.25 give 0.75.
    const float alphaDip = from->alpha * to->interruptAlpha;
    const float alphaMix = alphaDip * (1 - mix);
    // The sum of the weights applied this frame decides in updateMixingFrom whether the entry can
    // be unlinked; at 0 it no longer shows anything.
    from->totalAlpha = 0;
    for (int i = 0; i < timelinesCount; ++i) {
        const skTimeline* timeline = timelines[i];
        skMixPose pose;
        float alpha;
        switch (timelineData[i]) {
        case SUBSEQUENT:
            // Timelines for properties already keyed elsewhere blend on the current pose, and
            // attachment and draw-order changes stop once past their thresholds.
            if (!attachments && timeline->type == SP_TIMELINE_ATTACHMENT) continue;
            if (!drawOrder && timeline->type == SP_TIMELINE_DRAWORDER) continue;
            pose = currentPose;
            alpha = alphaMix;
            break;
        case FIRST:
            pose = SP_MIX_POSE_SETUP;
            alpha = alphaMix;
            break;
        // The next entry keys the same property, so this one holds at full weight underneath
        // instead of fading, and is then overwritten.
        case DIP:
            pose = SP_MIX_POSE_SETUP;
            alpha = alphaDip;
            break;
        default: {
            pose = SP_MIX_POSE_SETUP;
            const skTrackEntry* dipMix = timelineDipMix[i];
            // Fades with the progress of the entry above, which setTimelineData only records when
            // its mixDuration is above 0. E.g. its mixTime 0.2 of 0.8 gives alphaDip * 0.75, and
            // the weight is clamped at 0 once that mix is over.
            alpha = alphaDip * std::max(0.0f, 1 - dipMix->mixTime / dipMix->mixDuration);
            break;
        }
        }
        from->totalAlpha += alpha;
        // Rotation pairs sit at index i << 1 in the rotation memory.
        if (timeline->type == SP_TIMELINE_ROTATE)
            applyRotateTimeline(timeline, skeleton, animationTime, alpha, pose, timelinesRotation, i << 1,
                                firstFrame);
        else
            skTimeline_apply(timeline, skeleton, animationLast, animationTime, events, &state->eventsCount, alpha,
                             pose, SP_MIX_DIRECTION_OUT);
    }

    // Events fired while mixing out are only reported when there is a mix duration; the collected
    // list is then emptied either way.
    if (to->mixDuration > 0) queueEvents(state, from, animationTime);
    state->eventsCount = 0;
    // Records where this apply reached, so the next update can advance the last times from it.
    from->nextAnimationLast = animationTime;
    from->nextTrackLast = from->trackTime;
    return mix;
}

// ---------------------------------------------------------------------------------------------
// Timeline data: which entry of a mixing chain first keys each property and how it fades.

bool addPropertyID(skAnimationState* state, int id) {
    for (int i = 0; i < state->propertyIDsCount; ++i)
        if (state->propertyIDs[i] == id) return false;
    if (state->propertyIDsCount == state->propertyIDsCapacity) {
        int capacity = (state->propertyIDsCount + 1) * 2;
        state->propertyIDs = SK_REALLOC(state->propertyIDs, int, capacity);
        state->propertyIDsCapacity = capacity;
    }
    state->propertyIDs[state->propertyIDsCount++] = id;
    return true;
}

// True when any timeline of the entry's animation keys the given property ID.
bool hasTimeline(const skTrackEntry* entry, int id) {
    const skAnimation* animation = entry->animation;
    for (int i = 0; i < animation->timelinesCount; ++i)
        if (skTimeline_getPropertyId(animation->timelines[i]) == id) return true;
    return false;
}

// Recurses to the oldest entry of the chain first, so older entries claim property IDs before
// newer ones. Properties an entry keys that were already claimed, by an older entry or an earlier
// track, become SUBSEQUENT.
void setTimelineData(skAnimationState* state, skTrackEntry* entry, skTrackEntry* to) {
    skTrackEntryArray* mixingTo = state->mixingTo;
    // While recursing, mixingTo holds every entry above the one being processed. After the pop,
    // its top is the entry that `to` is mixing into, if any.
    if (to) skTrackEntryArray_add(mixingTo, to);
    if (entry->mixingFrom) setTimelineData(state, entry->mixingFrom, entry);
    if (to) skTrackEntryArray_pop(mixingTo);

    const skAnimation* animation = entry->animation;
    const int timelinesCount = animation->timelinesCount;
    int* timelineData = skIntArray_setSize(entry->timelineData, timelinesCount)->items;
    skTrackEntry** timelineDipMix = skTrackEntryArray_setSize(entry->timelineDipMix, timelinesCount)->items;
    for (int i = 0; i < timelinesCount; ++i) {
        int id = skTimeline_getPropertyId(animation->timelines[i]);
        timelineDipMix[i] = nullptr;
        if (!addPropertyID(state, id)) {
            timelineData[i] = SUBSEQUENT;
        } else if (!to || !hasTimeline(to, id)) {
            timelineData[i] = FIRST;
        } else if (mixingTo->size == 0) {
            timelineData[i] = DIP;
        } else {
            // The decision depends on whether the entry beyond `to` keys the property too, and
            // whether it is still mixing over a positive duration.
            skTrackEntry* above = mixingTo->items[mixingTo->size - 1];
            if (hasTimeline(above, id)) {
                timelineData[i] = DIP;
            } else if (above->mixDuration > 0) {
                timelineData[i] = DIP_MIX;
                timelineDipMix[i] = above;
            } else {
                timelineData[i] = DIP;
            }
        }
    }
}

// Clears the flag and the claimed IDs, then rebuilds each track in index order, so lower tracks
// claim properties first.
void animationsChanged(skAnimationState* state) {
    state->animationsChanged = 0;
    state->propertyIDsCount = 0;
    for (int i = 0; i < state->tracksCount; ++i)
        if (state->tracks[i]) setTimelineData(state, state->tracks[i], nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public operations

float skTrackEntry_getAnimationTime(const skTrackEntry* entry) {
    // E.g. start 0.5, end 2.5 and trackTime 5.3 give fmod(5.3, 2) + 0.5 = 1.8; a zero-length loop
    // stays at its start.
    if (entry->loop) {
        float duration = entry->animationEnd - entry->animationStart;
        if (duration == 0) return entry->animationStart;
        return std::fmod(entry->trackTime, duration) + entry->animationStart;
    }
    // A non-looping entry holds at animationEnd once its track time passes it.
    return std::min(entry->trackTime + entry->animationStart, entry->animationEnd);
}

skAnimation* skAnimationState_getEmptyAnimation(void) {
    if (!emptyAnimation) emptyAnimation = skAnimation_create("<empty>", 0);
    return emptyAnimation;
}

void skAnimationState_disposeStatics(void) {
    skAnimation_dispose(emptyAnimation);
    emptyAnimation = nullptr;
}

skAnimationState* skAnimationState_create(skAnimationStateData* data) {
    // Makes sure the shared empty animation exists before any state can be given it.
    skAnimationState_getEmptyAnimation();
    skAnimationState* self = SK_NEW(skAnimationState);
    self->data = data;
    self->timeScale = 1;
    self->mixingTo = skTrackEntryArray_create(16);
    self->eventsCapacity = 128;
    self->events = SK_CALLOC(skEvent*, self->eventsCapacity);
    self->queue = eventQueueCreate(self);
    self->propertyIDsCapacity = 128;
    self->propertyIDs = SK_CALLOC(int, self->propertyIDsCapacity);
    return self;
}

void skAnimationState_dispose(skAnimationState* self) {
    if (!self) return;
    // Gather every entry still held once: the tracks with their queued and mixing-from chains,
    // entries whose end or dispose is still pending, and those a running drain would free.
    skTrackEntryArray* all = skTrackEntryArray_create(16);
    for (int i = 0; i < self->tracksCount; ++i) {
        for (skTrackEntry* entry = self->tracks[i]; entry; entry = entry->next) {
            skTrackEntryArray_add(all, entry);
            for (skTrackEntry* from = entry->mixingFrom; from; from = from->mixingFrom)
                skTrackEntryArray_add(all, from);
        }
    }
    skEventQueue* queue = self->queue;
    for (int i = 0; i < queue->objectsCount;) {
        int type = queue->objects[i].type;
        skTrackEntry* entry = queue->objects[i + 1].entry;
        // Covers entries already unlinked from the tracks whose end or dispose was queued but not
        // yet drained; their notifications are never sent.
        if ((type == SP_ANIMATION_END || type == SP_ANIMATION_DISPOSE) && !entry->disposed)
            skTrackEntryArray_add(all, entry);
        // The stride follows the slot layout: event items take three slots, all others two.
        i += type == SP_ANIMATION_EVENT ? 3 : 2;
    }
    skTrackEntryArray_addAll(all, queue->freed);
    // The same entry can be gathered through several paths, so sorting and removing duplicates
    // frees each pointer once.
    std::sort(all->items, all->items + all->size);
    skTrackEntry** last = std::unique(all->items, all->items + all->size);
    for (skTrackEntry** it = all->items; it != last; ++it) trackEntryFree(*it);
    skTrackEntryArray_dispose(all);

    skTrackEntryArray_dispose(queue->freed);
    SK_FREE(queue->objects);
    SK_FREE(queue);
    SK_FREE(self->tracks);
    SK_FREE(self->events);
    SK_FREE(self->propertyIDs);
    skTrackEntryArray_dispose(self->mixingTo);
    SK_FREE(self);
}

void skAnimationState_update(skAnimationState* self, float delta) {
    // The state's timeScale applies to every track; each entry then adds its own timeScale.
    delta *= self->timeScale;
    for (int i = 0; i < self->tracksCount; ++i) {
        skTrackEntry* current = self->tracks[i];
        if (!current) continue;
        current->animationLast = current->nextAnimationLast;
        current->trackLast = current->nextTrackLast;
        float currentDelta = delta * current->timeScale;

        // Unused delay eats into this frame's time; e.g. delay 0.1 with a currentDelta of 0.25
        // leaves 0.15 to play.
        if (current->delay > 0) {
            current->delay -= currentDelta;
            if (current->delay > 0) continue;
            currentDelta = -current->delay;
            current->delay = 0;
        }

        skTrackEntry* next = current->next;
        if (next) {
            // The queued entry starts once the current one has played past its delay.
            float nextTime = current->trackLast - next->delay;
            if (nextTime >= 0) {
                next->delay = 0;
                next->trackTime = nextTime + delta * next->timeScale;
                current->trackTime += currentDelta;
                setCurrent(self, i, next, 1);
                // Every entry of the new chain, including the one just replaced, gets this frame's
                // time toward its mix.
                for (skTrackEntry* entry = next; entry; entry = entry->mixingFrom) entry->mixTime += currentDelta;
                continue;
            }
        } else if (current->trackLast >= current->trackEnd && !current->mixingFrom) {
            self->tracks[i] = nullptr;
            queueEnd(self->queue, current);
            disposeNext(self, current);
            continue;
        }

        // Once the whole outgoing chain has finished, each entry in it is ended and the chain is
        // unlinked.
        if (current->mixingFrom && updateMixingFrom(self, current, delta)) {
            skTrackEntry* from = current->mixingFrom;
            current->mixingFrom = nullptr;
            while (from) {
                queueEnd(self->queue, from);
                from = from->mixingFrom;
            }
        }
        current->trackTime += currentDelta;
    }
    // Listeners run only after every track has been updated.
    drain(self->queue);
}

void skAnimationState_apply(skAnimationState* self, skSkeleton* skeleton) {
    // Rebuilds the per-timeline mixing data after a start or end, before any track is applied.
    if (self->animationsChanged) animationsChanged(self);

    for (int i = 0; i < self->tracksCount; ++i) {
        skTrackEntry* current = self->tracks[i];
        if (!current || current->delay > 0) continue;
        // Track 0 blends onto the current pose; higher tracks are layered over it.
        const skMixPose currentPose = i == 0 ? SP_MIX_POSE_CURRENT : SP_MIX_POSE_CURRENT_LAYERED;

        float mix = current->alpha;
        if (current->mixingFrom)
            mix *= applyMixingFrom(self, current, skeleton, currentPose);
        else if (current->trackTime >= current->trackEnd && !current->next)
            mix = 0;

        const skAnimation* animation = current->animation;
        const float animationLast = current->animationLast;
        const float animationTime = skTrackEntry_getAnimationTime(current);
        const int timelinesCount = animation->timelinesCount;
        skTimeline** timelines = animation->timelines;
        ensureEventsCapacity(self, self->eventsCount + skAnimation_getMaxFiredEvents(animation));

        // At full weight every timeline applies from the setup pose, without using the timeline
        // data or the rotation memory.
        if (mix == 1) {
            for (int ii = 0; ii < timelinesCount; ++ii)
                skTimeline_apply(timelines[ii], skeleton, animationLast, animationTime, self->events,
                                 &self->eventsCount, 1, SP_MIX_POSE_SETUP, SP_MIX_DIRECTION_IN);
        } else {
            const int* timelineData = current->timelineData->items;
            const bool firstFrame = current->timelinesRotationCount == 0;
            ensureRotationMemory(current, timelinesCount);
            float* timelinesRotation = current->timelinesRotation;
            for (int ii = 0; ii < timelinesCount; ++ii) {
                const skTimeline* timeline = timelines[ii];
                // Properties this entry claimed first apply from the setup pose; properties
                // claimed earlier blend onto the current pose.
                const skMixPose pose = timelineData[ii] >= FIRST ? SP_MIX_POSE_SETUP : currentPose;
                if (timeline->type == SP_TIMELINE_ROTATE)
                    applyRotateTimeline(timeline, skeleton, animationTime, mix, pose, timelinesRotation, ii << 1,
                                        firstFrame);
                else
                    skTimeline_apply(timeline, skeleton, animationLast, animationTime, self->events,
                                     &self->eventsCount, mix, pose, SP_MIX_DIRECTION_IN);
            }
        }
        queueEvents(self, current, animationTime);
        self->eventsCount = 0;
        // These values become the last times at the start of the next update.
        current->nextAnimationLast = animationTime;
        current->nextTrackLast = current->trackTime;
    }
    drain(self->queue);
}

void skAnimationState_clearTrack(skAnimationState* self, int trackIndex) {
    // An index out of range or an empty track is ignored.
    if (trackIndex < 0 || trackIndex >= self->tracksCount) return;
    skTrackEntry* current = self->tracks[trackIndex];
    if (!current) return;
    queueEnd(self->queue, current);
    disposeNext(self, current);
    skTrackEntry* entry = current;
    // Each entry in the mixing chain is ended and unlinked in turn, newest to oldest.
    while (skTrackEntry* from = entry->mixingFrom) {
        queueEnd(self->queue, from);
        entry->mixingFrom = nullptr;
        entry = from;
    }
    self->tracks[trackIndex] = nullptr;
    drain(self->queue);
}

void skAnimationState_clearTracks(skAnimationState* self) {
    // Holding off the drain collects the ends of all tracks into one drain. Restoring the earlier
    // flag means a call made from inside a drain leaves the items to the running walk.
    int oldDrainDisabled = self->queue->drainDisabled;
    self->queue->drainDisabled = 1;
    for (int i = 0; i < self->tracksCount; ++i) skAnimationState_clearTrack(self, i);
    // The track array itself is kept; only the count drops to 0.
    self->tracksCount = 0;
    self->queue->drainDisabled = oldDrainDisabled;
    drain(self->queue);
}

skTrackEntry* skAnimationState_setAnimation(skAnimationState* self, int trackIndex, skAnimation* animation,
                                            int loop) {
    // A negative index or null animation gives null without touching the track.
    if (trackIndex < 0 || !animation) return nullptr;
    int interrupt = 1;
    skTrackEntry* current = expandToIndex(self, trackIndex);
    if (current) {
        if (current->nextTrackLast == -1) {
            // Never applied: replace it outright rather than mixing from it.
            self->tracks[trackIndex] = current->mixingFrom;
            queueInterrupt(self->queue, current);
            queueEnd(self->queue, current);
            disposeNext(self, current);
            current = current->mixingFrom;
            interrupt = 0;
        } else {
            // An entry that has been applied stays as the mix source; only its queued followers
            // are dropped.
            disposeNext(self, current);
        }
    }
    skTrackEntry* entry = trackEntryCreate(self, trackIndex, animation, loop, current);
    setCurrent(self, trackIndex, entry, interrupt);
    // The result is null if a listener disposed the new entry during the drain.
    return drainReturning(self->queue, entry);
}

skTrackEntry* skAnimationState_setAnimationByName(skAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop) {
    // An unknown name gives null.
    skAnimation* animation = skSkeletonData_findAnimation(self->data->skeletonData, animationName);
    return animation ? skAnimationState_setAnimation(self, trackIndex, animation, loop) : nullptr;
}

skTrackEntry* skAnimationState_addAnimation(skAnimationState* self, int trackIndex, skAnimation* animation,
                                            int loop, float delay) {
    if (trackIndex < 0 || !animation) return nullptr;
    // The new entry is appended after the last queued entry, and the mix is looked up from that
    // entry's animation.
    skTrackEntry* last = expandToIndex(self, trackIndex);
    if (last)
        while (last->next) last = last->next;
    skTrackEntry* entry = trackEntryCreate(self, trackIndex, animation, loop, last);
    if (last && delay <= 0) {
        float duration = last->animationEnd - last->animationStart;
        if (duration != 0) {
            // Whole passes already played, plus the one under way; truncated without an int cast.
            float passes = 1 + std::trunc(last->trackTime / duration);
            delay += duration * passes - skAnimationStateData_getMix(self->data, last->animation, animation);
        } else {
            // A zero-length animation gives no period to wait for, so the entry follows at once.
            delay = 0;
        }
    }
    entry->delay = delay;
    // A queued entry is only linked; it gets no start and no drain until update makes it current.
    if (last) {
        last->next = entry;
        return entry;
    }
    // On an empty track, the new entry becomes current immediately and its start is reported.
    setCurrent(self, trackIndex, entry, 1);
    return drainReturning(self->queue, entry);
}

skTrackEntry* skAnimationState_addAnimationByName(skAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay) {
    skAnimation* animation = skSkeletonData_findAnimation(self->data->skeletonData, animationName);
    return animation ? skAnimationState_addAnimation(self, trackIndex, animation, loop, delay) : nullptr;
}

skTrackEntry* skAnimationState_getCurrent(skAnimationState* self, int trackIndex) {
    // Null for an index out of range or an empty track.
    if (trackIndex < 0 || trackIndex >= self->tracksCount) return nullptr;
    return self->tracks[trackIndex];
}
