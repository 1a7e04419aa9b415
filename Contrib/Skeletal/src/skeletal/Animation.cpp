// Sections: animation, timeline base and curves, frame search, bone kinds, slot kinds
// (colour, two colour, attachment, deform), events, draw order, constraint kinds.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Animation"
#include "skeletal/Animation.h"

#include "skeletal/Array.h"
#include "skeletal/Event.h"
#include "skeletal/Extension.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/Skeleton.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Animation

skAnimation* skAnimation_create(const char* name, int timelinesCount) {
    skAnimation* self = SK_NEW(skAnimation);
    self->name = SK_STRDUP(name);
    // A negative count becomes zero, and an animation without timelines keeps a null array, so
    // apply, dispose and getMaxFiredEvents loop zero times over it.
    self->timelinesCount = timelinesCount > 0 ? timelinesCount : 0;
    // Zero-filled, so a slot the loader never fills holds null, which skTimeline_apply and
    // skTimeline_dispose both skip.
    self->timelines = self->timelinesCount ? SK_CALLOC(skTimeline*, self->timelinesCount) : nullptr;
    return self;
}

void skAnimation_dispose(skAnimation* self) {
    if (!self) return;
    for (int i = 0; i < self->timelinesCount; ++i) skTimeline_dispose(self->timelines[i]);
    SK_FREE(self->timelines);
    SK_FREE(self->name);
    SK_FREE(self);
}

const char* skAnimation_getName(const skAnimation* self) { return self ? self->name : nullptr; }

// An upper bound on the events one apply can push: the sum of the keys of every event timeline. A
// wrapped loop fires the keys after lastTime and those up to time, which never overlap, so each
// key fires at most once per call; the caller sizes the firedEvents array with this.
int skAnimation_getMaxFiredEvents(const skAnimation* self) {
    int count = 0;
    for (int i = 0; i < self->timelinesCount; ++i) {
        const skTimeline* timeline = self->timelines[i];
        // Null timelines are skipped here as in apply and dispose.
        if (timeline && timeline->type == SP_TIMELINE_EVENT)
            count += ((const skEventTimeline*)timeline)->framesCount;
    }
    return count;
}

void skAnimation_apply(const skAnimation* self, skSkeleton* skeleton, float lastTime, float time, int loop,
                       skEvent** events, int* eventsCount, float alpha, skMixPose pose,
                       skMixDirection direction) {
    // With loop, both times wrap into the animation's length: duration 2 and time 5.5 give 1.5. A
    // zero duration skips the wrap, since fmod by zero gives NaN. lastTime is wrapped only when
    // positive, so a negative one stays before every key; a wrapped lastTime larger than time is
    // how the event timeline sees that the loop came round.
    if (loop && self->duration != 0) {
        time = std::fmod(time, self->duration);
        if (lastTime > 0) lastTime = std::fmod(lastTime, self->duration);
    }
    // Timelines run in array order, so one that comes later works on the values earlier ones left
    // on the skeleton.
    for (int i = 0; i < self->timelinesCount; ++i)
        skTimeline_apply(self->timelines[i], skeleton, lastTime, time, events, eventsCount, alpha, pose,
                         direction);
}

// ---------------------------------------------------------------------------------------------
// Timeline base and curves

void skTimeline_apply(const skTimeline* self, skSkeleton* skeleton, float lastTime, float time,
                      skEvent** firedEvents, int* eventsCount, float alpha, skMixPose pose,
                      skMixDirection direction) {
    if (!self) return;
    // Dispatch through the kind's ops table, set once by its create function.
    self->vtable->apply(self, skeleton, lastTime, time, firedEvents, eventsCount, alpha, pose, direction);
}

int skTimeline_getPropertyId(const skTimeline* self) { return self->vtable->getPropertyId(self); }

void skTimeline_dispose(skTimeline* self) {
    if (self) self->vtable->dispose(self);
}

static void initCurveTimeline(skCurveTimeline* self, skTimelineType type, int frameCount,
                              const skTimelineOps* ops) {
    // type and vtable are what skTimeline_apply, getPropertyId and dispose dispatch on, and what
    // getMaxFiredEvents reads to find event timelines.
    self->super.type = type;
    self->super.vtable = ops;
    // One curve block per gap between keys: 4 keys give 3 blocks of SK_CURVE_BEZIER_SIZE floats,
    // each starting with its type marker; fewer than two keys leave curves null.
    int blocks = frameCount > 1 ? frameCount - 1 : 0;
    self->curves = blocks ? SK_CALLOC(float, blocks * SK_CURVE_BEZIER_SIZE) : nullptr;
}

void skCurveTimeline_setLinear(skCurveTimeline* self, int frameIndex) {
    // The block of frameIndex covers the gap from that key to the next; only its first float, the
    // type marker, is written and the samples after it are left as they were.
    self->curves[frameIndex * SK_CURVE_BEZIER_SIZE] = (float)SP_CURVE_LINEAR;
}

void skCurveTimeline_setStepped(skCurveTimeline* self, int frameIndex) {
    // getCurvePercent returns 0 for this marker, so the values hold the earlier key's until the
    // next key's time is reached.
    self->curves[frameIndex * SK_CURVE_BEZIER_SIZE] = (float)SP_CURVE_STEPPED;
}

// Samples the Bezier at ten even steps by forward differences, so a lookup is a short walk.
void skCurveTimeline_setCurve(skCurveTimeline* self, int frameIndex, float cx1, float cy1, float cx2, float cy2) {
    // Forward differences of the cubic Bezier from (0, 0) through (cx1, cy1) and (cx2, cy2) to (1,
    // 1) with step h = 0.1: 0.3 is 3h, 0.03 is 3h² and 0.006 is 6h³, so the first x, y is the
    // curve at t = 0.1.
    float tmpx = (-cx1 * 2 + cx2) * 0.03f, tmpy = (-cy1 * 2 + cy2) * 0.03f;
    float dddfx = ((cx1 - cx2) * 3 + 1) * 0.006f, dddfy = ((cy1 - cy2) * 3 + 1) * 0.006f;
    float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
    float dfx = cx1 * 0.3f + tmpx + dddfx * 0.16666667f, dfy = cy1 * 0.3f + tmpy + dddfy * 0.16666667f;
    float x = dfx, y = dfy;
    int i = frameIndex * SK_CURVE_BEZIER_SIZE;
    float* curves = self->curves;
    // The marker first, then x, y pairs to the end of the block.
    curves[i++] = (float)SP_CURVE_BEZIER;
    // Each pass stores a point, then advances the first, second and third differences one step, so
    // the next pair is the curve at the next t without evaluating the cubic.
    for (int n = i + SK_CURVE_BEZIER_SIZE - 1; i < n; i += 2) {
        curves[i] = x;
        curves[i + 1] = y;
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        x += dfx;
        y += dfy;
    }
}

