// Animations and their timelines: each timeline keys one property of a bone, slot or
// constraint at a series of key times and writes it into a skeleton, blended by alpha.
//
// Sections: animation record, timeline base and kinds, curves, frame search helpers.
#pragma once

struct skSkeleton;
struct skEvent;
struct skVertexAttachment;
struct skTimeline;

// ---------------------------------------------------------------------------------------------
// Animation

struct skAnimation {
    char* name;
    float duration;  // seconds; set by the reader
    int timelinesCount;
    skTimeline** timelines;  // owned; slots start empty
};

enum skMixPose {
    SP_MIX_POSE_SETUP = 0,
    SP_MIX_POSE_CURRENT = 1,
    SP_MIX_POSE_CURRENT_LAYERED = 2
};

enum skMixDirection {
    SP_MIX_DIRECTION_IN = 0,
    SP_MIX_DIRECTION_OUT = 1
};

skAnimation* skAnimation_create(const char* name, int timelinesCount);
// Frees the timelines (and the events they own), the name and the record.
void skAnimation_dispose(skAnimation* self);
const char* skAnimation_getName(const skAnimation* self);

// Applies every timeline at `time`; when `loop` is set and the duration is not zero both times
// wrap into the animation. `events` may be null; otherwise it must have room for
// *eventsCount + skAnimation_getMaxFiredEvents(self) pointers.
void skAnimation_apply(const skAnimation* self, skSkeleton* skeleton, float lastTime, float time, int loop,
                       skEvent** events, int* eventsCount, float alpha, skMixPose pose,
                       skMixDirection direction);

// Upper bound on the events one apply of this animation can collect (the key count of its event
// timelines): a looped range visits each key at most once.
int skAnimation_getMaxFiredEvents(const skAnimation* self);

// ---------------------------------------------------------------------------------------------
// Timeline base

enum skTimelineType {
    SP_TIMELINE_ROTATE = 0,
    SP_TIMELINE_TRANSLATE = 1,
    SP_TIMELINE_SCALE = 2,
    SP_TIMELINE_SHEAR = 3,
    SP_TIMELINE_ATTACHMENT = 4,
    SP_TIMELINE_COLOR = 5,
    SP_TIMELINE_DEFORM = 6,
    SP_TIMELINE_EVENT = 7,
    SP_TIMELINE_DRAWORDER = 8,
    SP_TIMELINE_IKCONSTRAINT = 9,
    SP_TIMELINE_TRANSFORMCONSTRAINT = 10,
    SP_TIMELINE_PATHCONSTRAINTPOSITION = 11,
    SP_TIMELINE_PATHCONSTRAINTSPACING = 12,
    SP_TIMELINE_PATHCONSTRAINTMIX = 13,
    SP_TIMELINE_TWOCOLOR = 14
};

struct skTimelineOps {
    void (*apply)(const skTimeline* self, skSkeleton* skeleton, float lastTime, float time, skEvent** firedEvents,
                  int* eventsCount, float alpha, skMixPose pose, skMixDirection direction);
    int (*getPropertyId)(const skTimeline* self);
    void (*dispose)(skTimeline* self);
};

struct skTimeline {
    skTimelineType type;
    const skTimelineOps* vtable;  // one shared table per kind
};

// `firedEvents` may be null; an event timeline appends at most its key count of events.
void skTimeline_apply(const skTimeline* self, skSkeleton* skeleton, float lastTime, float time,
                      skEvent** firedEvents, int* eventsCount, float alpha, skMixPose pose,
                      skMixDirection direction);
int skTimeline_getPropertyId(const skTimeline* self);
void skTimeline_dispose(skTimeline* self);

// ---------------------------------------------------------------------------------------------
// Curves: 19 floats per interval between two keys; float 0 is the type, then nine (x, y) points.

enum { SP_CURVE_LINEAR = 0, SP_CURVE_STEPPED = 1, SP_CURVE_BEZIER = 2 };
enum { SK_CURVE_BEZIER_SIZE = 19 };

struct skCurveTimeline {
    skTimeline super;
    float* curves;  // (frameCount - 1) x 19 floats, zero (linear) at creation
};

void skCurveTimeline_setLinear(skCurveTimeline* self, int frameIndex);
void skCurveTimeline_setStepped(skCurveTimeline* self, int frameIndex);
void skCurveTimeline_setCurve(skCurveTimeline* self, int frameIndex, float cx1, float cy1, float cx2, float cy2);
float skCurveTimeline_getCurvePercent(const skCurveTimeline* self, int frameIndex, float percent);

// Float index of the first frame (of `step` floats) whose time is greater than target.
int binarySearch(const float* values, int valuesLength, float target, int step);
int binarySearch1(const float* values, int valuesLength, float target);


// ---------------------------------------------------------------------------------------------
// Timeline kinds. `framesCount` is the total number of floats in `frames` for the curve kinds
// (frame count x entries) and the frame count for the others.

struct skRotateTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, angle
    int boneIndex;
};
enum { SK_ROTATE_ENTRIES = 2 };
skRotateTimeline* skRotateTimeline_create(int framesCount);
void skRotateTimeline_setFrame(skRotateTimeline* self, int frameIndex, float time, float angle);

