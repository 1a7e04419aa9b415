// Mix durations between pairs of animations, with a default for pairs not listed.
#pragma once

struct skSkeletonData;
struct skAnimation;

struct skToEntry {
    struct skAnimation* animation;  // the animation mixed to (not owned)
    float duration;                 // seconds
    struct skToEntry* next;
};
typedef struct skToEntry skToEntry;

struct skFromEntry {
    struct skAnimation* animation;  // the animation mixed from (not owned)
    skToEntry* toEntries;
    struct skFromEntry* next;
};
typedef struct skFromEntry skFromEntry;

struct skAnimationStateData {
    struct skSkeletonData* skeletonData;  // not owned
    float defaultMix;                     // seconds
    skFromEntry* entries;                 // new entries go to the head
};
typedef struct skAnimationStateData skAnimationStateData;

// Default mix 0.
skAnimationStateData* skAnimationStateData_create(struct skSkeletonData* skeletonData);
// Frees the mix entries and the record, not the skeleton data.
void skAnimationStateData_dispose(skAnimationStateData* self);

void skAnimationStateData_setMix(skAnimationStateData* self, struct skAnimation* from, struct skAnimation* to,
                                 float duration);
// Looks both animations up by name; does nothing when either is missing.
void skAnimationStateData_setMixByName(skAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration);
// The duration set for the pair, else the default mix.
float skAnimationStateData_getMix(const skAnimationStateData* self, const struct skAnimation* from,
                                  const struct skAnimation* to);