float skCurveTimeline_getCurvePercent(const skCurveTimeline* self, int frameIndex, float percent) {
    // Clamped to 0..1 so keys read slightly outside their gap still land on the curve.
    percent = percent < 0 ? 0 : (percent > 1 ? 1 : percent);
    const float* curves = self->curves;
    int i = frameIndex * SK_CURVE_BEZIER_SIZE;
    float type = curves[i];
    if (type == (float)SP_CURVE_LINEAR) return percent;
    // Stepped returns 0, so the caller keeps the earlier key's value until the following key takes
    // over.
    if (type == (float)SP_CURVE_STEPPED) return 0;
    i++;
    float x = 0;
    // Walks the samples for the first x that reaches percent, then interpolates linearly from the
    // sample before it, or from the curve's start (0, 0) for the first sample. Example: samples
    // (0.1, 0.05) and (0.2, 0.15), percent 0.15 gives 0.05 + 0.1 * 0.5 = 0.1.
    for (int start = i, n = i + SK_CURVE_BEZIER_SIZE - 1; i < n; i += 2) {
        x = curves[i];
        if (x >= percent) {
            float prevX = 0, prevY = 0;
            if (i != start) {
                prevX = curves[i - 2];
                prevY = curves[i - 1];
            }
            // Two samples with the same x would divide by zero; the later y is taken.
            if (x == prevX) return curves[i + 1];
            return prevY + (curves[i + 1] - prevY) * (percent - prevX) / (x - prevX);
        }
    }
    // Past the last sample the curve is closed linearly toward its end (1, 1); an x already at 1
    // returns its y, again avoiding a zero divisor.
    float y = curves[i - 1];
    if (x >= 1) return y;
    return y + (1 - y) * (percent - x) / (1 - x);
}

// Interpolation factor between the key before `frame` and the key at `frame`.
static float framePercent(const skCurveTimeline* curve, const float* frames, int frame, int entries, float time) {
    // frame is the index of the following key's time and frame - entries that of the key before;
    // frame / entries - 1 is the curve block of the gap between them. Example: keys at 1 and 2,
    // time 1.25 gives 1 - (1.25 - 2) / (1 - 2) = 0.25 before the curve reshapes it.
    float frameTime = frames[frame];
    return skCurveTimeline_getCurvePercent(curve, frame / entries - 1,
                                           1 - (time - frameTime) / (frames[frame - entries] - frameTime));
}

// ---------------------------------------------------------------------------------------------
// Frame search

int binarySearch(const float* values, int valuesLength, float target, int step) {
    // Returns the first key whose time is greater than target, as an index in floats (key number
    // times step). Key times must ascend, and callers search only where target lies from the first
    // key's time to before the last key's, so the answer is a key from 1 on.
    int low = 0;
    // high is the last key number minus one; the loop compares key current + 1, so keys 1 to the
    // last are candidates.
    int high = valuesLength / step - 2;
    // With two keys or fewer the only candidate is key 1, returned as step.
    if (high <= 0) return step;
    int current = high >> 1;
    while (true) {
        // Example, step 3, key times 0, 1, 2, 3, target 1.5: high 2, current 1; key 2 (time 2) is
        // above 1.5 so high = 1; current 0; key 1 (time 1) is not, so low = 1; returns 6, key 2's
        // time.
        if (values[(current + 1) * step] <= target)
            low = current + 1;
        else
            high = current;
        if (low == high) return (low + 1) * step;
        current = (low + high) >> 1;
    }
}

// For timelines with one float per key: attachment, deform, event and draw order.
int binarySearch1(const float* values, int valuesLength, float target) {
    return binarySearch(values, valuesLength, target, 1);
}

// ---------------------------------------------------------------------------------------------
// Shared helpers of the keyed kinds

template <typename T>
static T* createCurveKind(skTimelineType type, int frameCount, int entries, const skTimelineOps* ops) {
    T* self = SK_NEW(T);
    initCurveTimeline(&self->super, type, frameCount, ops);
    // frameCount keys of entries floats each: key i starts at frames[i * entries], its time first
    // and its values after.
    self->framesCount = frameCount * entries;
    // Zero-filled, so a key never set reads as time 0 with zero values.
    self->frames = self->framesCount ? SK_CALLOC(float, self->framesCount) : nullptr;
    return self;
}

template <typename T>
static void disposeCurveKind(skTimeline* timeline) {
    T* self = (T*)timeline;
    // Curves were allocated by initCurveTimeline, frames by createCurveKind; both go with the
    // timeline.
    SK_FREE(self->super.curves);
    SK_FREE(self->frames);
    SK_FREE(self);
}

// Absolute value blend (colours, mixes, positions) for one float.
static inline float blendAbsolute(float current, float setup, float value, float alpha, skMixPose pose) {
    // Example: setup 1, current 0.4, key 0, alpha 0.5: the setup pose gives 0.5, the current pose
    // 0.2.
    if (pose == SP_MIX_POSE_SETUP) return setup + (value - setup) * alpha;
    return current + (value - current) * alpha;
}

// Reads the keyed values at `time` into out[0..entries-2]; false before the first key.
static bool sampleFrames(const skCurveTimeline* curve, const float* frames, int framesCount, int entries,
                         float time, float* out) {
    // Before the first key out is left untouched and false is returned, so callers that prefill
    // out with setup values blend toward setup.
    if (time < frames[0]) return false;
    // At or after the last key its values hold as they are; no curve is read.
    if (time >= frames[framesCount - entries]) {
        for (int k = 1; k < entries; ++k) out[k - 1] = frames[framesCount - entries + k];
        return true;
    }
    // frame is the following key; each value is interpolated from the key before it. Example: x 0
    // at time 0, x 10 at time 1, linear gap, time 0.25 gives 2.5.
    int frame = binarySearch(frames, framesCount, time, entries);
    float percent = framePercent(curve, frames, frame, entries, time);
    for (int k = 1; k < entries; ++k) {
        float previous = frames[frame - entries + k];
        out[k - 1] = previous + (frames[frame + k] - previous) * percent;
    }
    return true;
}

// Zero stays zero, so a zero scale passes no sign on in scaleApply.
static inline float signum(float value) { return value < 0 ? -1.0f : (value > 0 ? 1.0f : 0.0f); }

// ---------------------------------------------------------------------------------------------
// Rotate