struct skTranslateTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, x, y
    int boneIndex;
};
// Scale and shear share the translate layout.
typedef struct skTranslateTimeline skScaleTimeline;
typedef struct skTranslateTimeline skShearTimeline;
enum { SK_TRANSLATE_ENTRIES = 3 };
skTranslateTimeline* skTranslateTimeline_create(int framesCount);
void skTranslateTimeline_setFrame(skTranslateTimeline* self, int frameIndex, float time, float x, float y);
skScaleTimeline* skScaleTimeline_create(int framesCount);
void skScaleTimeline_setFrame(skScaleTimeline* self, int frameIndex, float time, float x, float y);
skShearTimeline* skShearTimeline_create(int framesCount);
void skShearTimeline_setFrame(skShearTimeline* self, int frameIndex, float time, float x, float y);

struct skColorTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, r, g, b, a
    int slotIndex;
};
enum { SK_COLOR_ENTRIES = 5 };
skColorTimeline* skColorTimeline_create(int framesCount);
void skColorTimeline_setFrame(skColorTimeline* self, int frameIndex, float time, float r, float g, float b,
                              float a);

struct skTwoColorTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, r, g, b, a, r2, g2, b2
    int slotIndex;
};
enum { SK_TWOCOLOR_ENTRIES = 8 };
skTwoColorTimeline* skTwoColorTimeline_create(int framesCount);
void skTwoColorTimeline_setFrame(skTwoColorTimeline* self, int frameIndex, float time, float r, float g,
                                 float b, float a, float r2, float g2, float b2);

struct skIkConstraintTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, mix, bend direction
    int ikConstraintIndex;
};
enum { SK_IKCONSTRAINT_ENTRIES = 3 };
skIkConstraintTimeline* skIkConstraintTimeline_create(int framesCount);
void skIkConstraintTimeline_setFrame(skIkConstraintTimeline* self, int frameIndex, float time, float mix,
                                     int bendDirection);

struct skTransformConstraintTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, rotate, translate, scale, shear mixes
    int transformConstraintIndex;
};
enum { SK_TRANSFORMCONSTRAINT_ENTRIES = 5 };
skTransformConstraintTimeline* skTransformConstraintTimeline_create(int framesCount);
void skTransformConstraintTimeline_setFrame(skTransformConstraintTimeline* self, int frameIndex, float time,
                                            float rotateMix, float translateMix, float scaleMix,
                                            float shearMix);

struct skPathConstraintPositionTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, position
    int pathConstraintIndex;
};
enum { SK_PATHCONSTRAINTPOSITION_ENTRIES = 2 };
skPathConstraintPositionTimeline* skPathConstraintPositionTimeline_create(int framesCount);
void skPathConstraintPositionTimeline_setFrame(skPathConstraintPositionTimeline* self, int frameIndex,
                                               float time, float value);

struct skPathConstraintSpacingTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, spacing
    int pathConstraintIndex;
};
enum { SK_PATHCONSTRAINTSPACING_ENTRIES = 2 };
skPathConstraintSpacingTimeline* skPathConstraintSpacingTimeline_create(int framesCount);
void skPathConstraintSpacingTimeline_setFrame(skPathConstraintSpacingTimeline* self, int frameIndex,
                                              float time, float value);

struct skPathConstraintMixTimeline {
    skCurveTimeline super;
    int framesCount;
    float* frames;  // time, rotate mix, translate mix
    int pathConstraintIndex;
};
enum { SK_PATHCONSTRAINTMIX_ENTRIES = 3 };
skPathConstraintMixTimeline* skPathConstraintMixTimeline_create(int framesCount);
void skPathConstraintMixTimeline_setFrame(skPathConstraintMixTimeline* self, int frameIndex, float time,
                                          float rotateMix, float translateMix);

struct skAttachmentTimeline {
    skTimeline super;
    int framesCount;  // frame count
    float* frames;    // times
    int slotIndex;
    char** attachmentNames;  // owned, null for "no attachment"
};
skAttachmentTimeline* skAttachmentTimeline_create(int framesCount);
void skAttachmentTimeline_setFrame(skAttachmentTimeline* self, int frameIndex, float time,
                                   const char* attachmentName);

struct skDeformTimeline {
    skCurveTimeline super;
    int framesCount;  // frame count
    float* frames;    // times
    int frameVerticesCount;  // floats per key
    float** frameVertices;   // owned, one array per key
    int slotIndex;
    skVertexAttachment* attachment;  // the attachment keyed (not owned)
};
skDeformTimeline* skDeformTimeline_create(int framesCount, int frameVerticesCount);
// Copies frameVerticesCount floats; a null array keys zeros.
void skDeformTimeline_setFrame(skDeformTimeline* self, int frameIndex, float time, const float* vertices);

struct skEventTimeline {
    skTimeline super;
    int framesCount;
    float* frames;  // times
    skEvent** events;  // owned
};
skEventTimeline* skEventTimeline_create(int framesCount);
// Takes ownership of the event; the key time is the event's time.
void skEventTimeline_setFrame(skEventTimeline* self, int frameIndex, skEvent* event);

struct skDrawOrderTimeline {
    skTimeline super;
    int framesCount;
    float* frames;     // times
    int** drawOrders;  // owned; per key the setup slot index at each draw position, or null
    int slotsCount;
};
skDrawOrderTimeline* skDrawOrderTimeline_create(int framesCount, int slotsCount);
// Copies slotsCount indices; null restores the setup order at that key.
void skDrawOrderTimeline_setFrame(skDrawOrderTimeline* self, int frameIndex, float time, const int* drawOrder);
