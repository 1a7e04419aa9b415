// Keeps mix durations in a two-level linked list: one node per animation mixed from, and under it
// one node per animation mixed to, holding the duration. setMix finds or prepends nodes, so each
// pair appears only once and setting a pair again overwrites its duration. getMix walks the same
// lists and falls back to defaultMix. dispose frees the nodes inner lists first. The animations
// and skeleton data are only referenced, never freed.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\AnimationStateData"
#include "skeletal/AnimationStateData.h"

#include "skeletal/Extension.h"
#include "skeletal/SkeletonData.h"

skAnimationStateData* skAnimationStateData_create(skSkeletonData* skeletonData) {
    skAnimationStateData* self = SK_NEW(skAnimationStateData);
    self->skeletonData = skeletonData;
    return self;
}

// A null record is accepted. Each node's next pointer is read before the node is freed, because
// the freed node may not be read.
void skAnimationStateData_dispose(skAnimationStateData* self) {
    if (!self) return;
    skFromEntry* from = self->entries;
    while (from) {
        skToEntry* to = from->toEntries;
        while (to) {
            skToEntry* nextTo = to->next;
            SK_FREE(to);
            to = nextTo;
        }
        skFromEntry* nextFrom = from->next;
        SK_FREE(from);
        from = nextFrom;
    }
    SK_FREE(self);
}

// Animations are matched by pointer. Example: setMix(a, b, 0.2) then setMix(a, b, 0.3) leaves one
// a node holding one b node with 0.3.
void skAnimationStateData_setMix(skAnimationStateData* self, skAnimation* from, skAnimation* to, float duration) {
    skFromEntry* fromEntry = self->entries;
    while (fromEntry && fromEntry->animation != from) fromEntry = fromEntry->next;
    if (!fromEntry) {
        fromEntry = SK_NEW(skFromEntry);
        fromEntry->animation = from;
        // New from nodes go to the head. Because each animation gets at most one from node, the
        // order does not change any lookup result.
        fromEntry->next = self->entries;
        self->entries = fromEntry;
    }
    skToEntry* toEntry = fromEntry->toEntries;
    while (toEntry && toEntry->animation != to) toEntry = toEntry->next;
    if (!toEntry) {
        toEntry = SK_NEW(skToEntry);
        toEntry->animation = to;
        toEntry->next = fromEntry->toEntries;
        fromEntry->toEntries = toEntry;
    }
    // The duration is written for a new pair and for an existing one alike.
    toEntry->duration = duration;
}

void skAnimationStateData_setMixByName(skAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration) {
    // Both names are looked up before anything changes, so an unknown name on either side leaves
    // the table as it was.
    skAnimation* from = skSkeletonData_findAnimation(self->skeletonData, fromName);
    skAnimation* to = skSkeletonData_findAnimation(self->skeletonData, toName);
    if (from && to) skAnimationStateData_setMix(self, from, to, duration);
}

// setMix keeps a single from node per animation. So once that node's to list has no match, the
// remaining from nodes cannot match either, and the default is returned.
float skAnimationStateData_getMix(const skAnimationStateData* self, const skAnimation* from, const skAnimation* to) {
    for (const skFromEntry* fromEntry = self->entries; fromEntry; fromEntry = fromEntry->next) {
        if (fromEntry->animation != from) continue;
        for (const skToEntry* toEntry = fromEntry->toEntries; toEntry; toEntry = toEntry->next)
            if (toEntry->animation == to) return toEntry->duration;
    }
    return self->defaultMix;
}