static void rotateApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                        float alpha, skMixPose pose, skMixDirection) {
    const skRotateTimeline* self = (const skRotateTimeline*)timeline;
    // Keys are time and angle; the angle is an offset from the bone's setup rotation.
    const float* frames = self->frames;
    skBone* bone = skeleton->bones[self->boneIndex];
    float setup = bone->data->rotation;
    if (time < frames[0]) {
        // Setup and current blend straight: no wrap before the first key.
        if (pose == SP_MIX_POSE_SETUP)
            bone->rotation = setup;
        else
            bone->rotation += (setup - bone->rotation) * alpha;
        return;
    }
    // From the last key on, its angle holds.
    if (time >= frames[self->framesCount - SK_ROTATE_ENTRIES]) {
        float r = frames[self->framesCount - 1];
        if (pose == SP_MIX_POSE_SETUP)
            bone->rotation = setup + r * alpha;
        else
            bone->rotation += skWrapDegrees(r + setup - bone->rotation) * alpha;
        return;
    }
    int frame = binarySearch(frames, self->framesCount, time, SK_ROTATE_ENTRIES);
    // frame points at the following key's time, so frame - 1 is the earlier key's angle and frame
    // + 1 the following key's; the angle difference also passes through skWrapDegrees before
    // percent scales it.
    float previous = frames[frame - 1];
    float percent = framePercent(&self->super, frames, frame, SK_ROTATE_ENTRIES, time);
    float r = previous + skWrapDegrees(frames[frame + 1] - previous) * percent;
    if (pose == SP_MIX_POSE_SETUP)
        bone->rotation = setup + skWrapDegrees(r) * alpha;
    else
        bone->rotation += skWrapDegrees(setup + r - bone->rotation) * alpha;
}

static int rotatePropertyId(const skTimeline* timeline) {
    // The kind in the top byte and the bone index below it, so two rotate timelines on one bone
    // share an id.
    return (SP_TIMELINE_ROTATE << 24) + ((const skRotateTimeline*)timeline)->boneIndex;
}

static const skTimelineOps kRotateOps = {rotateApply, rotatePropertyId, disposeCurveKind<skRotateTimeline>};

skRotateTimeline* skRotateTimeline_create(int framesCount) {
    return createCurveKind<skRotateTimeline>(SP_TIMELINE_ROTATE, framesCount, SK_ROTATE_ENTRIES, &kRotateOps);
}

void skRotateTimeline_setFrame(skRotateTimeline* self, int frameIndex, float time, float angle) {
    frameIndex *= SK_ROTATE_ENTRIES;
    self->frames[frameIndex] = time;
    self->frames[frameIndex + 1] = angle;
}

// ---------------------------------------------------------------------------------------------
// Translate, scale, shear

static void translateApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                           float alpha, skMixPose pose, skMixDirection) {
    const skTranslateTimeline* self = (const skTranslateTimeline*)timeline;
    // Key values are offsets added to the bone's setup x and y.
    skBone* bone = skeleton->bones[self->boneIndex];
    const skBoneData* data = bone->data;
    float v[2];
    // Before the first key the setup pose resets to setup x, y; the current pose eases toward them
    // by alpha.
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_TRANSLATE_ENTRIES, time, v)) {
        if (pose == SP_MIX_POSE_SETUP) {
            bone->x = data->x;
            bone->y = data->y;
        } else {
            bone->x += (data->x - bone->x) * alpha;
            bone->y += (data->y - bone->y) * alpha;
        }
        return;
    }
    if (pose == SP_MIX_POSE_SETUP) {
        bone->x = data->x + v[0] * alpha;
        bone->y = data->y + v[1] * alpha;
    } else {
        // The current pose moves alpha of the way from its x, y to setup plus the key.
        bone->x += (data->x + v[0] - bone->x) * alpha;
        bone->y += (data->y + v[1] - bone->y) * alpha;
    }
}

static void shearApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                       float alpha, skMixPose pose, skMixDirection) {
    const skShearTimeline* self = (const skShearTimeline*)timeline;
    // Same as translate, on shearX and shearY.
    skBone* bone = skeleton->bones[self->boneIndex];
    const skBoneData* data = bone->data;
    float v[2];
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_TRANSLATE_ENTRIES, time, v)) {
        if (pose == SP_MIX_POSE_SETUP) {
            bone->shearX = data->shearX;
            bone->shearY = data->shearY;
        } else {
            bone->shearX += (data->shearX - bone->shearX) * alpha;
            bone->shearY += (data->shearY - bone->shearY) * alpha;
        }
        return;
    }
    if (pose == SP_MIX_POSE_SETUP) {
        bone->shearX = data->shearX + v[0] * alpha;
        bone->shearY = data->shearY + v[1] * alpha;
    } else {
        bone->shearX += (data->shearX + v[0] - bone->shearX) * alpha;
        bone->shearY += (data->shearY + v[1] - bone->shearY) * alpha;
    }
}

// Scale is multiplied with setup. A negative key flips the bone; while mixing out the flip of
// the pose underneath is kept so the bone does not collapse through zero.
static void scaleApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                       float alpha, skMixPose pose, skMixDirection direction) {
    const skScaleTimeline* self = (const skScaleTimeline*)timeline;
    skBone* bone = skeleton->bones[self->boneIndex];
    const skBoneData* data = bone->data;
    float v[2];
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_TRANSLATE_ENTRIES, time, v)) {
        if (pose == SP_MIX_POSE_SETUP) {
            bone->scaleX = data->scaleX;
            bone->scaleY = data->scaleY;
        } else {
            bone->scaleX += (data->scaleX - bone->scaleX) * alpha;
            bone->scaleY += (data->scaleY - bone->scaleY) * alpha;
        }
        return;
    }
    // The key is a factor of the setup scale: key 2 on setup 0.5 gives 1.
    float x = v[0] * data->scaleX, y = v[1] * data->scaleY;
    // Full weight sets the scale outright, with no base to blend from and no sign to reconcile.
    if (alpha == 1) {
        bone->scaleX = x;
        bone->scaleY = y;
        return;
    }
    float bx, by;
    // The base to blend from: the setup scale for the setup pose, else the bone's current scale.
    if (pose == SP_MIX_POSE_SETUP) {
        bx = data->scaleX;
        by = data->scaleY;
    } else {
        bx = bone->scaleX;
        by = bone->scaleY;
    }
    // Example, base 1, key -1, alpha 0.5: mixing in, the base takes the key's sign and becomes -1,
    // so the result is -1; mixing out, the key takes the base's sign and the result is 1. A plain
    // blend would pass 0 at 0.5.
    if (direction == SP_MIX_DIRECTION_OUT) {
        x = std::fabs(x) * signum(bx);
        y = std::fabs(y) * signum(by);
    } else {
        bx = std::fabs(bx) * signum(x);
        by = std::fabs(by) * signum(y);
    }
    bone->scaleX = bx + (x - bx) * alpha;
    bone->scaleY = by + (y - by) * alpha;
}

static int translatePropertyId(const skTimeline* timeline) {
    // Reads the kind from the timeline, so scale and shear, sharing this function, each get ids of
    // their own kind.
    return (timeline->type << 24) + ((const skTranslateTimeline*)timeline)->boneIndex;
}

static const skTimelineOps kTranslateOps = {translateApply, translatePropertyId,
                                            disposeCurveKind<skTranslateTimeline>};
// Scale and shear share translate's dispose, and their setFrame calls translate's, so their
// timelines keep translate's layout: time, x, y.
static const skTimelineOps kScaleOps = {scaleApply, translatePropertyId, disposeCurveKind<skTranslateTimeline>};
static const skTimelineOps kShearOps = {shearApply, translatePropertyId, disposeCurveKind<skTranslateTimeline>};

skTranslateTimeline* skTranslateTimeline_create(int framesCount) {
    return createCurveKind<skTranslateTimeline>(SP_TIMELINE_TRANSLATE, framesCount, SK_TRANSLATE_ENTRIES,
                                                &kTranslateOps);
}

void skTranslateTimeline_setFrame(skTranslateTimeline* self, int frameIndex, float time, float x, float y) {
    frameIndex *= SK_TRANSLATE_ENTRIES;
    self->frames[frameIndex] = time;
    self->frames[frameIndex + 1] = x;
    self->frames[frameIndex + 2] = y;
}

skScaleTimeline* skScaleTimeline_create(int framesCount) {
    return createCurveKind<skScaleTimeline>(SP_TIMELINE_SCALE, framesCount, SK_TRANSLATE_ENTRIES, &kScaleOps);
}

void skScaleTimeline_setFrame(skScaleTimeline* self, int frameIndex, float time, float x, float y) {
    skTranslateTimeline_setFrame(self, frameIndex, time, x, y);
}

skShearTimeline* skShearTimeline_create(int framesCount) {
    return createCurveKind<skShearTimeline>(SP_TIMELINE_SHEAR, framesCount, SK_TRANSLATE_ENTRIES, &kShearOps);
}

void skShearTimeline_setFrame(skShearTimeline* self, int frameIndex, float time, float x, float y) {
    skTranslateTimeline_setFrame(self, frameIndex, time, x, y);
}

// ---------------------------------------------------------------------------------------------
// Colour and two colour

static void blendColor(skColor* color, const skColor* setup, const float* v, float alpha, skMixPose pose,
                       bool withAlpha) {
    // Full weight overwrites the colour with the key, whatever the pose.
    if (alpha == 1) {
        color->r = v[0];
        color->g = v[1];
        color->b = v[2];
        if (withAlpha) color->a = v[3];
        return;
    }
    // The setup pose first resets to the setup colour, so the result runs from setup to the key by
    // alpha, whatever the colour was.
    if (pose == SP_MIX_POSE_SETUP) {
        color->r = setup->r;
        color->g = setup->g;
        color->b = setup->b;
        if (withAlpha) color->a = setup->a;
    }
    color->r += (v[0] - color->r) * alpha;
    color->g += (v[1] - color->g) * alpha;
    color->b += (v[2] - color->b) * alpha;
    // Alpha is blended only with withAlpha; the dark colour passes false and keeps its own alpha.
    if (withAlpha) color->a += (v[3] - color->a) * alpha;
}

static void colorTowardSetup(skColor* color, const skColor* setup, float alpha, skMixPose pose, bool withAlpha) {
    // The setup pose snaps to the setup colour, alpha forced to 1; the current pose eases toward
    // it by alpha. CURRENT is passed so blendColor does not reset before blending.
    const float v[4] = {setup->r, setup->g, setup->b, setup->a};
    if (pose == SP_MIX_POSE_SETUP) alpha = 1;
    blendColor(color, setup, v, alpha, SP_MIX_POSE_CURRENT, withAlpha);
}

static void colorApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                       float alpha, skMixPose pose, skMixDirection) {
    const skColorTimeline* self = (const skColorTimeline*)timeline;
    skSlot* slot = skeleton->slots[self->slotIndex];
    float v[4];
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_COLOR_ENTRIES, time, v)) {
        // Before the first key the colour goes back toward the slot data's colour.
        colorTowardSetup(&slot->color, &slot->data->color, alpha, pose, true);
        return;
    }
    blendColor(&slot->color, &slot->data->color, v, alpha, pose, true);
}

static void twoColorApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                          float alpha, skMixPose pose, skMixDirection) {
    const skTwoColorTimeline* self = (const skTwoColorTimeline*)timeline;
    skSlot* slot = skeleton->slots[self->slotIndex];
    // The dark colour is touched only when both the slot and its data have one.
    skColor* dark = slot->darkColor;
    const skColor* darkSetup = slot->data->darkColor;
    // The sampled r, g, b, a, then r2, g2, b2 from v + 4.
    float v[7];
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_TWOCOLOR_ENTRIES, time, v)) {
        colorTowardSetup(&slot->color, &slot->data->color, alpha, pose, true);
        if (dark && darkSetup) colorTowardSetup(dark, darkSetup, alpha, pose, false);
        return;
    }
    blendColor(&slot->color, &slot->data->color, v, alpha, pose, true);
    if (dark && darkSetup) blendColor(dark, darkSetup, v + 4, alpha, pose, false);
}

static int colorPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_COLOR << 24) + ((const skColorTimeline*)timeline)->slotIndex;
}

static int twoColorPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_TWOCOLOR << 24) + ((const skTwoColorTimeline*)timeline)->slotIndex;
}

static const skTimelineOps kColorOps = {colorApply, colorPropertyId, disposeCurveKind<skColorTimeline>};
static const skTimelineOps kTwoColorOps = {twoColorApply, twoColorPropertyId,
                                           disposeCurveKind<skTwoColorTimeline>};

skColorTimeline* skColorTimeline_create(int framesCount) {
    return createCurveKind<skColorTimeline>(SP_TIMELINE_COLOR, framesCount, SK_COLOR_ENTRIES, &kColorOps);
}

void skColorTimeline_setFrame(skColorTimeline* self, int frameIndex, float time, float r, float g, float b,
                              float a) {
    float* f = self->frames + frameIndex * SK_COLOR_ENTRIES;
    f[0] = time;
    f[1] = r;
    f[2] = g;
    f[3] = b;
    f[4] = a;
}

skTwoColorTimeline* skTwoColorTimeline_create(int framesCount) {
    return createCurveKind<skTwoColorTimeline>(SP_TIMELINE_TWOCOLOR, framesCount, SK_TWOCOLOR_ENTRIES,
                                               &kTwoColorOps);
}

void skTwoColorTimeline_setFrame(skTwoColorTimeline* self, int frameIndex, float time, float r, float g,
                                 float b, float a, float r2, float g2, float b2) {
    float* f = self->frames + frameIndex * SK_TWOCOLOR_ENTRIES;
    f[0] = time;
    f[1] = r;
    f[2] = g;
    f[3] = b;
    f[4] = a;
    f[5] = r2;
    f[6] = g2;
    f[7] = b2;
}

// ---------------------------------------------------------------------------------------------
// Attachment

static void setAttachmentByName(skSkeleton* skeleton, skSlot* slot, int slotIndex, const char* name) {
    // A null name clears the slot's attachment; otherwise it is looked up by slot index and name.
    skSlot_setAttachment(slot, name ? skSkeleton_getAttachmentForSlotIndex(skeleton, slotIndex, name) : nullptr);
}

static void attachmentApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**,
                            int*, float, skMixPose pose, skMixDirection direction) {
    const skAttachmentTimeline* self = (const skAttachmentTimeline*)timeline;
    skSlot* slot = skeleton->slots[self->slotIndex];
    const float* frames = self->frames;
    // Mixing out on the setup pose, or any time before the first key, restores the setup
    // attachment; on the current pose the slot is left as it is.
    if ((direction == SP_MIX_DIRECTION_OUT && pose == SP_MIX_POSE_SETUP) || time < frames[0]) {
        if (pose == SP_MIX_POSE_SETUP)
            setAttachmentByName(skeleton, slot, self->slotIndex, slot->data->attachmentName);
        return;
    }
    // The key at or before time: the last key, or the one before the first key later than time.
    int frameIndex = time >= frames[self->framesCount - 1] ? self->framesCount - 1
                                                           : binarySearch1(frames, self->framesCount, time) - 1;
    setAttachmentByName(skeleton, slot, self->slotIndex, self->attachmentNames[frameIndex]);
}

static int attachmentPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_ATTACHMENT << 24) + ((const skAttachmentTimeline*)timeline)->slotIndex;
}

static void attachmentDispose(skTimeline* timeline) {
    skAttachmentTimeline* self = (skAttachmentTimeline*)timeline;
    // Frees every key's copied name, then the arrays.
    for (int i = 0; i < self->framesCount; ++i) SK_FREE(self->attachmentNames[i]);
    SK_FREE(self->attachmentNames);
    SK_FREE(self->frames);
    SK_FREE(self);
}

static const skTimelineOps kAttachmentOps = {attachmentApply, attachmentPropertyId, attachmentDispose};

skAttachmentTimeline* skAttachmentTimeline_create(int framesCount) {
    skAttachmentTimeline* self = SK_NEW(skAttachmentTimeline);
    self->super.type = SP_TIMELINE_ATTACHMENT;
    self->super.vtable = &kAttachmentOps;
    // A negative count becomes zero; keys are one time each, with the names in a parallel array.
    self->framesCount = framesCount > 0 ? framesCount : 0;
    self->frames = self->framesCount ? SK_CALLOC(float, self->framesCount) : nullptr;
    self->attachmentNames = self->framesCount ? SK_CALLOC(char*, self->framesCount) : nullptr;
    return self;
}

void skAttachmentTimeline_setFrame(skAttachmentTimeline* self, int frameIndex, float time,
                                   const char* attachmentName) {
    self->frames[frameIndex] = time;
    // The timeline owns a copy of each name; the old copy is freed first, so setting a key twice
    // keeps only the newer.
    SK_FREE(self->attachmentNames[frameIndex]);
    self->attachmentNames[frameIndex] = attachmentName ? SK_STRDUP(attachmentName) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Deform

static void deformApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                        float alpha, skMixPose pose, skMixDirection) {
    const skDeformTimeline* self = (const skDeformTimeline*)timeline;
    skSlot* slot = skeleton->slots[self->slotIndex];
    const skAttachment* shown = slot->attachment;
    // No attachment shown: nothing to deform.
    if (!shown) return;
    const skAttachment* keyed = &self->attachment->super;
    // The keys apply only to the attachment they were made for, or to a mesh that inherits deform
    // from it as its parent.
    if (shown != keyed) {
        // A linked mesh that inherits deform follows the keys of its parent mesh.
        if (shown->type != SP_ATTACHMENT_MESH) return;
        const skMeshAttachment* mesh = (const skMeshAttachment*)shown;
        if (!mesh->inheritDeform || !mesh->parentMesh || &mesh->parentMesh->super.super != keyed) return;
    }

    const int vertexCount = self->frameVerticesCount;
    // The slot's buffer grows only when too small and is never shrunk; its count is set to this
    // timeline's vertex count either way.
    if (slot->attachmentVerticesCapacity < vertexCount) {
        SK_FREE(slot->attachmentVertices);
        slot->attachmentVertices = SK_CALLOC(float, vertexCount);
        slot->attachmentVerticesCapacity = vertexCount;
    }
    slot->attachmentVerticesCount = vertexCount;
    float* vertices = slot->attachmentVertices;

    const skVertexAttachment* attachment = self->attachment;
    // Weighted vertices are keyed as offsets from zero, so their setup is all zeros; unweighted
    // ones blend from the attachment's own vertices, of which only the first setupCount are read.
    const bool weighted = attachment->bones != nullptr;
    const float* setup = attachment->vertices;
    const int setupCount = attachment->verticesCount < vertexCount ? attachment->verticesCount : vertexCount;
    const float* frames = self->frames;

    // Before the first key: the setup pose takes the setup vertices, and the current pose, below
    // full weight, eases toward them.
    if (time < frames[0]) {
        if (pose == SP_MIX_POSE_SETUP) {
            // An attachment without vertices has null arrays: nothing to copy.
            if (weighted) {
                if (vertexCount > 0) std::memset(vertices, 0, sizeof(float) * (size_t)vertexCount);
            } else if (setupCount > 0) {
                std::memcpy(vertices, setup, sizeof(float) * (size_t)setupCount);
            }
        } else if (alpha < 1) {
            if (weighted) {
                for (int i = 0; i < vertexCount; ++i) vertices[i] *= 1 - alpha;
            } else {
                for (int i = 0; i < setupCount; ++i) vertices[i] += (setup[i] - vertices[i]) * alpha;
            }
        }
        return;
    }

    const float* next;
    const float* prev = nullptr;
    float percent = 0;
    // From the last key on, its vertices hold with no interpolation.
    if (time >= frames[self->framesCount - 1]) {
        next = self->frameVertices[self->framesCount - 1];
    } else {
        // One float per key, so frame is the following key and frame - 1 both the earlier key and
        // its curve block.
        int frame = binarySearch1(frames, self->framesCount, time);
        prev = self->frameVertices[frame - 1];
        next = self->frameVertices[frame];
        float frameTime = frames[frame];
        percent = skCurveTimeline_getCurvePercent(&self->super, frame - 1,
                                                  1 - (time - frameTime) / (frames[frame - 1] - frameTime));
    }

    for (int i = 0; i < vertexCount; ++i) {
        // With no earlier key the last key's values are taken as they are.
        float v = prev ? prev[i] + (next[i] - prev[i]) * percent : next[i];
        if (alpha == 1) {
            vertices[i] = v;
        } else if (pose == SP_MIX_POSE_SETUP) {
            if (weighted)
                vertices[i] = v * alpha;
            else {
                // Vertices past the attachment's own count blend from 0.
                float s = i < setupCount ? setup[i] : 0;
                vertices[i] = s + (v - s) * alpha;
            }
        } else {
            // The current pose moves alpha of the way from what the slot already holds.
            vertices[i] += (v - vertices[i]) * alpha;
        }
    }
}

static int deformPropertyId(const skTimeline* timeline) {
    const skDeformTimeline* self = (const skDeformTimeline*)timeline;
    // The kind shifted by 27 bits, plus the attachment's id and the slot index, so the id depends
    // on both attachment and slot.
    return (int)((unsigned)SP_TIMELINE_DEFORM << 27) + self->attachment->id + self->slotIndex;
}

static void deformDispose(skTimeline* timeline) {
    skDeformTimeline* self = (skDeformTimeline*)timeline;
    // The timeline owns each key's vertex copy, its frames and its curves.
    for (int i = 0; i < self->framesCount; ++i) SK_FREE(self->frameVertices[i]);
    SK_FREE(self->frameVertices);
    SK_FREE(self->frames);
    SK_FREE(self->super.curves);
    SK_FREE(self);
}

static const skTimelineOps kDeformOps = {deformApply, deformPropertyId, deformDispose};

skDeformTimeline* skDeformTimeline_create(int framesCount, int frameVerticesCount) {
    skDeformTimeline* self = SK_NEW(skDeformTimeline);
    initCurveTimeline(&self->super, SP_TIMELINE_DEFORM, framesCount, &kDeformOps);
    // Counts are clamped at zero; frames hold one time per key and frameVertices one copied array
    // per key.
    self->framesCount = framesCount > 0 ? framesCount : 0;
    self->frames = self->framesCount ? SK_CALLOC(float, self->framesCount) : nullptr;
    self->frameVertices = self->framesCount ? SK_CALLOC(float*, self->framesCount) : nullptr;
    self->frameVerticesCount = frameVerticesCount > 0 ? frameVerticesCount : 0;
    return self;
}

void skDeformTimeline_setFrame(skDeformTimeline* self, int frameIndex, float time, const float* vertices) {
    self->frames[frameIndex] = time;
    SK_FREE(self->frameVertices[frameIndex]);
    // At least one float is allocated, so a zero vertex count still gives the key a buffer; null
    // vertices leave the copy zero-filled.
    float* copy = SK_CALLOC(float, self->frameVerticesCount > 0 ? self->frameVerticesCount : 1);
    if (vertices) std::memcpy(copy, vertices, sizeof(float) * (size_t)self->frameVerticesCount);
    self->frameVertices[frameIndex] = copy;
}

// ---------------------------------------------------------------------------------------------
// Events: fired for keys in (lastTime, time]; a looped range fires the tail, then the head.

static void eventApply(const skTimeline* timeline, skSkeleton* skeleton, float lastTime, float time,
                       skEvent** firedEvents, int* eventsCount, float alpha, skMixPose pose,
                       skMixDirection direction) {
    const skEventTimeline* self = (const skEventTimeline*)timeline;
    // Nothing fires without an output array and counter; the caller sizes firedEvents with
    // skAnimation_getMaxFiredEvents.
    if (!firedEvents || !eventsCount || self->framesCount == 0) return;
    const float* frames = self->frames;
    const int count = self->framesCount;
    // The loop came round. Example: lastTime 1.8 and time 0.3 fire first every key after 1.8 to
    // the end, then lastTime -1 lets the keys from the start through 0.3 fire.
    if (lastTime > time) {
        eventApply(timeline, skeleton, lastTime, 2147483648.0f, firedEvents, eventsCount, alpha, pose, direction);
        lastTime = -1;
    } else if (lastTime >= frames[count - 1]) {
        return;
    }
    if (time < frames[0]) return;
    int frame;
    // lastTime before the first key: firing starts at key 0, so a key at exactly the first time
    // fires too.
    if (lastTime < frames[0]) {
        frame = 0;
    } else {
        // The first key later than lastTime, stepped back to the first of any keys sharing its
        // time so none of them is skipped.
        frame = binarySearch1(frames, count, lastTime);
        float frameTime = frames[frame];
        while (frame > 0 && frames[frame - 1] == frameTime) frame--;
    }
    // Fires each key up to and including time in order; keys holding null are passed over.
    for (; frame < count && time >= frames[frame]; ++frame)
        if (self->events[frame]) firedEvents[(*eventsCount)++] = self->events[frame];
}

// No index: every event timeline gets the same id.
static int eventPropertyId(const skTimeline*) { return SP_TIMELINE_EVENT << 24; }

static void eventDispose(skTimeline* timeline) {
    skEventTimeline* self = (skEventTimeline*)timeline;
    // The timeline owns its events and disposes each with it.
    for (int i = 0; i < self->framesCount; ++i) skEvent_dispose(self->events[i]);
    SK_FREE(self->events);
    SK_FREE(self->frames);
    SK_FREE(self);
}

static const skTimelineOps kEventOps = {eventApply, eventPropertyId, eventDispose};

skEventTimeline* skEventTimeline_create(int framesCount) {
    skEventTimeline* self = SK_NEW(skEventTimeline);
    self->super.type = SP_TIMELINE_EVENT;
    self->super.vtable = &kEventOps;
    self->framesCount = framesCount > 0 ? framesCount : 0;
    self->frames = self->framesCount ? SK_CALLOC(float, self->framesCount) : nullptr;
    self->events = self->framesCount ? SK_CALLOC(skEvent*, self->framesCount) : nullptr;
    return self;
}

void skEventTimeline_setFrame(skEventTimeline* self, int frameIndex, skEvent* event) {
    // Setting a different event disposes the one it replaces; setting the same event again keeps
    // it. The key's time comes from the event, 0 for null.
    if (self->events[frameIndex] != event) skEvent_dispose(self->events[frameIndex]);
    self->frames[frameIndex] = event ? event->time : 0;
    self->events[frameIndex] = event;
}

// ---------------------------------------------------------------------------------------------
// Draw order

static void setupDrawOrder(skSkeleton* skeleton) {
    // The setup draw order is the slots array's own order; drawOrder is written for slotsCount
    // slots.
    std::memcpy(skeleton->drawOrder, skeleton->slots, sizeof(skSlot*) * (size_t)skeleton->slotsCount);
}

static void drawOrderApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**,
                           int*, float, skMixPose pose, skMixDirection direction) {
    const skDrawOrderTimeline* self = (const skDrawOrderTimeline*)timeline;
    const float* frames = self->frames;
    // Mixing out on the setup pose, or any time before the first key, restores setup order; the
    // current pose keeps the order it has.
    if ((direction == SP_MIX_DIRECTION_OUT && pose == SP_MIX_POSE_SETUP) || time < frames[0]) {
        if (pose == SP_MIX_POSE_SETUP) setupDrawOrder(skeleton);
        return;
    }
    int frame = time >= frames[self->framesCount - 1] ? self->framesCount - 1
                                                      : binarySearch1(frames, self->framesCount, time) - 1;
    const int* order = self->drawOrders[frame];
    // A key without an order stands for the setup order.
    if (!order) {
        setupDrawOrder(skeleton);
        return;
    }
    // order holds slot indices; only as many are copied as both the timeline and the skeleton have
    // slots.
    int n = self->slotsCount < skeleton->slotsCount ? self->slotsCount : skeleton->slotsCount;
    for (int i = 0; i < n; ++i) skeleton->drawOrder[i] = skeleton->slots[order[i]];
}

static int drawOrderPropertyId(const skTimeline*) { return SP_TIMELINE_DRAWORDER << 24; }

static void drawOrderDispose(skTimeline* timeline) {
    skDrawOrderTimeline* self = (skDrawOrderTimeline*)timeline;
    for (int i = 0; i < self->framesCount; ++i) SK_FREE(self->drawOrders[i]);
    SK_FREE(self->drawOrders);
    SK_FREE(self->frames);
    SK_FREE(self);
}

static const skTimelineOps kDrawOrderOps = {drawOrderApply, drawOrderPropertyId, drawOrderDispose};

skDrawOrderTimeline* skDrawOrderTimeline_create(int framesCount, int slotsCount) {
    skDrawOrderTimeline* self = SK_NEW(skDrawOrderTimeline);
    self->super.type = SP_TIMELINE_DRAWORDER;
    self->super.vtable = &kDrawOrderOps;
    self->framesCount = framesCount > 0 ? framesCount : 0;
    self->frames = self->framesCount ? SK_CALLOC(float, self->framesCount) : nullptr;
    self->drawOrders = self->framesCount ? SK_CALLOC(int*, self->framesCount) : nullptr;
    self->slotsCount = slotsCount;
    return self;
}

void skDrawOrderTimeline_setFrame(skDrawOrderTimeline* self, int frameIndex, float time, const int* drawOrder) {
    self->frames[frameIndex] = time;
    SK_FREE(self->drawOrders[frameIndex]);
    // A null order, or no slots, stores null, which apply reads as setup order.
    if (!drawOrder || self->slotsCount <= 0) {
        self->drawOrders[frameIndex] = nullptr;
        return;
    }
    // The timeline keeps its own copy of slotsCount indices; the caller's array is not held.
    int* copy = SK_MALLOC(int, self->slotsCount);
    std::memcpy(copy, drawOrder, sizeof(int) * (size_t)self->slotsCount);
    self->drawOrders[frameIndex] = copy;
}

// ---------------------------------------------------------------------------------------------
// IK constraint: mix blends; the bend direction is a step value and never interpolated.

static void ikApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                    float alpha, skMixPose pose, skMixDirection direction) {
    const skIkConstraintTimeline* self = (const skIkConstraintTimeline*)timeline;
    // Keys are time, mix and bend direction.
    skIkConstraint* constraint = skeleton->ikConstraints[self->ikConstraintIndex];
    const skIkConstraintData* data = constraint->data;
    const float* frames = self->frames;
    // Before the first key the setup pose resets mix and bend; the current pose eases mix toward
    // setup and keeps the bend.
    if (time < frames[0]) {
        if (pose == SP_MIX_POSE_SETUP) {
            constraint->mix = data->mix;
            constraint->bendDirection = data->bendDirection;
        } else {
            constraint->mix += (data->mix - constraint->mix) * alpha;
        }
        return;
    }
    float mix;
    float bend;
    if (time >= frames[self->framesCount - SK_IKCONSTRAINT_ENTRIES]) {
        // From the last key on, its mix and bend hold.
        mix = frames[self->framesCount - 2];
        bend = frames[self->framesCount - 1];
    } else {
        int frame = binarySearch(frames, self->framesCount, time, SK_IKCONSTRAINT_ENTRIES);
        // The earlier key's mix and bend sit just before the following key's time, at frame - 2
        // and frame - 1.
        float previous = frames[frame - 2];
        float percent = framePercent(&self->super, frames, frame, SK_IKCONSTRAINT_ENTRIES, time);
        mix = previous + (frames[frame + 1] - previous) * percent;
        bend = frames[frame - 1];
    }
    constraint->mix = blendAbsolute(constraint->mix, data->mix, mix, alpha, pose);
    // Bend is set from the key only while mixing in; mixing out on the setup pose restores the
    // setup bend, and on the current pose leaves it.
    if (direction == SP_MIX_DIRECTION_IN)
        constraint->bendDirection = (int)bend;
    else if (pose == SP_MIX_POSE_SETUP)
        constraint->bendDirection = data->bendDirection;
}

static int ikPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_IKCONSTRAINT << 24) + ((const skIkConstraintTimeline*)timeline)->ikConstraintIndex;
}

static const skTimelineOps kIkOps = {ikApply, ikPropertyId, disposeCurveKind<skIkConstraintTimeline>};

skIkConstraintTimeline* skIkConstraintTimeline_create(int framesCount) {
    return createCurveKind<skIkConstraintTimeline>(SP_TIMELINE_IKCONSTRAINT, framesCount,
                                                   SK_IKCONSTRAINT_ENTRIES, &kIkOps);
}

void skIkConstraintTimeline_setFrame(skIkConstraintTimeline* self, int frameIndex, float time, float mix,
                                     int bendDirection) {
    float* f = self->frames + frameIndex * SK_IKCONSTRAINT_ENTRIES;
    f[0] = time;
    f[1] = mix;
    // Stored as a float among the frames and cast back to int by ikApply.
    f[2] = (float)bendDirection;
}

// ---------------------------------------------------------------------------------------------
// Transform and path constraints: every value is absolute.

static void transformApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                           float alpha, skMixPose pose, skMixDirection) {
    const skTransformConstraintTimeline* self = (const skTransformConstraintTimeline*)timeline;
    skTransformConstraint* c = skeleton->transformConstraints[self->transformConstraintIndex];
    const skTransformConstraintData* d = c->data;
    // Prefilled with setup values, which sampleFrames leaves in place before the first key, so the
    // blend then goes toward setup.
    float v[4] = {d->rotateMix, d->translateMix, d->scaleMix, d->shearMix};
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_TRANSFORMCONSTRAINT_ENTRIES, time, v)) {
        // Before the first key the setup pose snaps to setup (alpha 1 from setup to setup) and the
        // current pose eases toward setup by alpha.
        if (pose == SP_MIX_POSE_SETUP) alpha = 1;
        pose = SP_MIX_POSE_CURRENT;
    }
    // Keyed mixes replace values rather than add to setup.
    c->rotateMix = blendAbsolute(c->rotateMix, d->rotateMix, v[0], alpha, pose);
    c->translateMix = blendAbsolute(c->translateMix, d->translateMix, v[1], alpha, pose);
    c->scaleMix = blendAbsolute(c->scaleMix, d->scaleMix, v[2], alpha, pose);
    c->shearMix = blendAbsolute(c->shearMix, d->shearMix, v[3], alpha, pose);
}

static int transformPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_TRANSFORMCONSTRAINT << 24) +
           ((const skTransformConstraintTimeline*)timeline)->transformConstraintIndex;
}

static const skTimelineOps kTransformOps = {transformApply, transformPropertyId,
                                            disposeCurveKind<skTransformConstraintTimeline>};

skTransformConstraintTimeline* skTransformConstraintTimeline_create(int framesCount) {
    return createCurveKind<skTransformConstraintTimeline>(SP_TIMELINE_TRANSFORMCONSTRAINT, framesCount,
                                                          SK_TRANSFORMCONSTRAINT_ENTRIES, &kTransformOps);
}

void skTransformConstraintTimeline_setFrame(skTransformConstraintTimeline* self, int frameIndex, float time,
                                            float rotateMix, float translateMix, float scaleMix,
                                            float shearMix) {
    float* f = self->frames + frameIndex * SK_TRANSFORMCONSTRAINT_ENTRIES;
    f[0] = time;
    f[1] = rotateMix;
    f[2] = translateMix;
    f[3] = scaleMix;
    f[4] = shearMix;
}

static void pathPositionApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**,
                              int*, float alpha, skMixPose pose, skMixDirection) {
    const skPathConstraintPositionTimeline* self = (const skPathConstraintPositionTimeline*)timeline;
    skPathConstraint* c = skeleton->pathConstraints[self->pathConstraintIndex];
    // Same pattern as transformApply, for the one position value.
    float v[1] = {c->data->position};
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_PATHCONSTRAINTPOSITION_ENTRIES, time,
                      v)) {
        if (pose == SP_MIX_POSE_SETUP) alpha = 1;
        pose = SP_MIX_POSE_CURRENT;
    }
    c->position = blendAbsolute(c->position, c->data->position, v[0], alpha, pose);
}

static void pathSpacingApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**,
                             int*, float alpha, skMixPose pose, skMixDirection) {
    const skPathConstraintSpacingTimeline* self = (const skPathConstraintSpacingTimeline*)timeline;
    skPathConstraint* c = skeleton->pathConstraints[self->pathConstraintIndex];
    // Same pattern, for spacing.
    float v[1] = {c->data->spacing};
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_PATHCONSTRAINTSPACING_ENTRIES, time,
                      v)) {
        if (pose == SP_MIX_POSE_SETUP) alpha = 1;
        pose = SP_MIX_POSE_CURRENT;
    }
    c->spacing = blendAbsolute(c->spacing, c->data->spacing, v[0], alpha, pose);
}

static void pathMixApply(const skTimeline* timeline, skSkeleton* skeleton, float, float time, skEvent**, int*,
                         float alpha, skMixPose pose, skMixDirection) {
    const skPathConstraintMixTimeline* self = (const skPathConstraintMixTimeline*)timeline;
    skPathConstraint* c = skeleton->pathConstraints[self->pathConstraintIndex];
    // Same pattern, for the rotate and translate mixes.
    float v[2] = {c->data->rotateMix, c->data->translateMix};
    if (!sampleFrames(&self->super, self->frames, self->framesCount, SK_PATHCONSTRAINTMIX_ENTRIES, time, v)) {
        if (pose == SP_MIX_POSE_SETUP) alpha = 1;
        pose = SP_MIX_POSE_CURRENT;
    }
    c->rotateMix = blendAbsolute(c->rotateMix, c->data->rotateMix, v[0], alpha, pose);
    c->translateMix = blendAbsolute(c->translateMix, c->data->translateMix, v[1], alpha, pose);
}

static int pathPositionPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_PATHCONSTRAINTPOSITION << 24) +
           ((const skPathConstraintPositionTimeline*)timeline)->pathConstraintIndex;
}

static int pathSpacingPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_PATHCONSTRAINTSPACING << 24) +
           ((const skPathConstraintSpacingTimeline*)timeline)->pathConstraintIndex;
}

static int pathMixPropertyId(const skTimeline* timeline) {
    return (SP_TIMELINE_PATHCONSTRAINTMIX << 24) +
           ((const skPathConstraintMixTimeline*)timeline)->pathConstraintIndex;
}

static const skTimelineOps kPathPositionOps = {pathPositionApply, pathPositionPropertyId,
                                               disposeCurveKind<skPathConstraintPositionTimeline>};
static const skTimelineOps kPathSpacingOps = {pathSpacingApply, pathSpacingPropertyId,
                                              disposeCurveKind<skPathConstraintSpacingTimeline>};
static const skTimelineOps kPathMixOps = {pathMixApply, pathMixPropertyId,
                                          disposeCurveKind<skPathConstraintMixTimeline>};

skPathConstraintPositionTimeline* skPathConstraintPositionTimeline_create(int framesCount) {
    return createCurveKind<skPathConstraintPositionTimeline>(
        SP_TIMELINE_PATHCONSTRAINTPOSITION, framesCount, SK_PATHCONSTRAINTPOSITION_ENTRIES, &kPathPositionOps);
}

void skPathConstraintPositionTimeline_setFrame(skPathConstraintPositionTimeline* self, int frameIndex,
                                               float time, float value) {
    // Key layout: time, then the position.
    self->frames[frameIndex * SK_PATHCONSTRAINTPOSITION_ENTRIES] = time;
    self->frames[frameIndex * SK_PATHCONSTRAINTPOSITION_ENTRIES + 1] = value;
}

skPathConstraintSpacingTimeline* skPathConstraintSpacingTimeline_create(int framesCount) {
    return createCurveKind<skPathConstraintSpacingTimeline>(
        SP_TIMELINE_PATHCONSTRAINTSPACING, framesCount, SK_PATHCONSTRAINTSPACING_ENTRIES, &kPathSpacingOps);
}

void skPathConstraintSpacingTimeline_setFrame(skPathConstraintSpacingTimeline* self, int frameIndex,
                                              float time, float value) {
    self->frames[frameIndex * SK_PATHCONSTRAINTSPACING_ENTRIES] = time;
    self->frames[frameIndex * SK_PATHCONSTRAINTSPACING_ENTRIES + 1] = value;
}

skPathConstraintMixTimeline* skPathConstraintMixTimeline_create(int framesCount) {
    return createCurveKind<skPathConstraintMixTimeline>(SP_TIMELINE_PATHCONSTRAINTMIX, framesCount,
                                                        SK_PATHCONSTRAINTMIX_ENTRIES, &kPathMixOps);
}

void skPathConstraintMixTimeline_setFrame(skPathConstraintMixTimeline* self, int frameIndex, float time,
                                          float rotateMix, float translateMix) {
    // Key layout: time, rotate mix, translate mix.
    float* f = self->frames + frameIndex * SK_PATHCONSTRAINTMIX_ENTRIES;
    f[0] = time;
    f[1] = rotateMix;
    f[2] = translateMix;
}
